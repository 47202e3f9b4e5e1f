#pragma once
// The outside's requests to end a program that has a loop of its own (the browser window): SIGINT,
// SIGTERM and SIGHUP on Linux; Ctrl+C, Ctrl+Break, the console closing, the user logging off, the
// system shutting down and a polite "taskkill" (a close message to the program's hidden window)
// on Windows. The first one is told to `stop`, once, from a thread of the watch's own; the program
// then cleans up (restores the target, lets the adapter go) and calls Done.
//
// Windows ends a process soon after it has told it of some of these (the console closing, the end
// of the session): the telling is held back until Done, or kMaxCleanUp at most, so the clean-up
// happens first.
//
// One watch at a time in a process.

#include <chrono>
#include <functional>
#include <memory>

namespace zel::platform {

class CStopWatch {
public:
    static constexpr std::chrono::seconds kMaxCleanUp{5};

    explicit CStopWatch(std::function<void()> stop);
    ~CStopWatch();
    CStopWatch(const CStopWatch&) = delete;
    CStopWatch& operator=(const CStopWatch&) = delete;

    // The program has cleaned up: a held telling may return (the system may then end the process).
    void Done();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace zel::platform
