#pragma once
// CWinUSB: the transport over the bulk IN/OUT pipes of adapters driven by a generic USB driver.
// The session owns two, one per port generation: each opens every such adapter it can, then keeps
// those whose vendor and product are in its table. Packets are the whole transfer: 64 bytes in
// generation 0, 512 in generation 1.

#include <memory>

#include "platform/bulk_backend.h"
#include "usb/device_transport.h"

namespace zel {

class CWinUSB final : public CDeviceTransport<platform::IBulkDevice> {
public:
    explicit CWinUSB(std::shared_ptr<platform::IBulkBackend> backend);

    // Enumerate, open every device (one that is present but refuses, for example because another
    // program holds it, sets the open-failed flag; a held one of this table's products goes to
    // the search report), check that each has both pipes (one that does not fails the whole
    // open), drop those not in the table, select device 0. False, with everything closed, when no
    // device remains or any step failed.
    bool OpenDevices(const DeviceTableEntry* table, std::uint16_t count) override;

    // 1 when the latest OpenDevices met a present device that refused to open.
    int GetOpenFailed() const { return m_bOpenFailed; }

protected:
    std::uint16_t PacketSizeOf(const platform::BulkDeviceInfo& info, PacketDirection direction) const override;

private:
    std::shared_ptr<platform::IBulkBackend> m_pBackend;
    int m_bOpenFailed = 0;
};

}  // namespace zel
