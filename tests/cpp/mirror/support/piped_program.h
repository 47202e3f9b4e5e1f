#pragma once
// One of our programs as a separate process whose standard output and error a test reads line by
// line while it runs, and signals (zelctl lcd --watch). Killed and reaped when the test ends.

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

namespace zel::testing {

class PipedProgram {
public:
    PipedProgram(const std::string& path, std::vector<std::string> args) {
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        args.insert(args.begin(), path);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
        if (rc != 0) {
            m_pid = -1;
            throw std::runtime_error("cannot start " + path);
        }
    }
    ~PipedProgram() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Reap();
        }
        ::close(m_out);
        ::close(m_err);
    }
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    // The next line of standard output, or nothing within timeoutMs (or at its end).
    std::optional<std::string> OutLine(int timeoutMs = 10000) { return test::ReadLineFrom(m_out, m_outBuffer, timeoutMs); }
    // The next line of standard error, likewise.
    std::optional<std::string> ErrLine(int timeoutMs = 10000) { return test::ReadLineFrom(m_err, m_errBuffer, timeoutMs); }

    void Signal(int signal) { ::kill(m_pid, signal); }

    // Waits at most timeoutMs for the end (then kills it); the exit status, -1 when killed.
    int Wait(int timeoutMs = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        ::kill(m_pid, SIGKILL);
        Reap();
        return -1;
    }

private:
    void Reap() {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_outBuffer;
    std::string m_errBuffer;
};

}  // namespace zel::testing
