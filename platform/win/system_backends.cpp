// The system's backends on Windows: real HID devices through the HID class driver, real bulk
// devices through WinUSB and the maker's bulk driver, each together with the virtual bus.

#include "platform/system_backends.h"

#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"
#include "platform/win/hid_class_backend.h"
#include "platform/win/win_bulk_backend.h"

namespace zel::platform {

std::shared_ptr<IHidBackend> MakeSystemHidBackend() {
    return std::make_shared<CombinedHidBackend>(std::vector<std::shared_ptr<IHidBackend>>{
        std::make_shared<win::HidClassBackend>(), std::make_shared<VbusHidBackend>()});
}

std::shared_ptr<IBulkBackend> MakeSystemBulkBackend() {
    return std::make_shared<CombinedBulkBackend>(std::vector<std::shared_ptr<IBulkBackend>>{
        std::make_shared<win::WinBulkBackend>(), std::make_shared<VbusBulkBackend>()});
}

}  // namespace zel::platform
