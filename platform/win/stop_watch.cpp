#include "platform/stop_watch.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace zel::platform {

struct CStopWatch::Impl {
    std::function<void()> stop;
    std::once_flag told;
    HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE windowReady = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
    DWORD windowThreadId = 0;
    std::thread windowThread;

    void Tell() {
        std::call_once(told, [this] { stop(); });
    }
    // Tells, then holds the caller (a handler the system ends the process after) until the
    // program has cleaned up.
    void TellAndWait() {
        Tell();
        ::WaitForSingleObject(done, static_cast<DWORD>(std::chrono::milliseconds(kMaxCleanUp).count()));
    }
};

namespace {

// The one watch of the process: the console's handler has no argument of its own.
std::atomic<CStopWatch::Impl*> g_watch{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event) {
    CStopWatch::Impl* watch = g_watch.load();
    if (watch == nullptr) return FALSE;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            watch->Tell();
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The process ends when this returns (for these, after a few seconds at most anyway).
            watch->TellAndWait();
            return TRUE;
        default:
            return FALSE;
    }
}

constexpr const wchar_t* kWindowClass = L"ZelSegViewStopWatch";

// A hidden window: a program that uses the system's windowing library hears of the end of the
// session only through a window, and "taskkill" without /F asks a program to end by closing its
// windows.
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CStopWatch::Impl* watch = g_watch.load();
    switch (message) {
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != 0 && watch != nullptr) watch->TellAndWait();
            return 0;
        case WM_CLOSE:
            if (watch != nullptr) watch->Tell();
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

CStopWatch::CStopWatch(std::function<void()> stop) : m_impl(std::make_unique<Impl>()) {
    m_impl->stop = std::move(stop);
    g_watch = m_impl.get();
    ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
    m_impl->windowThread = std::thread([impl = m_impl.get()] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &WindowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        ::RegisterClassW(&windowClass);
        impl->windowThreadId = ::GetCurrentThreadId();
        impl->window = ::CreateWindowExW(0, kWindowClass, L"ZelTool - SegView", 0, 0, 0, 0, 0, nullptr, nullptr,
                                         windowClass.hInstance, nullptr);
        ::SetEvent(impl->windowReady);
        MSG message;
        while (impl->window != nullptr && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        // A window goes on the thread that made it.
        if (impl->window != nullptr) ::DestroyWindow(impl->window);
    });
    ::WaitForSingleObject(m_impl->windowReady, INFINITE);
}

CStopWatch::~CStopWatch() {
    ::SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
    ::PostThreadMessageW(m_impl->windowThreadId, WM_QUIT, 0, 0);
    m_impl->windowThread.join();
    g_watch = nullptr;
    ::CloseHandle(m_impl->done);
    ::CloseHandle(m_impl->windowReady);
}

void CStopWatch::Done() { ::SetEvent(m_impl->done); }

}  // namespace zel::platform
