#include "mirror/mirror_thread.h"

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "ice/zel_ice.h"
#include "lock/ice_global_mutex.h"
#include "mirror/declinable_choice.h"
#include "mirror/mirror_tick.h"
#include "mirror/mirror_timer.h"

namespace zel {

using Clock = std::chrono::steady_clock;

struct CMirrorThread::Shared {
    std::shared_ptr<IMirrorPublisher> publisher;
    std::shared_ptr<IAdapterSelectDialog> dialog;
    SessionFactory makeSession;

    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool ended = false;
    // What the page told last; `told` counts the tellings, so the thread sees each one.
    unsigned long told = 0;
    bool emulatorMode = false;
    bool pidValueEmpty = true;

    std::atomic<unsigned> periodMs{0};
    std::atomic<unsigned long> ticks{0};
    std::thread thread;

    // Hands the frame to the publisher unless the host stopped listening. Under the mutex, so
    // that once Stop has set `stop` no publication is under way or to come.
    void Publish(const MirrorFrame& frame) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!stop) publisher->Publish(frame);
    }
};

namespace {

// The timer of the tick: ticks fall on a grid of the period, so that a thread woken a little late
// (a busy machine) keeps the rate; a new period starts a new grid from now. A tick longer than the
// period is followed by the next at once; after a stall of more than a whole period (a slow
// exchange) the grid starts again from that tick.
class ThreadTimer final : public IMirrorTimer {
public:
    explicit ThreadTimer(std::atomic<unsigned>& periodMs) : m_periodMs(periodMs) {}

    void SetTimer(unsigned periodMs) override {
        if (m_running && m_periodMs == periodMs) return;  // starting it again only changes the period
        m_running = true;
        m_periodMs = periodMs;
        m_next = Clock::now() + std::chrono::milliseconds(periodMs);
    }
    // Called as a tick starts, once its time has come.
    void TickStarted() {
        const auto now = Clock::now();
        const auto period = std::chrono::milliseconds(m_periodMs.load());
        m_next += period;
        if (m_next <= now) m_next = now + period;
    }
    Clock::time_point Next() const { return m_next; }

private:
    std::atomic<unsigned>& m_periodMs;
    bool m_running = false;
    Clock::time_point m_next = Clock::now();
};

void RunTick(CMirrorTick& tick, CMirrorPage& page) {
    // Adapter failures stay inside the tick. Anything else is a fault of the program; it drops
    // the connection (the next ticks reconnect) and is reported, the thread goes on.
    try {
        tick.Run(page.HasPage() ? &page : nullptr);
        return;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zel-segview: mirror tick: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "zel-segview: mirror tick: unexpected failure\n");
    }
    tick.DropConnection();
}

}  // namespace

CMirrorThread::CMirrorThread(std::shared_ptr<IMirrorPublisher> publisher, std::shared_ptr<IAdapterSelectDialog> dialog,
                             SessionFactory makeSession)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->publisher = std::move(publisher);
    m_shared->dialog = std::move(dialog);
    m_shared->makeSession = makeSession ? std::move(makeSession)
                                        : [](CICEGlobalMutex& lock) { return std::make_unique<CZelICE>(&lock); };
}

CMirrorThread::~CMirrorThread() { Stop(); }

void CMirrorThread::Start() {
    if (m_shared->thread.joinable()) return;
    m_shared->thread = std::thread(&CMirrorThread::Run, m_shared);
}

void CMirrorThread::OnPageTold(bool emulatorMode, bool pidValueEmpty) {
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->emulatorMode = emulatorMode;
        m_shared->pidValueEmpty = pidValueEmpty;
        ++m_shared->told;
    }
    m_shared->changed.notify_all();
}

bool CMirrorThread::Stop(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->changed.notify_all();
    if (!m_shared->thread.joinable()) return true;
    const bool ended = m_shared->changed.wait_for(lock, limit, [&] { return m_shared->ended; });
    lock.unlock();
    if (ended) {
        m_shared->thread.join();
    } else {
        std::fprintf(stderr, "zel-segview: the adapter did not answer within %lld ms; not waiting for it\n",
                     static_cast<long long>(limit.count()));
        m_shared->thread.detach();
    }
    return ended;
}

unsigned CMirrorThread::TimerPeriodMs() const { return m_shared->periodMs; }

unsigned long CMirrorThread::TickCount() const { return m_shared->ticks; }

void CMirrorThread::Run(std::shared_ptr<Shared> shared) {
    {
        // In this order: the session is destroyed before the lock it was given, both here.
        CICEGlobalMutex adapterLock;
        std::unique_ptr<CZelICE> session = shared->makeSession(adapterLock);
        ThreadTimer timer(shared->periodMs);
        CMirrorTick tick(*session, timer);
        // A choice left without an adapter holds the tick off asking again until the mode
        // switch goes off (the dialog would otherwise come back every 100 ms).
        std::unique_ptr<CDeclinableChoice> choice;
        if (shared->dialog) {
            choice = std::make_unique<CDeclinableChoice>(*shared->dialog, tick);
            session->SetSelectDialog(choice.get());
        }
        CMirrorPage page;
        unsigned long told = 0;
        timer.SetTimer(kPeriodIdleMs);
        // A tick that would do nothing (no page yet, or Create Mode with no adapter open) is not
        // run: the thread sleeps until the page tells something, then ticks at once.
        bool idle = true;

        for (;;) {
            {
                std::unique_lock<std::mutex> lock(shared->mutex);
                if (idle) {
                    shared->changed.wait(lock, [&] { return shared->stop || shared->told != told; });
                } else {
                    shared->changed.wait_until(lock, timer.Next(), [&] { return shared->stop; });
                }
                if (shared->stop) break;
                if (shared->told != told) {
                    told = shared->told;
                    page.OnPageTold(shared->emulatorMode, shared->pidValueEmpty);
                }
            }
            timer.TickStarted();
            RunTick(tick, page);
            ++shared->ticks;
            if (const std::optional<MirrorFrame> frame = page.TakeChangedFrame()) shared->Publish(*frame);
            idle = tick.IsIdleOn(page.HasPage() ? &page : nullptr);
        }

        // The window is going: the mirrored target is restored; the session is destroyed without
        // Close (its destruction closes the adapter channels).
        try {
            tick.OnDestroy();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "zel-segview: restoring the target: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "zel-segview: restoring the target failed\n");
        }
        session->SetSelectDialog(nullptr);
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->periodMs = 0;
    shared->ended = true;
    shared->changed.notify_all();
}

}  // namespace zel
