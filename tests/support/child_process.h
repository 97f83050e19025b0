#pragma once

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace zorvi::testing {

struct ProgramResult {
    int exit_code = -1; // 128 + signal number when a signal ended it
    std::string out;
    std::string err;
};

// Runs a program to its end and collects what it printed. `env` entries ("NAME=value") are added
// to this process's environment.
ProgramResult run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

#ifndef _WIN32
// A program left running in the background (a reader model on a pseudo-terminal); killed when
// the object goes.
class BackgroundProgram {
public:
    explicit BackgroundProgram(const std::vector<std::string>& argv);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // The first line the program printed on stdout (waits up to `timeout_ms`); empty if none came.
    std::string first_line(int timeout_ms = 10000);
    bool running();
    void send_signal(int signal);
    // Waits until a signal sent to the program has been taken by it (none of `signal` is pending
    // any more), so that one sent next is a signal of its own rather than merged with it.
    bool wait_until_taken(int signal, int timeout_ms = 10000);
    // Waits for the program to end and returns its exit code (128 + signal when a signal ended
    // it); everything it printed on stdout is in output() afterwards.
    int wait_for_exit();
    const std::string& output() const { return buffered_; }

private:
    pid_t pid_ = -1;
    int out_fd_ = -1;
    std::string buffered_;
};

#endif

// The build folder's programs (on Windows in its bin/, NAME.exe).
std::string build_program(const std::string& name);

} // namespace zorvi::testing
