// The system's backends on Linux: real HID devices through hidapi (hidraw), real bulk devices
// through libusb, each together with the virtual bus.

#include "platform/system_backends.h"

#include "platform/posix/hidapi_backend.h"
#include "platform/posix/libusb_backend.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"

namespace zel::platform {

std::shared_ptr<IHidBackend> MakeSystemHidBackend() {
    return std::make_shared<CombinedHidBackend>(std::vector<std::shared_ptr<IHidBackend>>{
        std::make_shared<HidapiBackend>(), std::make_shared<VbusHidBackend>()});
}

std::shared_ptr<IBulkBackend> MakeSystemBulkBackend() {
    return std::make_shared<CombinedBulkBackend>(std::vector<std::shared_ptr<IBulkBackend>>{
        std::make_shared<LibusbBackend>(), std::make_shared<VbusBulkBackend>()});
}

}  // namespace zel::platform
