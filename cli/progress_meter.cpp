#include "cli/progress_meter.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace zorvi::cli {

ProgressMeter::ProgressMeter(std::ostream& out) : out_(out), start_(std::chrono::steady_clock::now()) {}

std::string ProgressMeter::format(long done, long total, double seconds_elapsed)
{
    const double percent = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 0.0;
    // A speed taken over less than a second of data says more about the first block's timing
    // than about the reader: none is shown before then.
    const bool speed_known = seconds_elapsed >= 1.0 && done > 0;
    const double kib_per_second = speed_known ? static_cast<double>(done) / 1024.0 / seconds_elapsed : 0.0;
    char left[32] = "--:--";
    char speed[32] = "--- KiB/s";
    if (speed_known)
        std::snprintf(speed, sizeof speed, "%.1f KiB/s", kib_per_second);
    if (speed_known && total >= done) {
        const long seconds_left = static_cast<long>(static_cast<double>(total - done) / 1024.0 / kib_per_second + 0.5);
        std::snprintf(left, sizeof left, "%ld:%02ld", seconds_left / 60, seconds_left % 60);
    }
    char line[160];
    std::snprintf(line, sizeof line, "%ld / %ld bytes  %3.0f%%  %s  %s left", done, total, percent, speed, left);
    return line;
}

void ProgressMeter::update(long done, long total)
{
    // Redrawing for every block would flood a slow terminal; ten times a second is plenty.
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && done < total && now - last_draw_ < std::chrono::milliseconds(100))
        return;
    last_draw_ = now;
    drawn_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    out_ << '\r' << format(done, total, elapsed) << "\x1b[K" << std::flush;
}

void ProgressMeter::finish()
{
    if (drawn_)
        out_ << '\n' << std::flush;
    drawn_ = false;
}

} // namespace zorvi::cli
