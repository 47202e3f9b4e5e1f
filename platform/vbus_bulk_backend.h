#pragma once
// The bulk backend over the virtual USB bus: "winusb" interfaces for BulkKind::WinUsb and "bulk"
// interfaces for BulkKind::BulkDriver. The bus itself refuses a second holder (Busy).

#include <string>

#include "platform/bulk_backend.h"

namespace zel::platform {

class VbusBulkBackend final : public IBulkBackend {
public:
    VbusBulkBackend();  // the bus folder of DefaultVbusDir(), looked up at construction
    explicit VbusBulkBackend(std::string busDir);

    bool Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices,
                   ListingError& error) override;
    BulkOpenResult Open(const std::string& path) override;

    const std::string& BusDir() const { return m_busDir; }

private:
    std::string m_busDir;
};

}  // namespace zel::platform
