#pragma once

#include <QString>

#include "catalog/game_db.h"
#include "device/result.h"
#include "words/dump_words.h"

namespace zorvi {

// "NEC - PC Engine - TurboGrafx 16 (2026.08.01)": a list's name with its version, when it has one.
QString list_label(const Verdict& verdict);

// The verdict in one line, as both programs show it:
//   "Verified: 1943 Kai (Japan) — NEC - PC Engine - TurboGrafx 16 (2026.08.01)"
//   "Matches Games Express CD Card (Japan) (Green Version) by size and CRC-32 alone (...) — system-cards.txt"
//   "Differs from 1943 Kai (Japan) — ...: same size and CRC-32, other SHA-1"
//   "Unknown: no entry of this size and CRC-32 in the game lists (...)"
// in the user's language where a translation is installed.
QString verdict_line(const Verdict& verdict);

// What a MAME software list adds about the image, in one line; empty when no such list holds it:
//   "Listed by MAME (pce: 1943kai): 1943 Kai, 1991, Naxat, serial NX91002"
QString verdict_details_line(const Verdict& verdict);

// How far a complete dump can be trusted: what the game lists say of it, unless the image checks
// point at a fault of the card or reader (a stuck data line, banks that do not switch), which the
// second reading cannot see. The window, the command line and the report all say it alike.
enum class DumpStanding { verified, crc_match, differs, suspect, unknown };
DumpStanding dump_standing(const Verdict& verdict, bool suspect);

// "verified", "crc-match", "differs", "suspect", "unknown": the report's verdict line.
const char* standing_name(DumpStanding standing);
// "Verified", "Matched by CRC-32 alone", "Differs from the game list", "Suspect dump", "Unknown".
Message standing_headline(DumpStanding standing);
// What the standing means and what to do next, in one or two sentences. `report_written`: the
// report beside the dump holds the checksums (the advice then points at it).
Message standing_advice(DumpStanding standing, const Verdict& verdict, SecondReading reading, bool report_written);

} // namespace zorvi
