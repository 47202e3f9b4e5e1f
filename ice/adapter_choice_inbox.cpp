/*
 * Passes the window thread's posts to the owning thread: Point and Answer store under m_mutex and
 * wake WaitFor, which returns early once either is present.
 */
#include "ice/adapter_choice_inbox.h"

namespace zel {

void CAdapterChoiceInbox::Point(int index) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pointed = index;
    }
    m_changed.notify_all();
}

void CAdapterChoiceInbox::Answer(AdapterChoiceAnswer answer) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_answer) return;
        m_answer = answer;
    }
    m_changed.notify_all();
}

CAdapterChoiceInbox::News CAdapterChoiceInbox::WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.wait_for(guard, limit, [this] { return m_pointed.has_value() || m_answer.has_value(); });
    News news{m_pointed, m_answer};
    // Only the pointing is consumed; the answer stays for every later look.
    m_pointed.reset();
    return news;
}

}  // namespace zel
