#pragma once
// What the mirror thread publishes, brought to the GUI thread: the writes wait here, merged (the
// latest text of each element), and one callback on the GLib main context hands them to the
// view, which writes them into the page. Nothing is posted while a hand-over is pending, so a
// window that is busy for a while gets the latest texts once, not a queue of stale ones.

#include <glib.h>

#include <functional>
#include <memory>
#include <mutex>

#include "mirror/mirror_thread.h"

namespace zel {

class CMirrorPublisher final : public IMirrorPublisher, public std::enable_shared_from_this<CMirrorPublisher> {
public:
    using Apply = std::function<void(const PageWrites& writes)>;

    // `apply` runs on the thread of the default main context.
    static std::shared_ptr<CMirrorPublisher> Create(Apply apply);

    // Mirror thread.
    void Publish(PageWrites writes) override;
    // GUI thread: nothing more is applied (the view is going).
    void Abandon();

private:
    explicit CMirrorPublisher(Apply apply) : m_apply(std::move(apply)) {}
    static gboolean OnMainContext(gpointer data);

    std::mutex m_mutex;
    PageWrites m_pending;
    bool m_bPosted = false;
    Apply m_apply;  // GUI thread only; empty once abandoned
};

}  // namespace zel
