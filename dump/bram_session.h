#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include "card/bram_image.h"
#include "card/cart_info_command.h"
#include "device/result.h"

namespace zorvi {

class USBPortWin;

// The Tennokoe Bank's battery RAM, through the reader: reading it, listing its saves, writing
// banks back. The RAM is locked at power-up and opened by a sequence of byte writes whose values
// may reach the card bit-reversed (they cross the same data lines as read bytes), so the session
// tries the sequence both ways and keeps the one after which the RAM shows. Every way out locks
// the RAM again, as far as the reader still answers.
enum class BramAction { list, read, write };

struct BramRequest {
    BramAction action = BramAction::list;
    int bank = 0;                    // 1-4: that bank's 2 KB; 0: all 8 KB
    std::string file;                // read: written as FILE.part, renamed onto FILE when complete
    bool replace_existing = false;   // read: an existing FILE may be replaced
    std::vector<std::uint8_t> image; // write: 2 KB for one bank, 8 KB for all four
    bool force = false;              // write: also an image that is no sound backup-RAM image
    std::string backup_folder;       // write: where the backup of the whole RAM goes
};

enum class BramPhase { reading, writing };

struct BramCallbacks {
    // Bytes done of the phase's total, on the thread that runs the session.
    std::function<void(BramPhase phase, int done, int total)> progress;
};

struct BramOutcome {
    Result result;              // success: done; else what went wrong and what to do next
    std::vector<Message> notes; // worth saying whatever the result
    bool complete() const;

    bool tennokoe = false;         // the RAM opened: the card is a Tennokoe Bank
    bool reversed_writes = false;  // the values that opened it were sent bit-reversed
    std::vector<std::uint8_t> ram; // the whole 8 KB as read (before any write)
    std::vector<BramBank> banks;   // `ram` read as four bank images

    std::string file;        // read: the file written
    std::string part_file;   // read: what a failed or cancelled read left behind
    std::string backup_file; // write: the whole RAM as it was before the write

    int bytes_to_write = 0; // write: bytes that differed from the image
    int bytes_written = 0;  // write: bytes written and read back right
    int bytes_retried = 0;  // write: bytes that took only when written again
    int retries = 0;        // exchanges done again to keep the stream in step
    // Whether the RAM is locked again at the end.
    enum class Lock { never_opened, locked, unconfirmed, failed } lock = Lock::never_opened;
    double seconds = 0;
};

// What is wrong with an image for writing, one line each; empty when it may be written as is.
// A bank image must be sound. An image of all four banks may hold unformatted banks (no "HUBM"
// header) beside sound ones, as most cards do; it is refused when no bank is sound, or when a
// bank with the header is damaged (its list or a checksum). `bank` as in BramRequest.
std::vector<Message> bram_image_problems(const std::vector<std::uint8_t>& image, int bank);

// $XDG_DATA_HOME/zorvi-dumper/backups (~/.local/share/zorvi-dumper/backups when unset).
std::string default_bram_backup_folder();

// The one operation of both programs. `port` is open on entry and left open (usb_port_win.h);
// every file is closed on every path. A write first reads the whole RAM into a timestamped backup file, then writes only the
// bytes that differ, reads each back (a byte that does not take is written up to three times
// more) and fails naming the backup when one never takes. `cancel` is looked at between steps.
BramOutcome run_bram_session(USBPortWin* port, const BramRequest& request, const BramCallbacks& callbacks,
                             const std::atomic_bool& cancel);

// After Cart Info: where it saw locked battery RAM where the ROM would mirror, the backup RAM's
// listing (only unlocking it tells a Tennokoe Bank; the session locks it again on every way out).
// Nothing where Cart Info saw no such RAM or failed. `port` is open and is left open.
std::optional<BramOutcome> look_for_tennokoe_bank(USBPortWin* port, const CartInfoReport& report);

// The saves a complete listing of a Tennokoe Bank holds over its four banks; -1 for a listing
// that is none (another card, or it failed).
int tennokoe_saves(const BramOutcome& listing);

} // namespace zorvi
