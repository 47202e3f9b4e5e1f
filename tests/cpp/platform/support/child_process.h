#pragma once
// Drives a real separate process for the named-object tests: the scripted child program
// (lock/child/objects_child.cpp) started with posix_spawn, one command line in, one reply line
// out. The child inherits the environment, so it shares the test's private object namespace.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/support/line_reader.h"

extern char** environ;

namespace zel::test {

#ifndef ZEL_OBJECTS_CHILD
#error "ZEL_OBJECTS_CHILD must name the child program"
#endif
inline constexpr const char* kObjectsChildPath = ZEL_OBJECTS_CHILD;
inline constexpr int kReplyTimeoutMs = 10000;

class ChildProcess {
public:
    ChildProcess() {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        std::string path = kObjectsChildPath;
        char* argv[] = {path.data(), nullptr};
        const int rc = ::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        if (rc != 0) throw std::runtime_error("cannot start " + path);
    }

    ~ChildProcess() {
        if (m_pid > 0) Kill9();
        ::close(m_in);
        ::close(m_out);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Sends one command and returns its reply line ("<no reply>" when none came in time).
    std::string Ask(const std::string& command, int timeoutMs = kReplyTimeoutMs) {
        Send(command);
        return ReadLine(timeoutMs).value_or("<no reply>");
    }

    void Send(const std::string& command) {
        const std::string line = command + "\n";
        if (::write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            throw std::runtime_error("cannot write to the child");
        }
    }

    // The next reply line, or nothing when none came within timeoutMs.
    std::optional<std::string> ReadLine(int timeoutMs) { return ReadLineFrom(m_out, m_buffer, timeoutMs); }

    // Ends the child the hard way, as a crash or kill -9 would, and reaps it.
    void Kill9() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        Reap();
    }

    // Waits for the child to end by itself; returns its exit status (-1 when killed).
    int WaitForExit() {
        const int status = Reap();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t Pid() const { return m_pid; }

private:
    int Reap() {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return status;
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

}  // namespace zel::test
