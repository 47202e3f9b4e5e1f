#pragma once
// The adapter selection dialog asked from the mirror thread: the question goes to the GUI thread
// through the GLib main context, the dialog runs there (modal, with its probe), and the mirror
// thread waits for the answer. Once abandoned (the window is going) a question not yet shown is
// answered "cancelled" at once, and none is shown any more.

#include <glib.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "ice/adapter_select_dialog.h"

namespace zel {

class CMainThreadDialog final : public IAdapterSelectDialog, public std::enable_shared_from_this<CMainThreadDialog> {
public:
    // `dialog` runs on the thread of the default main context; it must stay until Abandon.
    static std::shared_ptr<CMainThreadDialog> Create(IAdapterSelectDialog& dialog);

    // Any thread but the GUI thread: waits until the dialog has closed.
    AdapterSelectOutcome Run(CICE& session, CICEGlobalMutex& lock, const std::vector<std::uint32_t>& adapterIds,
                             int preferredIndex) override;
    // GUI thread.
    void Abandon();

private:
    struct Question;
    explicit CMainThreadDialog(IAdapterSelectDialog& dialog) : m_dialog(&dialog) {}
    static gboolean OnMainContext(void* data);

    std::mutex m_mutex;
    std::condition_variable m_answered;
    IAdapterSelectDialog* m_dialog;  // null once abandoned
    bool m_bShowing = false;         // a dialog is up on the GUI thread
};

}  // namespace zel
