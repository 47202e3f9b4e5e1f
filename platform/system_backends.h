#pragma once
// The backends the program searches: real devices (hidapi for HID, libusb for bulk) together with
// the virtual bus, so real adapters and simulated ones are found alike. A combined backend lists
// the devices of every part (real ones first) and opens a path through the part that listed it.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/bulk_backend.h"
#include "platform/hid_backend.h"

namespace zel::platform {

// The bookkeeping both combined backends share: the parts, and which part listed each path.
template <class Backend, class Info>
class CombinedParts {
public:
    // Lists one part's devices (the Enumerate of that part, for the kind asked for).
    using Enumerate = std::function<bool(Backend& part, std::vector<Info>& found, ListingError& reason)>;

    explicit CombinedParts(std::vector<std::shared_ptr<Backend>> parts) : m_parts(std::move(parts)) {}

    // Every part's devices, in part order (real ones first); notes which part listed each path.
    // True when at least one part could list (the others' reasons, and the unsafe folders they
    // refused, go to `error`); false with every part's reason when none could.
    bool List(const Enumerate& enumerate, std::vector<Info>& devices, ListingError& error) {
        std::lock_guard lock(m_mutex);
        return ListLocked(enumerate, devices, error);
    }

    // The part that listed `path`; while no listing has shown it, the parts are listed again with
    // each of `enumerators` in turn. Null when no part lists it.
    std::shared_ptr<Backend> PartOf(const std::string& path, std::initializer_list<Enumerate> enumerators) {
        std::lock_guard lock(m_mutex);
        for (const Enumerate& enumerate : enumerators) {
            if (m_owner.find(path) != m_owner.end()) break;
            std::vector<Info> devices;
            ListingError error;
            ListLocked(enumerate, devices, error);
        }
        const auto found = m_owner.find(path);
        return found != m_owner.end() ? m_parts[found->second] : nullptr;
    }

private:
    bool ListLocked(const Enumerate& enumerate, std::vector<Info>& devices, ListingError& error) {
        devices.clear();
        error = ListingError();
        bool any = m_parts.empty();
        for (std::size_t part = 0; part < m_parts.size(); ++part) {
            std::vector<Info> found;
            ListingError reason;
            if (!enumerate(*m_parts[part], found, reason)) {
                error.Add(reason.reason);
                error.unsafeFolders.insert(error.unsafeFolders.end(), reason.unsafeFolders.begin(),
                                           reason.unsafeFolders.end());
                continue;
            }
            any = true;
            for (Info& info : found) {
                m_owner[info.path] = part;
                devices.push_back(std::move(info));
            }
        }
        return any;
    }

    std::vector<std::shared_ptr<Backend>> m_parts;
    std::mutex m_mutex;
    std::map<std::string, std::size_t> m_owner;  // path -> part, from the latest listings
};

class CombinedHidBackend final : public IHidBackend {
public:
    explicit CombinedHidBackend(std::vector<std::shared_ptr<IHidBackend>> parts);
    // True when at least one part could list its devices (see CombinedParts::List).
    bool Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) override;
    // Through the part that listed `path` (the parts are listed again when it is not known yet);
    // Failed when no part lists it.
    HidOpenResult Open(const std::string& path) override;

private:
    CombinedParts<IHidBackend, HidDeviceInfo> m_parts;
};

class CombinedBulkBackend final : public IBulkBackend {
public:
    explicit CombinedBulkBackend(std::vector<std::shared_ptr<IBulkBackend>> parts);
    bool Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, ListingError& error) override;
    // As CombinedHidBackend::Open; an unknown path is looked for among both kinds.
    BulkOpenResult Open(const std::string& path) override;

private:
    CombinedParts<IBulkBackend, BulkDeviceInfo> m_parts;
};

// hidapi (hidraw) + the virtual bus of DefaultVbusDir().
std::shared_ptr<IHidBackend> MakeSystemHidBackend();
// libusb + the virtual bus of DefaultVbusDir().
std::shared_ptr<IBulkBackend> MakeSystemBulkBackend();

}  // namespace zel::platform
