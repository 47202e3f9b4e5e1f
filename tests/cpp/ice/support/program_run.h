#pragma once
// Runs one of our programs as a real separate process for the session tests: arguments, extra
// environment variables on top of the test's own, standard output and error collected in files.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zel::testing {

struct ProgramResult {
    int exitStatus = -1;  // -1 when it did not end by itself
    std::string out;
    std::string err;
};

class ProgramRun {
public:
    // Starts `path` with `args`; `environment` entries ("NAME=value") are added to the test's own.
    ProgramRun(const std::string& path, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {});
    ~ProgramRun();  // kills and reaps the program when Wait was not called
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits at most timeoutMs for the end (then kills it) and returns what it wrote.
    ProgramResult Wait(int timeoutMs = 60000);
    // Whether it has ended (without waiting).
    bool Ended();

private:
    pid_t m_pid = -1;
    int m_exitStatus = -1;  // once reaped
    std::string m_dir;
};

// Starts a program and waits for it.
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {}, int timeoutMs = 60000);

}  // namespace zel::testing
