#pragma once
// What the user does in the adapter choice while it is up, handed from the window's thread (GTK's,
// or the carrier's for the page) to the session's one owner, the thread that asked (the mirror
// thread), which alone drives the session: it blinks the pointed adapter and reads how the window
// ended. The window only posts; it never touches the session.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace zel {

// How the window ended, as the user left it.
struct AdapterChoiceAnswer {
    bool cancelled = false;  // Cancel, Escape, closed, or the window gone
    int chosenIndex = -1;    // the checked button's list index, -1 when none
};

class CAdapterChoiceInbox {
public:
    // Any thread. The button the user pointed at (the latest counts).
    void Point(int index);
    // Any thread. How the window ended; the first answer counts, later ones are dropped.
    void Answer(AdapterChoiceAnswer answer);

    // What arrived since the last look.
    struct News {
        std::optional<int> pointed;
        std::optional<AdapterChoiceAnswer> answer;
    };
    // The owner: waits up to `limit` for news (an answer stays, a pointing is taken once).
    News WaitFor(std::chrono::milliseconds limit);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<int> m_pointed;
    std::optional<AdapterChoiceAnswer> m_answer;
};

}  // namespace zel
