#pragma once
// The backends the program searches: real devices (hidapi for HID, libusb for bulk) together with
// the virtual bus, so real adapters and simulated ones are found alike. A combined backend lists
// the devices of every part (real ones first) and opens a path through the part that listed it.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bulk_backend.h"
#include "platform/hid_backend.h"

namespace zel::platform {

class CombinedHidBackend final : public IHidBackend {
public:
    explicit CombinedHidBackend(std::vector<std::shared_ptr<IHidBackend>> parts);
    // True when at least one part could list its devices (the others' reasons go to `error`);
    // false with every part's reason when none could.
    bool Enumerate(std::vector<HidDeviceInfo>& devices, std::string& error) override;
    // Through the part that listed `path` (the parts are listed again when it is not known yet);
    // Failed when no part lists it.
    HidOpenResult Open(const std::string& path) override;

private:
    std::vector<std::shared_ptr<IHidBackend>> m_parts;
    std::mutex m_mutex;
    std::map<std::string, std::size_t> m_owner;  // path -> part, from the latest listing
};

class CombinedBulkBackend final : public IBulkBackend {
public:
    explicit CombinedBulkBackend(std::vector<std::shared_ptr<IBulkBackend>> parts);
    bool Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, std::string& error) override;
    BulkOpenResult Open(const std::string& path) override;

private:
    std::vector<std::shared_ptr<IBulkBackend>> m_parts;
    std::mutex m_mutex;
    std::map<std::string, std::size_t> m_owner;
};

// hidapi (hidraw) + the virtual bus of DefaultVbusDir().
std::shared_ptr<IHidBackend> MakeSystemHidBackend();
// libusb + the virtual bus of DefaultVbusDir().
std::shared_ptr<IBulkBackend> MakeSystemBulkBackend();

}  // namespace zel::platform
