#pragma once

#include <cstdint>

namespace zorvi {

// How far the whole job is, from how far one reading is: with a second reading planned the first
// reading is the job's first half and the second its second half, so the time left is always the
// job's (a verified image needs no second reading, and the job then ends at its half-way mark).
// Both front ends draw their progress from it.
struct JobProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;
};

// `reading`: 1 or 2; `readings_planned`: 1, or 2 when a second reading may follow the first.
inline JobProgress job_progress(int reading, int readings_planned, std::int64_t done, std::int64_t total)
{
    return {total * (reading - 1) + done, total * readings_planned};
}

} // namespace zorvi
