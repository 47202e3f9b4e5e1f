#pragma once
// The HID backend over the virtual USB bus: every "hid" device interface of the bus folder.

#include <string>

#include "platform/hid_backend.h"

namespace zel::platform {

class VbusHidBackend final : public IHidBackend {
public:
    // `busDir` defaults to the bus folder of DefaultVbusDir(), looked up at construction.
    VbusHidBackend();
    explicit VbusHidBackend(std::string busDir);

    bool Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) override;
    HidOpenResult Open(const std::string& path) override;

    const std::string& BusDir() const { return m_busDir; }

private:
    std::string m_busDir;
};

}  // namespace zel::platform
