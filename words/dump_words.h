#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "card/card_detect.h"
#include "device/result.h"

namespace zorvi {

// Whether the card was read a second time to compare, and how that went.
enum class SecondReading {
    not_needed, // the first reading is a verified image
    skipped,    // asked not to (--no-verify)
    passed,     // read again; every block agreed, some after re-reading
};

// "Second reading: done, 2 block(s) needed re-reading", as the window, the command line and the
// report say it.
Message second_reading_line(SecondReading reading, int reread_blocks);

// What became of a dump whose file name was taken: the same bytes were already there (`file`),
// or the other file stays and the dump went to `file`, the next free name. Empty when the name
// was free.
QString taken_name_line(bool already_there, const QString& file, const QString& taken_name);

// "The dump is incomplete; what was read is in PART" (a backup-RAM copy: "The copy is ..."),
// in the user's language.
QString incomplete_line(bool backup_ram, const QString& part_file);

// "PC Engine" or "TurboGrafx-16 (US)", untranslated: a Message's source.
const char* system_name(CardSystem system);

// The two sides of a size or system chosen against the card, in the user's language: the card,
// "384 KB PC Engine card" (no size when it could not be told), and what was chosen, "512 KB",
// "as a TurboGrafx-16 (US) card" or both (`chosen_size` 0 or no `chosen_system` where that side
// agrees).
QString card_reads_as(std::int32_t size, CardSystem system);
QString chosen_against_card(std::int32_t chosen_size, std::optional<CardSystem> chosen_system);

// "91.4 KiB/s  0:14 left": the speed over the job so far and the time left at that speed, in
// the user's language. Empty before a second has passed or a byte arrived (the first block's
// timing says more about the start than about the reader), or when more was done than planned.
QString speed_and_time_left(std::int64_t done, std::int64_t total, double seconds_elapsed);

// The command line's start of a dump into a folder (`read --into`), whose file is named only once
// the card's image is judged: "Reading 524288 bytes from the card into the folder DIR: ...".
Message into_folder_start_line(std::int32_t size, const QString& folder);

// The command line's word that Cart Info met a Tennokoe Bank, with the saves its backup RAM holds.
Message tennokoe_bank_line(int saves);

} // namespace zorvi
