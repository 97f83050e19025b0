#include "device/in_step_link.h"

#include <algorithm>

#include "device/result_codes.h"
#include "device/abstract_port.h"
#include "device/commands.h"

namespace zorvi {

namespace {

constexpr const char* slipping = "the reader's data kept slipping out of step; check the cable and the reader";
constexpr const char* unplugged =
    "the reader was unplugged: plug it in again and start the dump again";

} // namespace

bool InStepLink::exchange(const BlockSource& source, unsigned char* buffer, int length, int* received)
{
    *received = -1; // no data asked for yet
    if (source.select_bank) {
        // The reader answers a byte write with one byte; none, or more than one, and every later
        // answer would be read one byte off.
        if (!write_cart_byte(port_, source.select_address, 0)) {
            *received = 0; // no answer at all: as silent as an empty block
            return false;
        }
        if (port_->waiting_bytes() != 0)
            return false;
    }
    *received = read_cart_block(port_, source.address, buffer, length);
    return *received == length && port_->waiting_bytes() == 0;
}

int InStepLink::block_size() const
{
    return std::clamp(port_->long_read_size(), 1, AbstractPort::max_long_read);
}

bool InStepLink::count_retry()
{
    ++retries_;
    return retries_ <= retries_per_run;
}

int InStepLink::give_up()
{
    why_ = slipping;
    return result_failure;
}

int InStepLink::fetch(const BlockSource& source, unsigned char* buffer, int length)
{
    int silent_answers = 0;
    for (int attempt = 1;; ++attempt) {
        int received = 0;
        if (exchange(source, buffer, length, &received))
            return result_success;
        // Gone from the bus: no retry can help, and the user needs to know why.
        if (port_->reader_unplugged()) {
            why_ = unplugged;
            return result_failure;
        }
        // Nothing at all, twice running: the reader has stopped answering.
        silent_answers = received == 0 ? silent_answers + 1 : 0;
        if (silent_answers >= 2) {
            why_ = "the reader stopped answering";
            return result_timeout;
        }
        if (attempt >= attempts_per_block || !count_retry())
            return give_up();
        // The quiet wait is longer than a checkpoint's: the reader may still be sending the
        // rest of a late answer.
        if (port_->resync(checkpoint_quiet * 4) < 0) {
            why_ = "the reader would not fall quiet to start again in step";
            return result_failure;
        }
    }
}

InStepLink::Checkpoint InStepLink::checkpoint()
{
    const int dropped = port_->resync(checkpoint_quiet);
    if (dropped == 0)
        return Checkpoint::quiet;
    if (dropped < 0) {
        why_ = port_->reader_unplugged() ? unplugged : "the reader would not fall quiet";
        return Checkpoint::failed;
    }
    if (!count_retry()) {
        why_ = slipping;
        return Checkpoint::failed;
    }
    return Checkpoint::slipped;
}

int InStepLink::fetch_confirmed(const BlockSource& source, unsigned char* buffer, int length)
{
    for (int attempt = 1;; ++attempt) {
        if (const int result = fetch(source, buffer, length); result != result_success)
            return result;
        switch (checkpoint()) {
        case Checkpoint::quiet: return result_success;
        case Checkpoint::failed: return result_failure;
        case Checkpoint::slipped:
            if (attempt >= attempts_per_block)
                return give_up();
            break;
        }
    }
}

} // namespace zorvi
