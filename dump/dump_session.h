#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dump/dump_plan.h"
#include "catalog/game_db.h"
#include "catalog/image_hashes.h"
#include "device/commands.h"

namespace zorvi {

class AbstractPort;

// What a dump is asked to do.
struct DumpRequest {
    std::string file;             // NAME: written as NAME.part, renamed onto NAME when complete
    std::string into_folder;      // instead of `file`: named at the end, after the verdict
    bool replace_existing = false; // an existing NAME (and its report) may be replaced
    std::int32_t rom_size = 0;    // bytes; 0: the size detection finds
    SystemChoice system = SystemChoice::automatic;
    bool verify = true;           // read a second time when the verdict is not "verified"
    bool write_report = true;     // NAME.txt beside the dump
    std::string reader_address;   // for the report
    std::string program;          // the program's name and version, for the report
};

// What detection found on the card.
struct DumpDetected {
    bool present = false;
    std::int32_t size = 0;  // 0: could not tell
    std::string layout;     // "linear", "split-384k", "split-768k", "bank-switched"
    std::string system;     // "pce", "tg16"
    bool system_certain = false;
};

// The detection in the words of the report and the JSON output.
DumpDetected describe_detected(const CardDetection& detection);

enum class DumpPhase { reading, verifying };
struct DumpOutcome;

// What a session tells while it runs, on the thread that runs it. Either may be empty.
struct DumpSessionCallbacks {
    // Once the card is known and the part file exists, before the first block: the outcome so
    // far holds the size, the detection, the notes and the part file's path.
    std::function<void(const DumpOutcome& so_far)> started;
    // Bytes done of the phase's total.
    std::function<void(DumpPhase phase, std::int32_t done, std::int32_t total)> progress;
};

struct DumpOutcome {
    int result = 0;                 // a result code: 1 complete, 15 cancelled, else a failure
    std::string reason;             // for a failure: what went wrong, in words (may be empty)
    std::vector<std::string> notes; // worth saying even after a success: first those known before
                                    // the first block (detection's warnings), then the rest
    std::size_t notes_at_start = 0;
    // What an image no game list vouches for looks like where a fault the second reading cannot
    // see would show (a stuck data bit, a dead bank, a size that mirrors): also among the notes.
    std::vector<std::string> warnings;
    bool complete() const;

    std::string file;               // the finished dump (complete only)
    std::string part_file;          // the part file: while running, and what a failed or cancelled
                                    // dump left behind ("" for none)
    std::string report_file;        // the report written beside the dump ("" for none)

    bool firmware_known = false;
    DeviceInfo device;
    DumpDetected detected;
    std::int32_t size = 0;          // the image's size in bytes
    std::string header_title;       // the title table's name for the card ("" when not listed)

    bool hashed = false;            // hashes and verdict describe the file (complete dumps)
    ImageHashes hashes;
    Verdict verdict;
    enum class Verification { not_needed, skipped, passed } verification = Verification::not_needed;
    int reread_blocks = 0;          // blocks that differed between the two readings
    int retries = 0;                // exchanges done again to keep the stream in step
    double seconds = 0;             // from the start to the renamed file
};

// The name the list gives a verified image, else the header title, else unknown-CRC32.pce.
std::string dump_file_name(const DumpOutcome& outcome);
// A name from a game list or a card header made fit for a file name: no folder separators or
// control characters, no leading dot.
std::string safe_file_name(std::string name);
// NAME with its suffix replaced by ".txt".
std::string report_path_for(const std::string& dump_path);

// The one dump operation of both programs: reader firmware, detection, the image into NAME.part
// (hashed block by block as it comes), the verdict, a second reading where the verdict is not
// "verified" (blocks that differ are read until two readings agree), the rename onto NAME and
// the report. `port` is open on entry; the port and every file are closed on every path. A
// dump that fails before its first block leaves no file; a later failure or a cancel leaves
// NAME.part and says so in `part_file`. `cancel` is looked at after each block.
DumpOutcome run_dump_session(AbstractPort* port, const DumpRequest& request, const GameDatabase& database,
                             const DumpSessionCallbacks& callbacks, const std::atomic_bool& cancel);

} // namespace zorvi
