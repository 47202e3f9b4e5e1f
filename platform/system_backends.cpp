/*
 * Implements both combined backends by handing each to a CombinedParts, which lists every part and
 * remembers which part listed each path. Small adapters give each part's own Enumerate the one
 * shape CombinedParts calls. Opening asks for the path's part, which may list the parts again, and
 * fails with a message when no part lists it.
 */
#include "platform/system_backends.h"

#include <utility>


namespace zel::platform {
namespace {

bool EnumerateHid(IHidBackend& part, std::vector<HidDeviceInfo>& found, ListingError& reason) {
    return part.Enumerate(found, reason);
}

// Binds the bulk kind into the adapter, since an IBulkBackend lists one kind per call.
CombinedParts<IBulkBackend, BulkDeviceInfo>::Enumerate EnumerateBulk(BulkKind kind) {
    return [kind](IBulkBackend& part, std::vector<BulkDeviceInfo>& found, ListingError& reason) {
        return part.Enumerate(kind, found, reason);
    };
}

// Opens `path` through `part`, or fails with "no <what> device at <path>" when there is none.
template <class Result, class Backend>
Result OpenThrough(const std::shared_ptr<Backend>& part, const std::string& path, const char* what) {
    // A null part means no listing showed `path`, so only `error` is set on the result.
    if (part != nullptr) return part->Open(path);
    Result result;
    result.error = std::string("no ") + what + " device at " + path;
    return result;
}

}  // namespace

CombinedHidBackend::CombinedHidBackend(std::vector<std::shared_ptr<IHidBackend>> parts)
    : m_parts(std::move(parts)) {}

bool CombinedHidBackend::Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) {
    return m_parts.List(EnumerateHid, devices, error);
}

HidOpenResult CombinedHidBackend::Open(const std::string& path) {
    return OpenThrough<HidOpenResult>(m_parts.PartOf(path, {EnumerateHid}), path, "HID");
}

CombinedBulkBackend::CombinedBulkBackend(std::vector<std::shared_ptr<IBulkBackend>> parts)
    : m_parts(std::move(parts)) {}

bool CombinedBulkBackend::Enumerate(BulkKind kind, std::vector<BulkDeviceInfo>& devices, ListingError& error) {
    return m_parts.List(EnumerateBulk(kind), devices, error);
}

BulkOpenResult CombinedBulkBackend::Open(const std::string& path) {
    // An unknown path may be of either kind: PartOf lists WinUsb first, and lists BulkDriver only
    // while the path is still not found.
    const auto part = m_parts.PartOf(path, {EnumerateBulk(BulkKind::WinUsb), EnumerateBulk(BulkKind::BulkDriver)});
    return OpenThrough<BulkOpenResult>(part, path, "bulk");
}

}  // namespace zel::platform
