/*
 * Reaches the adapters' vendor-specific command interface through libusb. One libusb context, made
 * with the backend, is shared by pointer with every device opened from it, so it lasts until the
 * backend and all those devices are gone. Enumerate and Open both walk libusb's device list and
 * keep the devices that Describe accepts; Open then matches the path, opens, refuses a
 * kernel-bound interface and claims interface 0. LibusbDevice runs each Write and Read as one
 * asynchronous bulk transfer and drives libusb's events itself on the calling thread until the
 * transfer completes.
 */
#include "platform/posix/libusb_backend.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "link/products.h"
#include "platform/bulk_pipes.h"

namespace zel::platform {

// Holds the libusb context and, when libusb_init failed, the reason; a null context makes every
// Enumerate and Open fail with that reason.
struct LibusbBackend::Context {
    libusb_context* context = nullptr;
    std::string error;

    Context() {
        const int rc = libusb_init(&context);
        if (rc != 0) {
            context = nullptr;
            error = std::string("libusb could not start: ") + libusb_error_name(rc);
        }
    }
    ~Context() {
        if (context != nullptr) libusb_exit(context);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

namespace {

constexpr std::uint8_t kCommandInterface = 0;
constexpr std::uint8_t kVendorSpecificClass = 0xFF;
constexpr int kEventSliceUs = 50000;

// Interface 0 of the active configuration: vendor-specific, with a bulk IN and a bulk OUT pipe.
bool FindCommandEndpoints(libusb_device* device, BulkPipePair& pipes) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 || config == nullptr) return false;
    bool found = false;
    // Guards the interface and alternate-setting arrays: a configuration with no interface 0, or
    // one without settings, has no command pipes.
    if (config->bNumInterfaces > kCommandInterface && config->interface[kCommandInterface].num_altsetting > 0) {
        const libusb_interface_descriptor& setting = config->interface[kCommandInterface].altsetting[0];
        if (setting.bInterfaceClass == kVendorSpecificClass) {
            std::vector<UsbEndpoint> endpoints;
            for (int e = 0; e < setting.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
                // The low two bits of bmAttributes are the USB transfer type (2 is bulk);
                // ChooseBulkPipes is given every endpoint with its type, address and packet size.
                endpoints.push_back({static_cast<std::uint8_t>(endpoint.bmAttributes & 0x3),
                                     endpoint.bEndpointAddress, endpoint.wMaxPacketSize});
            }
            found = ChooseBulkPipes(endpoints, pipes);
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

std::string PathOf(libusb_device* device) {
    // A bus 1 device behind port 2 and then port 4 reads 'usb:1-2.4:0'. When the chain is longer
    // than the array, libusb returns an error, depth is negative and the path holds only the bus.
    std::uint8_t ports[8];
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    std::string path = "usb:" + std::to_string(libusb_get_bus_number(device)) + "-";
    for (int i = 0; i < depth; ++i) {
        if (i != 0) path += '.';
        path += std::to_string(ports[i]);
    }
    return path + ":" + std::to_string(kCommandInterface);
}

// The adapter's command interface, as a device of the list describes it; false when it is not one.
bool Describe(libusb_device* device, const std::vector<std::uint16_t>& vendorIds, BulkDeviceInfo& info,
              BulkPipePair& endpoints) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != 0) return false;
    // Devices of other vendors are dropped before their configuration is read.
    if (std::find(vendorIds.begin(), vendorIds.end(), descriptor.idVendor) == vendorIds.end()) return false;
    if (!FindCommandEndpoints(device, endpoints)) return false;
    info.path = PathOf(device);
    info.kind = BulkKind::WinUsb;
    info.vendorId = descriptor.idVendor;
    info.productId = descriptor.idProduct;
    info.interfaceNumber = kCommandInterface;
    info.inPacketSize = endpoints.in.maxPacketSize;
    info.outPacketSize = endpoints.out.maxPacketSize;
    return true;
}

// Any other status, such as a stall or an overflow, becomes Error.
IoResult ResultOf(int status) {
    switch (status) {
        case LIBUSB_TRANSFER_COMPLETED: return IoResult::Ok;
        case LIBUSB_TRANSFER_TIMED_OUT: return IoResult::Timeout;
        case LIBUSB_TRANSFER_CANCELLED: return IoResult::Cancelled;
        case LIBUSB_TRANSFER_NO_DEVICE: return IoResult::Disconnected;
        default: return IoResult::Error;
    }
}

class LibusbDevice final : public IBulkDevice {
public:
    LibusbDevice(std::shared_ptr<LibusbBackend::Context> context, libusb_device_handle* handle,
                 BulkDeviceInfo info, BulkPipePair endpoints)
        : m_context(std::move(context)), m_handle(handle), m_info(std::move(info)), m_endpoints(endpoints) {}

    ~LibusbDevice() override {
        libusb_release_interface(m_handle, kCommandInterface);
        libusb_close(m_handle);
    }

    IoResult Write(std::span<const std::uint8_t> packet, unsigned timeoutMs) override {
        if (packet.empty()) return IoResult::Error;
        std::size_t moved = 0;
        // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
        const IoResult result = Transfer(m_endpoints.out.address, const_cast<std::uint8_t*>(packet.data()),
                                         packet.size(), moved, timeoutMs);
        // A bulk OUT that moved fewer bytes than asked counts as an error.
        if (result == IoResult::Ok && moved != packet.size()) return IoResult::Error;
        return result;
    }

    IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) override {
        count = 0;
        if (buffer.empty()) return IoResult::Error;
        return Transfer(m_endpoints.in.address, buffer.data(), buffer.size(), count, timeoutMs);
    }

    void Cancel() override { m_cancel = true; }
    const BulkDeviceInfo& Info() const override { return m_info; }

private:
    // Runs inside libusb's event handling; `user_data` points at Transfer's local `completed`,
    // which lives long enough because the wait loop only ends once this has run.
    static void LIBUSB_CALL OnDone(libusb_transfer* transfer) { *static_cast<int*>(transfer->user_data) = 1; }

    IoResult Transfer(std::uint8_t endpoint, std::uint8_t* data, std::size_t length, std::size_t& moved,
                      unsigned timeoutMs) {
        moved = 0;
        if (m_gone) return IoResult::Disconnected;
        // Clears any earlier Cancel; only one made during this transfer ends it.
        m_cancel = false;
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (transfer == nullptr) return IoResult::Error;
        int completed = 0;
        // libusb reads a time-out of 0 as "no limit"; ours means "do not wait": 1 ms is the least.
        libusb_fill_bulk_transfer(transfer, m_handle, endpoint, data, static_cast<int>(length), &OnDone,
                                  &completed, std::max(timeoutMs, 1u));
        const int submitted = libusb_submit_transfer(transfer);
        if (submitted != 0) {
            libusb_free_transfer(transfer);
            // A device gone at submission is remembered so later calls answer Disconnected at
            // once.
            if (submitted == LIBUSB_ERROR_NO_DEVICE) m_gone = true;
            return submitted == LIBUSB_ERROR_NO_DEVICE ? IoResult::Disconnected : IoResult::Error;
        }
        bool cancelAsked = false;
        // The loop keeps waiting after asking for cancellation, since the transfer may only be
        // freed once libusb has called OnDone. Each pass waits at most 50 ms, so a Cancel is acted
        // on within about that long.
        while (completed == 0) {
            timeval slice{0, kEventSliceUs};
            const int rc = libusb_handle_events_timeout_completed(m_context->context, &slice, &completed);
            // Cancellation is asked for at most once: when Cancel was called, or when event
            // handling fails with anything but an interruption.
            if ((rc != 0 && rc != LIBUSB_ERROR_INTERRUPTED && !cancelAsked) || (m_cancel && !cancelAsked)) {
                libusb_cancel_transfer(transfer);
                cancelAsked = true;
            }
        }
        IoResult result = ResultOf(transfer->status);
        // Cancelled without Cancel(): we gave up after the event loop failed.
        if (result == IoResult::Cancelled && !m_cancel) result = IoResult::Error;
        if (result == IoResult::Disconnected) m_gone = true;
        // Bytes that arrived before a time-out or cancellation are not counted: `moved` stays 0.
        if (result == IoResult::Ok) moved = static_cast<std::size_t>(transfer->actual_length);
        libusb_free_transfer(transfer);
        return result;
    }

    std::shared_ptr<LibusbBackend::Context> m_context;
    libusb_device_handle* m_handle;
    BulkDeviceInfo m_info;
    BulkPipePair m_endpoints;
    std::atomic<bool> m_cancel{false};
    bool m_gone = false;
};

}  // namespace

LibusbBackend::LibusbBackend() : LibusbBackend({link::kVendorId, link::kAltVendorId}) {}

LibusbBackend::LibusbBackend(std::vector<std::uint16_t> vendorIds)
    : m_context(std::make_shared<Context>()), m_vendorIds(std::move(vendorIds)) {}

LibusbBackend::~LibusbBackend() = default;

bool LibusbBackend::Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, ListingError& error) {
    devices.clear();
    // libusb failed to start in the constructor; the reason saved then is reported on each call.
    if (m_context->context == nullptr) {
        error.Add(m_context->error);
        return false;
    }
    // Any kind other than WinUsb lists nothing here, which is success with an empty list.
    if (kind != BulkKind::WinUsb) return true;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context->context, &list);
    if (count < 0) {
        error.Add(std::string("cannot list USB devices: ") + libusb_error_name(static_cast<int>(count)));
        return false;
    }
    for (ssize_t i = 0; i < count; ++i) {
        BulkDeviceInfo info;
        BulkPipePair endpoints;
        if (Describe(list[i], m_vendorIds, info, endpoints)) devices.push_back(std::move(info));
    }
    // The 1 also drops the list's references to the devices; an opened handle keeps its own.
    libusb_free_device_list(list, 1);
    std::sort(devices.begin(), devices.end(),
              [](const BulkDeviceInfo& a, const BulkDeviceInfo& b) { return a.path < b.path; });
    return true;
}

