/*
 * Opens a WinUSB device for bulk transfers. OpenWinUsbDevice opens the device file and starts
 * WinUSB on it. It then reads the device descriptor, the speed and interface 0's endpoints, and
 * chooses one bulk IN and one bulk OUT pipe. The file, the WinUSB handle and the pipes go into a
 * WinUsbDevice. Every Read and Write passes through one OverlappedTransfers object, which starts
 * the WinUSB call, aborts the pipe when the transfer must stop, and collects the result. Once an
 * error code shows the device gone, later transfers answer Disconnected without touching the
 * device.
 */
#include "platform/win/winusb_device.h"

#include <windows.h>

#include <winusb.h>

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/bulk_pipes.h"
#include "platform/win/device_interfaces.h"
#include "platform/win/handle_pair_io.h"
#include "platform/win/overlapped_transfers.h"
#include "platform/win/wide_text.h"

namespace zel::platform::win {
namespace {

// Settings and pipes are queried on interface 0 alone.
constexpr UCHAR kCommandInterface = 0;
// The language id asked for when fetching string descriptors.
constexpr USHORT kEnglishUs = 0x0409;

// The WinUSB handle of an open device file; frees itself.
class WinUsbInterface {
public:
    WinUsbInterface() = default;
    // WinUsb_Free runs only when Initialize filled the handle. In WinUsbDevice, m_file is declared
    // before m_usb, so this handle is freed before the device file closes.
    ~WinUsbInterface() {
        if (m_handle != nullptr) ::WinUsb_Free(m_handle);
    }
    WinUsbInterface(const WinUsbInterface&) = delete;
    WinUsbInterface& operator=(const WinUsbInterface&) = delete;

    bool Initialize(HANDLE file) { return ::WinUsb_Initialize(file, &m_handle) != FALSE; }
    WINUSB_INTERFACE_HANDLE Get() const { return m_handle; }

private:
    WINUSB_INTERFACE_HANDLE m_handle = nullptr;
};

std::string SerialNumberOf(WINUSB_INTERFACE_HANDLE handle, UCHAR index) {
    // An index of 0 means the device offers no serial number string.
    if (index == 0) return {};
    std::uint8_t descriptor[256] = {};
    ULONG length = 0;
    if (!::WinUsb_GetDescriptor(handle, USB_STRING_DESCRIPTOR_TYPE, index, kEnglishUs, descriptor, sizeof descriptor,
                                &length) ||
        length < 2) {
        return {};
    }
    // A string descriptor is two header bytes (length and type) followed by UTF-16 units. For
    // example, a length of 10 gives (10 - 2) / 2 = 4 characters. On Windows wchar_t is 16 bits, so
    // the units are copied directly.
    std::wstring text((length - 2) / 2, L'\0');
    std::memcpy(text.data(), descriptor + 2, text.size() * sizeof(wchar_t));
    return Narrow(text);
}

class WinUsbDevice final : public IBulkDevice {
public:
    WinUsbDevice(OwnedHandle file, std::unique_ptr<WinUsbInterface> usb, BulkPipePair pipes, BulkDeviceInfo info)
        : m_file(std::move(file)), m_usb(std::move(usb)), m_pipes(pipes), m_info(std::move(info)) {}

    // Aborting both pipes stops any transfer still pending on them before the WinUSB handle and
    // the file are released.
    ~WinUsbDevice() override {
        ::WinUsb_AbortPipe(m_usb->Get(), m_pipes.in.address);
        ::WinUsb_AbortPipe(m_usb->Get(), m_pipes.out.address);
    }

    bool Ready() const { return m_transfers.Ready(); }

    IoResult Write(std::span<const std::uint8_t> packet, unsigned timeoutMs) override {
        // An empty packet is refused as an error and is never sent.
        if (packet.empty()) return IoResult::Error;
        // WinUsb_WritePipe only reads the buffer.
        const TransferEnd end = Transfer(OverlappedTransfers::Direction::Write, m_pipes.out.address,
                                         const_cast<std::uint8_t*>(packet.data()), packet.size(), timeoutMs);
        const IoResult result = Judge(end);
        if (result != IoResult::Ok) return result;
        // A write that moved fewer bytes than the packet counts as an error, because the packet
        // has to go out whole.
        if (end.moved != packet.size()) return IoResult::Error;
        ::FlushFileBuffers(m_file.Get());
        return IoResult::Ok;
    }

    IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) override {
        count = 0;
        if (buffer.empty()) return IoResult::Error;
        const TransferEnd end =
            Transfer(OverlappedTransfers::Direction::Read, m_pipes.in.address, buffer.data(), buffer.size(), timeoutMs);
        const IoResult result = Judge(end);
        // `count` is set only on Ok; after a timeout, an error or a disconnection it stays 0.
        if (result == IoResult::Ok) count = end.moved;
        return result;
    }

