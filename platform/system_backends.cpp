#include "platform/system_backends.h"

#include <utility>

#include "platform/hidapi_backend.h"
#include "platform/libusb_backend.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"

namespace zel::platform {
namespace {

// Lists every part's devices and notes which part listed each path; true when a part could list.
template <typename Info, typename List>
bool ListParts(std::size_t partCount, std::vector<Info>& devices, std::string& error,
               std::map<std::string, std::size_t>& owner, List list) {
    devices.clear();
    error.clear();
    bool any = partCount == 0;
    for (std::size_t part = 0; part < partCount; ++part) {
        std::vector<Info> found;
        std::string reason;
        if (!list(part, found, reason)) {
            error += (error.empty() ? "" : "; ") + reason;
            continue;
        }
        any = true;
        for (Info& info : found) {
            owner[info.path] = part;
            devices.push_back(std::move(info));
        }
    }
    return any;
}

}  // namespace

CombinedHidBackend::CombinedHidBackend(std::vector<std::shared_ptr<IHidBackend>> parts)
    : m_parts(std::move(parts)) {}

bool CombinedHidBackend::Enumerate(std::vector<HidDeviceInfo>& devices, std::string& error) {
    std::lock_guard lock(m_mutex);
    return ListParts(m_parts.size(), devices, error, m_owner,
                     [this](std::size_t part, std::vector<HidDeviceInfo>& found, std::string& reason) {
                         return m_parts[part]->Enumerate(found, reason);
                     });
}

HidOpenResult CombinedHidBackend::Open(const std::string& path) {
    std::shared_ptr<IHidBackend> part;
    {
        std::lock_guard lock(m_mutex);
        if (m_owner.find(path) == m_owner.end()) {
            std::vector<HidDeviceInfo> devices;
            std::string error;
            ListParts(m_parts.size(), devices, error, m_owner,
                      [this](std::size_t index, std::vector<HidDeviceInfo>& found, std::string& reason) {
                          return m_parts[index]->Enumerate(found, reason);
                      });
        }
        if (const auto found = m_owner.find(path); found != m_owner.end()) part = m_parts[found->second];
    }
    if (part == nullptr) {
        HidOpenResult result;
        result.error = "no HID device at " + path;
        return result;
    }
    return part->Open(path);
}

CombinedBulkBackend::CombinedBulkBackend(std::vector<std::shared_ptr<IBulkBackend>> parts)
    : m_parts(std::move(parts)) {}

bool CombinedBulkBackend::Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, std::string& error) {
    std::lock_guard lock(m_mutex);
    return ListParts(m_parts.size(), devices, error, m_owner,
                     [this, kind](std::size_t part, std::vector<BulkDeviceInfo>& found, std::string& reason) {
                         return m_parts[part]->Enumerate(kind, found, reason);
                     });
}

BulkOpenResult CombinedBulkBackend::Open(const std::string& path) {
    std::shared_ptr<IBulkBackend> part;
    {
        std::lock_guard lock(m_mutex);
        for (const BulkKind kind : {BulkKind::WinUsb, BulkKind::BulkDriver}) {
            if (m_owner.find(path) != m_owner.end()) break;
            std::vector<BulkDeviceInfo> devices;
            std::string error;
            ListParts(m_parts.size(), devices, error, m_owner,
                      [this, kind](std::size_t index, std::vector<BulkDeviceInfo>& found, std::string& reason) {
                          return m_parts[index]->Enumerate(kind, found, reason);
                      });
        }
        if (const auto found = m_owner.find(path); found != m_owner.end()) part = m_parts[found->second];
    }
    if (part == nullptr) {
        BulkOpenResult result;
        result.error = "no bulk device at " + path;
        return result;
    }
    return part->Open(path);
}

std::shared_ptr<IHidBackend> MakeSystemHidBackend() {
    return std::make_shared<CombinedHidBackend>(std::vector<std::shared_ptr<IHidBackend>>{
        std::make_shared<HidapiBackend>(), std::make_shared<VbusHidBackend>()});
}

std::shared_ptr<IBulkBackend> MakeSystemBulkBackend() {
    return std::make_shared<CombinedBulkBackend>(std::vector<std::shared_ptr<IBulkBackend>>{
        std::make_shared<LibusbBackend>(), std::make_shared<VbusBulkBackend>()});
}

}  // namespace zel::platform