BulkOpenResult LibusbBackend::Open(const std::string& path) {
    BulkOpenResult result;
    if (m_context->context == nullptr) {
        result.error = m_context->error;
        return result;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context->context, &list);
    if (count < 0) {
        result.error = "cannot list USB devices";
        return result;
    }
    libusb_device* device = nullptr;
    BulkDeviceInfo info;
    BulkPipePair endpoints;
    // Describe refills `info` and `endpoints` for every device it checks, and the loop stops at
    // the first match, so they describe the device being opened.
    for (ssize_t i = 0; i < count && device == nullptr; ++i) {
        if (Describe(list[i], m_vendorIds, info, endpoints) && info.path == path) device = list[i];
    }
    libusb_device_handle* handle = nullptr;
    // No device with that path gives LIBUSB_ERROR_NOT_FOUND, so it shares the error path below
    // with a failed libusb_open.
    const int opened = device == nullptr ? LIBUSB_ERROR_NOT_FOUND : libusb_open(device, &handle);
    // Freeing the list here is allowed because libusb_open has taken its own reference to the
    // device.
    libusb_free_device_list(list, 1);
    if (opened != 0) {
        result.status = opened == LIBUSB_ERROR_BUSY ? OpenStatus::Busy : OpenStatus::Failed;
        result.error = "cannot open " + path + ": " + libusb_error_name(opened);
        return result;
    }
    // Only a definite 1 refuses; an error from the query itself falls through to the claim, which
    // then decides.
    if (libusb_kernel_driver_active(handle, kCommandInterface) == 1) {
        libusb_close(handle);
        result.error = path + " is bound to a kernel driver";
        return result;
    }
    const int claimed = libusb_claim_interface(handle, kCommandInterface);
    if (claimed != 0) {
        libusb_close(handle);
        // Busy when another program holds the interface; any other claim failure is Failed.
        result.status = claimed == LIBUSB_ERROR_BUSY ? OpenStatus::Busy : OpenStatus::Failed;
        result.error = "cannot claim " + path + ": " + libusb_error_name(claimed);
        return result;
    }
    result.status = OpenStatus::Ok;
    // The device gets the shared context, so libusb stays started while the handle is in use.
    result.device = std::make_unique<LibusbDevice>(m_context, handle, std::move(info), endpoints);
    return result;
}

}  // namespace zel::platform
