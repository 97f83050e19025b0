#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

#include "device/clock.h"

namespace zorvi::cli {

// Draws one self-rewriting status line on a terminal: bytes, percent, speed and time left, all
// of the whole job (both readings when a second one is planned), as the window's bar shows them.
class ProgressMeter {
public:
    // `readings_planned`: 2 when a second reading may follow the first.
    ProgressMeter(std::ostream& out, int readings_planned, Clock& clock = system_clock());

    // Reading `reading` (1 or 2) has done `done` bytes of its `total`.
    void update(int reading, long done, long total);
    void finish(); // ends the line, if one was drawn; the job's clock runs on

    // The line for a state, without the carriage return (kept apart so it can be checked).
    static std::string format(long done, long total, double seconds_elapsed);

private:
    std::ostream& out_;
    int readings_planned_;
    Clock& clock_;
    Clock::TimePoint start_;
    Clock::TimePoint last_draw_{};
    bool drawn_ = false;
};

} // namespace zorvi::cli
