/*
 * Runs a program as a child process with its standard output and error sent to two files in a
 * fresh temporary folder. Ended polls the child without blocking and records its exit status once
 * reaped. Wait repeats that poll every 5 ms until the child ends or the deadline passes, kills it
 * on time-out, then reads both files. The destructor kills and reaps a child still running and
 * removes the folder. RunProgram does construction and Wait in one call.
 */
#include "ice/support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The test's own environment, copied into each child's before the extra entries.
extern char** environ;

namespace zel::testing {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

ProgramRun::ProgramRun(const std::string& path, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment) {
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array rather than a
    // literal.
    char pattern[] = "/tmp/zel-program-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_dir = pattern;
    std::vector<std::string> argStorage{path};
    argStorage.insert(argStorage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The argv pointers point into argStorage, which must stay alive until posix_spawn returns;
    // argv[0] is the path itself.
    for (std::string& arg : argStorage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStorage;
    for (char** entry = environ; *entry != nullptr; ++entry) envStorage.emplace_back(*entry);
    // Extra entries come after the inherited ones, so a name already set in the test appears
    // twice.
    envStorage.insert(envStorage.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : envStorage) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (m_dir + "/out").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (m_dir + "/err").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int rc = ::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + path);
    }
}

ProgramRun::~ProgramRun() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

bool ProgramRun::Ended() {
    int status = 0;
    if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        // A child ended by a signal gets -1, the same as one that never ended by itself.
        m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return m_pid <= 0;
}

ProgramResult ProgramRun::Wait(int timeoutMs) {
    ProgramResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Ended()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            // After a time-out kill m_exitStatus stays -1, which is what Wait reports.
            m_pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.exitStatus = m_exitStatus;
    // The files are read only after the child is reaped, so they hold everything it wrote.
    result.out = ReadFile(m_dir + "/out");
    result.err = ReadFile(m_dir + "/err");
    return result;
}

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, int timeoutMs) {
    ProgramRun run(path, args, environment);
    return run.Wait(timeoutMs);
}

}  // namespace zel::testing
