#include "platform/vbus_reader_queue.h"

#include <utility>

#include "link/framing.h"

namespace zel::platform {
namespace {

constexpr std::size_t kMaxQueuedTransfers = 1024;
// A HID handle keeps a short queue of input reports (hidraw keeps 64) and drops the oldest when
// its reader falls behind. Shorter than the 128 reply tags, so a slow reader can never take an
// old reply for a new one; the carrier itself is kept small so that it holds only a few more.
constexpr std::size_t kMaxQueuedHidReports = 48;
// A host drains its HID handle before it sends (whatever the system holds for it is readable at
// once), but reports still queued here reach the handle only later, after such a drain. A command
// may send many packets for one reply (the streamed write), so the count alone does not keep an
// old report from carrying the tag of a later command: only reports whose tag lies within half the
// tag range of the newest report stay queued.
constexpr unsigned kHidReportTagWindow = link::kTagModulus / 2;

unsigned TagOf(const std::vector<std::uint8_t>& report) {
    return report.size() > 1 ? report[1] & link::kTagSequenceMask : 0u;  // after the report ID
}

}  // namespace

void QueueForReader(TransferQueue& queue, VbusKind kind, std::vector<std::uint8_t> transfer) {
    const bool hid = kind == VbusKind::Hid;
    if (queue.size() >= (hid ? kMaxQueuedHidReports : kMaxQueuedTransfers)) queue.pop_front();  // a reader that fell behind
    queue.push_back(std::move(transfer));
    if (!hid) return;
    const unsigned newest = TagOf(queue.back());
    while (queue.size() > 1 &&
           (newest + link::kTagModulus - TagOf(queue.front())) % link::kTagModulus >= kHidReportTagWindow) {
        queue.pop_front();
    }
}

}  // namespace zel::platform
