// The virtual-bus HID and bulk backends: both are a scan of the bus folder plus a VbusConnection
// per open handle; they differ in which kinds they list and in the report-ID byte HID adds.
#include <utility>

#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_connection.h"
#include "platform/vbus_hid_backend.h"
#include "platform/vbus_layout.h"
#include "platform/vbus_scan.h"

namespace zel::platform {
namespace {

constexpr unsigned kGreetingTimeoutMs = 2000;

HidDeviceInfo HidInfoOf(const std::string& path, const VbusDeviceName& name,
                        const VbusDescription& description) {
    HidDeviceInfo info;
    info.path = path;
    info.vendorId = description.vendorId;
    info.productId = description.productId;
    info.interfaceNumber = description.interfaceNumber;
    info.inputReportLength = static_cast<std::uint16_t>(description.inSize + 1);
    info.outputReportLength = static_cast<std::uint16_t>(description.outSize + 1);
    info.serialNumber = name.serial;
    return info;
}

BulkDeviceInfo BulkInfoOf(const std::string& path, const VbusDeviceName& name,
                          const VbusDescription& description) {
    BulkDeviceInfo info;
    info.path = path;
    info.kind = description.kind == VbusKind::Bulk ? BulkKind::BulkDriver : BulkKind::WinUsb;
    info.vendorId = description.vendorId;
    info.productId = description.productId;
    info.interfaceNumber = description.interfaceNumber;
    info.inPacketSize = description.inSize;
    info.outPacketSize = description.outSize;
    info.serialNumber = name.serial;
    return info;
}

VbusKind VbusKindOf(BulkKind kind) {
    return kind == BulkKind::BulkDriver ? VbusKind::Bulk : VbusKind::WinUsb;
}

// Reads the description and the name of the device at `path` before connecting to it.
bool Describe(const std::string& path, VbusDeviceName& name, VbusDescription& description,
              std::string& error) {
    const std::size_t slash = path.rfind('/');
    if (!VbusDeviceName::Parse(slash == std::string::npos ? path : path.substr(slash + 1), name)) {
        error = "not a virtual bus device path: " + path;
        return false;
    }
    return ReadVbusDescription(path, description, error);
}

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

}  // namespace

VbusHidBackend::VbusHidBackend() : m_busDir(DefaultVbusDir()) {}
VbusHidBackend::VbusHidBackend(std::string busDir) : m_busDir(std::move(busDir)) {}

bool VbusHidBackend::Enumerate(std::vector<HidDeviceInfo>& devices, std::string& error) {
    devices.clear();
    std::vector<VbusEntry> entries;
    if (!ScanVbus(m_busDir, entries, error)) return false;
    for (const VbusEntry& entry : entries) {
        if (entry.description.kind != VbusKind::Hid) continue;
        devices.push_back(HidInfoOf(entry.socketPath, entry.name, entry.description));
    }
    return true;
}

HidOpenResult VbusHidBackend::Open(const std::string& path) {
    HidOpenResult result;
    VbusDeviceName name;
    VbusDescription description;
    if (!Describe(path, name, description, result.error)) return result;
    if (description.kind != VbusKind::Hid) {
        result.error = path + " is not a HID interface";
        return result;
    }
    std::unique_ptr<VbusConnection> connection;
    result.status = VbusConnection::Connect(path, kGreetingTimeoutMs, connection, result.error);
    if (result.status == OpenStatus::Ok) {
        using Device = VbusDevice<IHidDevice, HidDeviceInfo>;
        result.device = std::make_unique<Device>(std::move(connection),
                                                 HidInfoOf(path, name, description));
    }
    return result;
}

VbusBulkBackend::VbusBulkBackend() : m_busDir(DefaultVbusDir()) {}
VbusBulkBackend::VbusBulkBackend(std::string busDir) : m_busDir(std::move(busDir)) {}

bool VbusBulkBackend::Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices,
                                std::string& error) {
    devices.clear();
    std::vector<VbusEntry> entries;
    if (!ScanVbus(m_busDir, entries, error)) return false;
    for (const VbusEntry& entry : entries) {
        if (entry.description.kind != VbusKindOf(kind)) continue;
        devices.push_back(BulkInfoOf(entry.socketPath, entry.name, entry.description));
    }
    return true;
}

BulkOpenResult VbusBulkBackend::Open(const std::string& path) {
    BulkOpenResult result;
    VbusDeviceName name;
    VbusDescription description;
    if (!Describe(path, name, description, result.error)) return result;
    if (description.kind == VbusKind::Hid) {
        result.error = path + " is not a bulk interface";
        return result;
    }
    std::unique_ptr<VbusConnection> connection;
    result.status = VbusConnection::Connect(path, kGreetingTimeoutMs, connection, result.error);
    if (result.status == OpenStatus::Ok) {
        using Device = VbusDevice<IBulkDevice, BulkDeviceInfo>;
        result.device = std::make_unique<Device>(std::move(connection),
                                                 BulkInfoOf(path, name, description));
    }
    return result;
}

}  // namespace zel::platform
