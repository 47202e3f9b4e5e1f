// The virtual-bus HID and bulk backends: both are a scan of the bus folder plus a VbusConnection
// per open handle; they differ in which kinds they list and in the report-ID byte HID adds.
#include <utility>

#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_connection.h"
#include "platform/vbus_files.h"
#include "platform/vbus_hid_backend.h"
#include "platform/vbus_layout.h"
#include "platform/vbus_scan.h"

namespace zel::platform {
namespace {

// Bounds how long an open waits for the device end's greeting after connecting; a device that
// stays silent that long fails the open.
constexpr unsigned kGreetingTimeoutMs = 2000;

HidDeviceInfo HidInfoOf(const std::string& path, const VbusDeviceName& name,
                        const VbusDescription& description) {
    HidDeviceInfo info;
    info.path = path;
    info.vendorId = description.vendorId;
    info.productId = description.productId;
    info.interfaceNumber = description.interfaceNumber;
    // HID reports carry a report-ID byte ahead of the bus's payload, so each report length is the
    // packet size plus one: in=64 gives an inputReportLength of 65.
    info.inputReportLength = static_cast<std::uint16_t>(description.inSize + 1);
    info.outputReportLength = static_cast<std::uint16_t>(description.outSize + 1);
    info.serialNumber = name.serial;
    return info;
}

BulkDeviceInfo BulkInfoOf(const std::string& path, const VbusDeviceName& name,
                          const VbusDescription& description) {
    BulkDeviceInfo info;
    info.path = path;
    // Only winusb and bulk descriptions reach this point, so every kind other than "bulk" here is
    // "winusb".
    info.kind = description.kind == VbusKind::Bulk ? BulkKind::BulkDriver : BulkKind::WinUsb;
    info.vendorId = description.vendorId;
    info.productId = description.productId;
    info.interfaceNumber = description.interfaceNumber;
    info.inPacketSize = description.inSize;
    info.outPacketSize = description.outSize;
    info.serialNumber = name.serial;
    return info;
}

// The inverse of the kind mapping in BulkInfoOf: it turns the kind a caller asks for into the bus
// kind to match.
VbusKind VbusKindOf(BulkKind kind) {
    return kind == BulkKind::BulkDriver ? VbusKind::Bulk : VbusKind::WinUsb;
}

// Reads the description and the name of the device at `path` before connecting to it.
bool Describe(const std::string& path, VbusDeviceName& name, VbusDescription& description,
              std::string& error) {
    // The device's serial and identity are in its file name, so a path whose last part does not
    // parse is refused before any file is read.
    if (!VbusDeviceName::Parse(FileNameOf(path), name)) {
        error = "not a virtual bus device path: " + path;
        return false;
    }
    return ReadVbusDescription(path, description, error);
}

// Wraps one open connection as either device interface. Each transfer and Cancel goes straight to
// the connection, and Info returns the info built at open without reading the bus again.
template <typename Interface, typename DeviceInfo>
class VbusDevice final : public Interface {
public:
    VbusDevice(std::unique_ptr<VbusConnection> connection, DeviceInfo info)
        : m_connection(std::move(connection)), m_info(std::move(info)) {}

