#pragma once
// CBulkUSB: the transport over the pipes of first-generation adapters bound to the maker's bulk
// driver. Matching devices are those whose vendor and product are in the table; each is opened
// once (read and write pipe together). Packets are 64 bytes, the whole transfer.

#include <memory>

#include "platform/bulk_backend.h"
#include "usb/device_transport.h"

namespace zel {

class CBulkUSB final : public CDeviceTransport<platform::IBulkDevice> {
public:
    explicit CBulkUSB(std::shared_ptr<platform::IBulkBackend> backend);

    // Opens every matching device that opens; devices that cannot be opened are skipped (those
    // another program holds go to the search report). Selects device 0. True when at least one
    // device is open.
    bool OpenDevices(const DeviceTableEntry* table, std::uint16_t count) override;

protected:
    std::uint16_t PacketSizeOf(const platform::BulkDeviceInfo& info, PacketDirection direction) const override;

private:
    std::shared_ptr<platform::IBulkBackend> m_pBackend;
};

}  // namespace zel
