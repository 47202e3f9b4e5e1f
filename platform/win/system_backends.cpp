// The system's backends on Windows: the virtual bus. Real adapters (SetupAPI with HID.DLL, and
// WinUSB) are not reached yet.

#include "platform/system_backends.h"

#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"

namespace zel::platform {

std::shared_ptr<IHidBackend> MakeSystemHidBackend() {
    return std::make_shared<CombinedHidBackend>(
        std::vector<std::shared_ptr<IHidBackend>>{std::make_shared<VbusHidBackend>()});
}

std::shared_ptr<IBulkBackend> MakeSystemBulkBackend() {
    return std::make_shared<CombinedBulkBackend>(
        std::vector<std::shared_ptr<IBulkBackend>>{std::make_shared<VbusBulkBackend>()});
}

}  // namespace zel::platform
