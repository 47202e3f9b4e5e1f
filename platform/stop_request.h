#pragma once
// A program's stop request from the outside: SIGINT, SIGTERM or SIGHUP on Linux, Ctrl+C, Ctrl+Break or
// the console closing on Windows. Once caught, a request no longer ends the process at once: it
// is noted, and a pause in progress ends early, so the program finishes its step and cleans up
// (restores the target, closes the adapter) before it exits.

namespace zel::platform {

// From now on stop requests are noted instead of ending the process. On Linux a reader that went
// away (SIGPIPE) then shows as a failed write instead of ending the process too.
void CatchStopRequests();

// Whether a stop request came since CatchStopRequests.
bool StopRequested();

// Sleeps `ms` milliseconds, or less when a stop request comes (or came).
void PauseUnlessStopped(unsigned ms);

}  // namespace zel::platform