    IoResult Write(std::span<const std::uint8_t> data, unsigned timeoutMs) override {
        return m_connection->Send(data, timeoutMs);
    }
    IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) override {
        return m_connection->Receive(buffer, count, timeoutMs);
    }
    void Cancel() override { m_connection->Cancel(); }
    const DeviceInfo& Info() const override { return m_info; }

private:
    std::unique_ptr<VbusConnection> m_connection;
    DeviceInfo m_info;
};

// What differs between the two backends: the device and result types, and the description.
struct HidSide {
    using Device = IHidDevice;
    using Info = HidDeviceInfo;
    using OpenResult = HidOpenResult;
    // Appended to the path to make the error when a bus entry of another kind is opened through
    // this backend.
    static constexpr const char* kWrongKind = " is not a HID interface";
    // The HID backend opens hid interfaces only.
    static bool Opens(VbusKind kind) { return kind == VbusKind::Hid; }
    static Info InfoOf(const std::string& path, const VbusDeviceName& name, const VbusDescription& description) {
        return HidInfoOf(path, name, description);
    }
};

struct BulkSide {
    using Device = IBulkDevice;
    using Info = BulkDeviceInfo;
    using OpenResult = BulkOpenResult;
    static constexpr const char* kWrongKind = " is not a bulk interface";
    // The bulk backend opens both winusb and bulk interfaces, so one backend serves either
    // BulkKind; Enumerate still lists only the one kind asked for.
    static bool Opens(VbusKind kind) { return kind != VbusKind::Hid; }
    static Info InfoOf(const std::string& path, const VbusDeviceName& name, const VbusDescription& description) {
        return BulkInfoOf(path, name, description);
    }
};

// The interfaces of kind `kind` on the bus.
template <class Side>
bool EnumerateKind(const std::string& busDir, VbusKind kind, std::vector<typename Side::Info>& devices,
                   ListingError& error) {
    // Cleared first, so a failed scan leaves no entries from an earlier call.
    devices.clear();
    std::vector<VbusEntry> entries;
    // A bus folder that cannot be scanned fails the whole listing; ScanVbus is given `error` for
    // its reason.
    if (!ScanVbus(busDir, entries, error)) return false;
    for (const VbusEntry& entry : entries) {
        // Entries of other kinds are skipped without a reason. Each device's path is its entry's
        // endpoint path, which Open later takes back.
        if (entry.description.kind == kind) devices.push_back(Side::InfoOf(entry.socketPath, entry.name, entry.description));
    }
    return true;
}

// The description is read before connecting, so a bad name, an unreadable description or a wrong
// kind fails without a connection. Only an Ok greeting gives a device; Busy and Failed come back
// with the reason in `error`.
template <class Side>
typename Side::OpenResult OpenDevice(const std::string& path) {
    typename Side::OpenResult result;
    VbusDeviceName name;
    VbusDescription description;
    // A path that is no bus device name, or whose description cannot be read, stops here with only
    // `error` set.
    if (!Describe(path, name, description, result.error)) return result;
    if (!Side::Opens(description.kind)) {
        result.error = path + Side::kWrongKind;
        return result;
    }
    std::unique_ptr<VbusConnection> connection;
    // The status follows the greeting: Busy when another connection already holds a winusb or bulk
    // device.
    result.status = VbusConnection::Connect(path, kGreetingTimeoutMs, connection, result.error);
    if (result.status == OpenStatus::Ok) {
        using Device = VbusDevice<typename Side::Device, typename Side::Info>;
        // The info comes from the description read before connecting, so a description that
        // changes later is not seen by this device.
        result.device = std::make_unique<Device>(std::move(connection), Side::InfoOf(path, name, description));
    }
    return result;
}

}  // namespace

// The bus folder is looked up once, here, so a later change to the environment variable does not
// move an existing backend.
VbusHidBackend::VbusHidBackend() : m_busDir(DefaultVbusDir()) {}
VbusHidBackend::VbusHidBackend(std::string busDir) : m_busDir(std::move(busDir)) {}

bool VbusHidBackend::Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) {
    return EnumerateKind<HidSide>(m_busDir, VbusKind::Hid, devices, error);
}

// Opening uses `path` alone, not m_busDir.
HidOpenResult VbusHidBackend::Open(const std::string& path) { return OpenDevice<HidSide>(path); }

VbusBulkBackend::VbusBulkBackend() : m_busDir(DefaultVbusDir()) {}
VbusBulkBackend::VbusBulkBackend(std::string busDir) : m_busDir(std::move(busDir)) {}

// The kind asked for selects one bus kind, so winusb and bulk devices are listed by separate
// calls.
bool VbusBulkBackend::Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, ListingError& error) {
    return EnumerateKind<BulkSide>(m_busDir, VbusKindOf(kind), devices, error);
}

BulkOpenResult VbusBulkBackend::Open(const std::string& path) { return OpenDevice<BulkSide>(path); }

}  // namespace zel::platform
