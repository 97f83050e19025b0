#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "card/cart_db.h"
#include "dump/dump_plan.h"
#include "words/dump_words.h"
#include "words/failure_words.h"
#include "catalog/game_db.h"
#include "catalog/image_hashes.h"
#include "device/commands.h"

namespace zorvi {

class USBPortWin;

// What a dump does when a size or system chosen by hand disagrees with what the card shows.
enum class ConflictPolicy {
    dump_as_chosen, // dump as chosen, with a warning line
    refuse,         // fail before the first block, saying both
    ask,            // ask through DumpSessionCallbacks::resolve_conflict
};
enum class ConflictAnswer { as_chosen, as_detected, cancel };

// What a dump is asked to do.
struct DumpRequest {
    std::string file;                  // NAME: written as NAME.part, renamed onto NAME when complete
    std::string into_folder;           // instead of `file`: named at the end, after the verdict
    bool replace_existing = false;     // an existing NAME (and its report) may be replaced
    bool keep_both_when_taken = false; // `file` was proposed by the program: when it is taken, the
                                       // dump is kept beside it (as with `into_folder`), not refused
    std::int32_t rom_size = 0;         // bytes; 0: the size detection finds
    SystemChoice system = SystemChoice::automatic;
    ConflictPolicy on_conflict = ConflictPolicy::dump_as_chosen;
    bool verify = true;         // read a second time when the verdict is not "verified"
    bool write_report = true;   // NAME.txt beside the dump
    std::string reader_address; // for the report
    std::string program;        // the program's name and version, for the report
    std::string shelf;          // the shelf a complete dump is recorded on ("" for none)
};

// What detection found on the card.
struct DumpDetected {
    bool present = false;
    std::int32_t size = 0; // 0: could not tell
    std::string layout;    // "linear", "split-384k", "split-768k", "bank-switched"
    std::string system;    // "pce", "tg16"
    bool system_certain = false;
    bool stable = false; // the first block read the same twice
    bool known = false;  // detection looked at the card to the end (the rest means something)
};

// The detection in the words of the report and the JSON output.
DumpDetected describe_detected(const CardDetection& detection);

enum class DumpPhase { reading, verifying };
struct DumpOutcome;

// What a session tells while it runs, on the thread that runs it. Either may be empty.
struct DumpSessionCallbacks {
    // Once the card is known (its fingerprint among what the outcome holds so far), before
    // `started`: false ends the dump as canceled before any block is read, leaving no file.
    std::function<bool(const DumpOutcome& so_far)> go_ahead;
    // Once the card is known and the part file exists, before the first block: the outcome so
    // far holds the size, the detection, the notes and the part file's path.
    std::function<void(const DumpOutcome& so_far)> started;
    // Bytes done of the phase's total.
    std::function<void(DumpPhase phase, std::int32_t done, std::int32_t total)> progress;
    // With ConflictPolicy::ask: the card contradicts the hand choice; asked after detection,
    // before any file exists. Missing, it counts as cancel.
    std::function<ConflictAnswer(const ChoiceConflict& conflict)> resolve_conflict;
};

struct DumpOutcome {
    Result result;              // success: complete; else why not, in words
    std::vector<Message> notes; // worth saying even after a success: first those known before
                                // the first block (detection's warnings), then the rest
    std::size_t notes_at_start = 0;
    // What an image no game list vouches for looks like where a fault the second reading cannot
    // see would show (a stuck data bit, a dead bank, a size that mirrors): also among the notes.
    std::vector<Message> warnings;
    // Complete, but the image checks point at a fault of the card or reader that reads the same
    // every time (a stuck data bit, a size its bytes contradict): the file is most likely wrong.
    bool suspect = false;
    bool complete() const;

    std::string file;        // the finished dump (complete only)
    std::string part_file;   // the part file: while running, and what a failed or cancelled
                             // dump left behind ("" for none)
    std::string report_file; // the report written beside the dump ("" for none)
    // The name the dump was meant to have was taken by another file: with the same bytes the dump
    // is `already_there` (`file` is that file, nothing new was written); with other bytes the old
    // file stays and the new dump is `file`, the next free name ("NAME (2).pce").
    bool already_there = false;
    std::string taken_name;                 // the name that was taken ("" when it was free)
    std::optional<ChoiceConflict> conflict; // a hand choice the card contradicted
    // What stopped a file being made or written, as the system's error number (errno), found by
    // looking at the folder afterwards: a full disk, no write access, a missing folder, a
    // read-only disk (0: nothing found).
    int file_error = 0;
    bool reader_unplugged = false;      // the reader left the bus while the dump ran
    std::uint32_t card_fingerprint = 0; // CRC-32 of the card's first block as read: the same card
                                        // again has the same one

    bool firmware_known = false;
    DeviceInfo device;
    DumpDetected detected;
    std::int32_t size = 0;          // the image's size in bytes
    std::string header_title;       // the title table's name for the card ("" when not listed)
    std::optional<CartInfo> header; // the title table's row for the card's header, when it lists it

    bool hashed = false; // hashes and verdict describe the file (complete dumps)
    ImageHashes hashes;
    Verdict verdict;
    using Verification = SecondReading;
    Verification verification = Verification::not_needed;
    int reread_blocks = 0; // blocks that differed between the two readings
    int retries = 0;       // exchanges done again to keep the stream in step
    double seconds = 0;    // from the start to the renamed file
};

// What kind of trouble ended the dump, for the next step the front ends suggest.
FailureKind failure_kind(const DumpOutcome& outcome);
// What to do next after a dump that did not complete (empty after one that did): next_step of
// its kind, naming the part file and its size when a full disk ended it.
QString next_step_after(const DumpOutcome& outcome);
// The outcome's reason, or the outcome's general one when the dump gave none.
Message failure_reason(const DumpOutcome& outcome);

// The one dump operation of both programs: reader firmware, detection, the image into NAME.part
// (hashed block by block as it comes), the verdict, a second reading where the verdict is not
// "verified" (blocks that differ are read until two readings agree), the rename onto NAME and
// the report. `port` is open and is left open (usb_port_win.h); every file is closed on every path. A
// dump that fails before its first block leaves no file; a later failure or a cancel leaves
// NAME.part and says so in `part_file`. `cancel` is looked at after each block. A complete dump
// is recorded on the request's shelf; a shelf that can't take it adds a note and fails nothing.
DumpOutcome run_dump_session(USBPortWin* port, const DumpRequest& request, const GameDatabase& database,
                             const DumpSessionCallbacks& callbacks, const std::atomic_bool& cancel);

} // namespace zorvi
