#include "card/device_query.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

#include "device/abstract_port.h"
#include "device/commands.h"
#include "device/in_step_link.h"
#include "device/result_codes.h"

namespace zorvi {

namespace {

constexpr int most_answers = 4;

bool same(const DeviceInfo& a, const DeviceInfo& b)
{
    return std::equal(std::begin(a.version), std::end(a.version), std::begin(b.version)) &&
           std::equal(std::begin(a.reply_bytes), std::end(a.reply_bytes), std::begin(b.reply_bytes));
}

} // namespace

int query_device_confirmed(AbstractPort* port, DeviceInfo* info)
{
    std::vector<DeviceInfo> answers;
    for (int attempt = 0; attempt < most_answers; ++attempt) {
        DeviceInfo answer;
        const int result = read_device_info(port, &answer);
        if (result != result_success)
            return result;
        // Bytes after the reply: the stream slipped, and this reply may be shifted with it.
        if (port->waiting_bytes() != 0) {
            if (port->resync(InStepLink::checkpoint_quiet * 4) < 0)
                return result_failure;
            continue;
        }
        if (std::any_of(answers.begin(), answers.end(), [&](const DeviceInfo& a) { return same(a, answer); })) {
            *info = answer;
            return result_success;
        }
        answers.push_back(answer);
    }
    return result_failure;
}

} // namespace zorvi
