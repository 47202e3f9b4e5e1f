/*
 * Publish merges writes from the mirror thread under the mutex and posts at most one hand-over to
 * the default main context. OnMainContext takes the whole pending set and clears the posted flag
 * while holding the lock, then calls the apply callback after releasing it. Abandon empties that
 * callback, so a hand-over that is already posted does nothing.
 */
#include "app/mirror_publisher.h"

#include <algorithm>

namespace zel {

std::shared_ptr<CMirrorPublisher> CMirrorPublisher::Create(Apply apply) {
    return std::shared_ptr<CMirrorPublisher>(new CMirrorPublisher(std::move(apply)));
}

void CMirrorPublisher::Publish(PageWrites writes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& write : writes) {
        // The search is linear, and a later text for the same element replaces the earlier one in
        // its original position.
        const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                     [&](const auto& pending) { return pending.first == write.first; });
        if (it != m_pending.end()) {
            it->second = std::move(write.second);
        } else {
            m_pending.push_back(std::move(write));
        }
    }
    if (m_bPosted) return;
    m_bPosted = true;
    // The callback keeps this object alive until it has run.
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &CMirrorPublisher::OnMainContext,
                               new std::shared_ptr<CMirrorPublisher>(shared_from_this()),
                               [](gpointer data) { delete static_cast<std::shared_ptr<CMirrorPublisher>*>(data); });
}

gboolean CMirrorPublisher::OnMainContext(gpointer data) {
    CMirrorPublisher& self = **static_cast<std::shared_ptr<CMirrorPublisher>*>(data);
    PageWrites writes;
    {
        std::lock_guard<std::mutex> lock(self.m_mutex);
        writes.swap(self.m_pending);
        // The flag is cleared together with the swap, so any Publish after this point posts a
        // fresh hand-over instead of being lost.
        self.m_bPosted = false;
    }
    // Apply runs outside the lock, so the mirror thread can keep publishing while the page is
    // being written.
    if (self.m_apply && !writes.empty()) self.m_apply(writes);
    return G_SOURCE_REMOVE;
}

void CMirrorPublisher::Abandon() { m_apply = nullptr; }

}  // namespace zel
