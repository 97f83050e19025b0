#include "device/in_step_link.h"

#include <algorithm>

#include "device/usb_port_win.h"
#include "device/commands.h"

namespace zorvi {

namespace {

Result kept_slipping()
{
    return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The data from the reader kept arriving garbled: check "
                                                                "the cable (another USB port, no hub) and read again."),
                                     {}});
}

Result would_not_fall_quiet()
{
    return failed(Outcome::failure,
                  {QT_TRANSLATE_NOOP("Zorvi", "The reader was unplugged or kept sending: check its "
                                              "cable, unplug it and plug it in again, then read again."),
                   {}});
}

Result reader_unplugged()
{
    return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The reader was unplugged: plug it in again and "
                                                                "start the dump again."),
                                     {}});
}

} // namespace

// A select can be answered and still not switch the bank: a contact that fails for a moment
// keeps the bank that was mapped, and every block of the bank would then be another bank's bytes,
// read the same way twice over if the next pass's select fails the same way. So the select is
// written again until two selects in a row show the same bytes in the bank window: whichever of
// them took, the bank asked for is the one mapped after the second.
bool InStepLink::select_bank(const BlockSource& source, int* received)
{
    selected_bank_.reset();
    unsigned char seen[bank_check_length];
    unsigned char window[bank_check_length];
    for (int select = 1; select <= selects_per_bank; ++select) {
        // The reader answers a byte write with one byte; none, or more than one, and every later
        // answer would be read one byte off.
        if (!write_cart_byte(port_, source.select_address, 0)) {
            *received = 0; // no answer at all: as silent as an empty block
            return false;
        }
        if (!port_->in_step())
            return false;
        *received = read_cart_block(port_, source.bank_window, window, bank_check_length);
        if (*received != bank_check_length || !port_->in_step())
            return false;
        if (select > 1 && std::equal(window, window + bank_check_length, seen)) {
            selected_bank_ = source.select_address;
            return true;
        }
        std::copy(window, window + bank_check_length, seen);
    }
    // The window changed under every select: a bus that does not hold still, handled as any
    // other trouble on the link.
    *received = -1;
    return false;
}

bool InStepLink::exchange(const BlockSource& source, unsigned char* buffer, int length, int* received)
{
    *received = -1; // no data asked for yet
    if (needs_select(source) && !select_bank(source, received))
        return false;
    *received = read_cart_block(port_, source.address, buffer, length);
    if (*received != length || !port_->in_step())
        return false;
    ++answers_since_retry_;
    return true;
}

int InStepLink::block_size() const
{
    return std::clamp(port_->long_read_size(), 1, USBPortWin::max_long_read);
}

bool InStepLink::count_retry()
{
    ++retries_;
    answers_since_retry_ = 0;
    const Clock::TimePoint now = port_->clock().now();
    if (!trouble_since_)
        trouble_since_ = now;
    return now - *trouble_since_ < trouble_limit;
}

Result InStepLink::give_up()
{
    return kept_slipping();
}

Result InStepLink::fetch(const BlockSource& source, unsigned char* buffer, int length)
{
    int silent_answers = 0;
    for (;;) {
        int received = 0;
        if (exchange(source, buffer, length, &received))
            return success();
        if (port_->canceled())
            return failed(Outcome::canceled);
        // Gone from the bus: no retry can help, and the user needs to know why.
        if (port_->reader_unplugged())
            return reader_unplugged();
        // Nothing at all, twice running: the reader has stopped answering.
        silent_answers = received == 0 ? silent_answers + 1 : 0;
        if (silent_answers >= 2)
            return failed(Outcome::timeout, {QT_TRANSLATE_NOOP("Zorvi", "The reader stopped answering: check that "
                                                                        "it is still plugged in, unplug it and plug "
                                                                        "it in again, then read again."),
                                             {}});
        if (!count_retry())
            return give_up();
        // The select that came before may have been lost in the same trouble.
        selected_bank_.reset();
        // The quiet wait is longer than a checkpoint's: the reader may still be sending the
        // rest of a late answer.
        if (const Transfer quiet = port_->resync(checkpoint_quiet * 4); !quiet.ok())
            return quiet.result.outcome == Outcome::canceled ? quiet.result : would_not_fall_quiet();
    }
}

InStepLink::Checkpoint InStepLink::checkpoint()
{
    const Transfer dropped = port_->resync(checkpoint_quiet);
    if (dropped.ok() && dropped.count == 0) {
        // Good data got through: trouble from here on is new trouble.
        if (answers_since_retry_ > 0)
            trouble_since_.reset();
        return Checkpoint::quiet;
    }
    if (!dropped.ok()) {
        checkpoint_failure_ =
            dropped.result.outcome == Outcome::canceled ? dropped.result
            : port_->reader_unplugged()
                ? reader_unplugged()
                : failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The reader kept sending: check its cable, "
                                                                       "unplug it and plug it in again, then read "
                                                                       "again."),
                                            {}});
        return Checkpoint::failed;
    }
    // A slip may have hidden a select's answer: the run is read again after selecting anew.
    selected_bank_.reset();
    if (!count_retry()) {
        checkpoint_failure_ = kept_slipping();
        return Checkpoint::failed;
    }
    return Checkpoint::slipped;
}

Result InStepLink::fetch_confirmed(const BlockSource& source, unsigned char* buffer, int length)
{
    // A slip counts as a retry: the checkpoint fails once the trouble has gone on too long.
    for (;;) {
        if (Result result = fetch(source, buffer, length); !result.ok())
            return result;
        switch (checkpoint()) {
        case Checkpoint::quiet: return success();
        case Checkpoint::failed: return checkpoint_failure_;
        case Checkpoint::slipped: break;
        }
    }
}

} // namespace zorvi
