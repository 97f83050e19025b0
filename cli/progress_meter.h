#pragma once

#include <chrono>
#include <iosfwd>

namespace zorvi::cli {

// Draws one self-rewriting status line on a terminal: bytes, percent, speed and time left.
class ProgressMeter {
public:
    explicit ProgressMeter(std::ostream& out);

    void update(long done, long total);
    void finish(); // ends the line, if one was drawn

    // The line for a state, without the carriage return (kept apart so it can be checked).
    static std::string format(long done, long total, double seconds_elapsed);

private:
    std::ostream& out_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_draw_{};
    bool drawn_ = false;
};

} // namespace zorvi::cli