    void Cancel() override { m_transfers.Cancel(); }
    const BulkDeviceInfo& Info() const override { return m_info; }

private:
    TransferEnd Transfer(OverlappedTransfers::Direction direction, UCHAR pipe, std::uint8_t* data, std::size_t size,
                         DWORD timeoutMs) {
        // Once Judge has marked the device gone, no further WinUSB call is made.
        if (m_gone) return TransferEnd{IoResult::Disconnected, 0, ERROR_DEVICE_NOT_CONNECTED};
        const WINUSB_INTERFACE_HANDLE usb = m_usb->Get();
        const auto length = static_cast<ULONG>(size);
        const bool reading = direction == OverlappedTransfers::Direction::Read;
        // The three callbacks start the transfer, abort the pipe when Run has to stop it, and
        // fetch the outcome. They capture this call's locals by reference, so they are meant only
        // for use within Run.
        return m_transfers.Run(
            direction, timeoutMs,
            [&](OVERLAPPED& overlapped) {
                return reading ? ::WinUsb_ReadPipe(usb, pipe, data, length, nullptr, &overlapped)
                               : ::WinUsb_WritePipe(usb, pipe, data, length, nullptr, &overlapped);
            },
            [&](OVERLAPPED&) { ::WinUsb_AbortPipe(usb, pipe); },
            [&](OVERLAPPED& overlapped, DWORD& moved) {
                // TRUE makes the call wait until the transfer has finished, so `moved` holds its
                // final byte count.
                return ::WinUsb_GetOverlappedResult(usb, &overlapped, &moved, TRUE);
            });
    }

    IoResult Judge(const TransferEnd& end) {
        if (end.result == IoResult::Disconnected) return IoResult::Disconnected;
        // The gone state sticks: after one such code, m_gone makes every later Transfer answer
        // Disconnected at once.
        if (end.result == IoResult::Error && IsDeviceGoneCode(end.code)) {
            m_gone = true;
            return IoResult::Disconnected;
        }
        return end.result;
    }

    OwnedHandle m_file;
    std::unique_ptr<WinUsbInterface> m_usb;
    BulkPipePair m_pipes;
    BulkDeviceInfo m_info;
    OverlappedTransfers m_transfers;
    std::atomic<bool> m_gone{false};
};

// Initialises WinUSB on `file` and describes the device; false with the step that failed.
bool Initialise(HANDLE file, WinUsbInterface& usb, BulkPipePair& pipes, BulkDeviceInfo& info, std::string& error) {
    if (!usb.Initialize(file)) {
        error = SystemError("cannot start WinUSB on " + info.path);
        return false;
    }
    USB_DEVICE_DESCRIPTOR descriptor{};
    ULONG length = 0;
    // A reply shorter than a full device descriptor counts as a failure, the same as a failed
    // call.
    if (!::WinUsb_GetDescriptor(usb.Get(), USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, reinterpret_cast<PUCHAR>(&descriptor),
                                sizeof descriptor, &length) ||
        length < sizeof descriptor) {
        error = SystemError("cannot read the device descriptor of " + info.path);
        return false;
    }
    UCHAR speed = 0;
    ULONG speedLength = sizeof speed;
    if (!::WinUsb_QueryDeviceInformation(usb.Get(), DEVICE_SPEED, &speedLength, &speed)) {
        error = SystemError("cannot read the speed of " + info.path);
        return false;
    }
    USB_INTERFACE_DESCRIPTOR setting{};
    // An interface without endpoints cannot supply bulk pipes, so it is refused here with its own
    // message.
    if (!::WinUsb_QueryInterfaceSettings(usb.Get(), kCommandInterface, &setting) || setting.bNumEndpoints == 0) {
        error = "interface 0 of " + info.path + " has no endpoints";
        return false;
    }
    std::vector<UsbEndpoint> endpoints;
    for (UCHAR index = 0; index < setting.bNumEndpoints; ++index) {
        WINUSB_PIPE_INFORMATION pipe{};
        // A pipe that cannot be queried is skipped; ChooseBulkPipes decides from the endpoints
        // that remain.
        if (!::WinUsb_QueryPipe(usb.Get(), kCommandInterface, index, &pipe)) continue;
        endpoints.push_back({static_cast<std::uint8_t>(pipe.PipeType), pipe.PipeId, pipe.MaximumPacketSize});
    }
    if (!ChooseBulkPipes(endpoints, pipes)) {
        error = "interface 0 of " + info.path + " lacks a bulk IN or a bulk OUT pipe";
        return false;
    }
    info.vendorId = descriptor.idVendor;
    info.productId = descriptor.idProduct;
    info.interfaceNumber = setting.bInterfaceNumber;
    // These sizes come from the chosen pipes and replace the 0 that a listing reports.
    info.inPacketSize = pipes.in.maxPacketSize;
    info.outPacketSize = pipes.out.maxPacketSize;
    // The serial stays empty when the device has none or its string descriptor cannot be read.
    info.serialNumber = SerialNumberOf(usb.Get(), descriptor.iSerialNumber);
    return true;
}

}  // namespace

OpenStatus OpenRefusalStatus(unsigned long code) {
    // These three codes mean another opener holds the device, so they give Busy; any other code
    // gives Failed.
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_BUSY ? OpenStatus::Busy
                                                                                                : OpenStatus::Failed;
}

BulkOpenResult OpenWinUsbDevice(const std::string& path) {
    BulkOpenResult result;
    OwnedHandle file =
        OpenDevicePath(Wide(path), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true);
    if (!file.Valid()) {
        const DWORD code = ::GetLastError();
        result.status = OpenRefusalStatus(code);
        result.error = SystemError("cannot open " + path, code);
        return result;
    }
    auto usb = std::make_unique<WinUsbInterface>();
    BulkPipePair pipes;
    BulkDeviceInfo info;
    info.path = path;
    info.kind = BulkKind::WinUsb;
    if (!Initialise(file.Get(), *usb, pipes, info, result.error)) {
        // Unusable marks a device that opened but failed WinUSB setup or lacks bulk pipes, as
        // distinct from Busy or Failed.
        result.status = OpenStatus::Unusable;
        return result;
    }
    return OpenedDevice<BulkOpenResult>(
        std::make_unique<WinUsbDevice>(std::move(file), std::move(usb), pipes, std::move(info)));
}

}  // namespace zel::platform::win
