#include "cli/progress_meter.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "dump/job_progress.h"
#include "words/dump_words.h"

namespace zorvi::cli {

ProgressMeter::ProgressMeter(std::ostream& out, int readings_planned, Clock& clock)
    : out_(out), readings_planned_(readings_planned), clock_(clock), start_(clock.now())
{
}

std::string ProgressMeter::format(long done, long total, double seconds_elapsed)
{
    const double percent = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 0.0;
    std::string speed = speed_and_time_left(done, total, seconds_elapsed).toStdString();
    if (speed.empty())
        speed = "--- KiB/s  --:-- left";
    char line[160];
    std::snprintf(line, sizeof line, "%ld / %ld bytes  %3.0f%%  %s", done, total, percent, speed.c_str());
    return line;
}

void ProgressMeter::update(int reading, long done, long total)
{
    const JobProgress job = job_progress(reading, readings_planned_, done, total);
    // Redrawing for every block would flood a slow terminal; ten times a second is plenty.
    const auto now = clock_.now();
    if (drawn_ && done < total && now - last_draw_ < std::chrono::milliseconds(100))
        return;
    last_draw_ = now;
    drawn_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    out_ << '\r' << format(static_cast<long>(job.done), static_cast<long>(job.total), elapsed) << "\x1b[K"
         << std::flush;
}

void ProgressMeter::finish()
{
    if (drawn_)
        out_ << '\n' << std::flush;
    drawn_ = false;
}

} // namespace zorvi::cli
