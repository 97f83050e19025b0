/*
 * Asks the reader for its device information up to four times and accepts an answer only when it
 * matches, in version and reply bytes, an answer already received. A reply followed by leftover
 * bytes is dropped after the port is brought back into step, and it still uses up one attempt. A
 * failed read returns that read's own result at once. A failed resync, or four attempts without a
 * match, returns the disagreement failure.
 */
#include "card/device_query.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

#include "device/usb_port_win.h"
#include "device/commands.h"
#include "device/in_step_link.h"

namespace zorvi {

namespace {

// Counts every read, including those dropped after a resync, so at most three answers are ever
// kept for comparison.
constexpr int most_answers = 4;

Result answers_disagree()
{
    return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The reader's answers to its device query kept "
                                                                "changing: check the cable, unplug the reader and "
                                                                "plug it in again."),
                                     {}});
}

// Only version and reply_bytes are compared, each over its whole array; any other DeviceInfo field
// does not decide agreement.
bool same(const DeviceInfo& a, const DeviceInfo& b)
{
    return std::equal(std::begin(a.version), std::end(a.version), std::begin(b.version)) &&
           std::equal(std::begin(a.reply_bytes), std::end(a.reply_bytes), std::begin(b.reply_bytes));
}

} // namespace

Result query_device_confirmed(USBPortWin* port, DeviceInfo* info)
{
    std::vector<DeviceInfo> answers;
    for (int attempt = 0; attempt < most_answers; ++attempt) {
        DeviceInfo answer;
        if (Result result = read_device_info(port, &answer); !result.ok())
            return result;
        // Bytes after the reply: the stream slipped, and this reply may be shifted with it.
        if (!port->in_step()) {
            // Waits four times the quiet checkpoint for the line to settle; if it cannot be
            // brought back into step, no later answer can be trusted either.
            if (!port->resync(InStepLink::checkpoint_quiet * 4).ok())
                return answers_disagree();
            continue;
        }
        // Any earlier answer can confirm, not just the last one: for answers A, B, A, the third
        // confirms the first.
        if (std::any_of(answers.begin(), answers.end(), [&](const DeviceInfo& a) { return same(a, answer); })) {
            *info = answer;
            return success();
        }
        answers.push_back(answer);
    }
    // Reached after four attempts with no match, for example four different answers or answers
    // lost to resyncs.
    return answers_disagree();
}

} // namespace zorvi
