#pragma once

#include <QString>

#include "catalog/game_db.h"

namespace zorvi {

// "NEC - PC Engine - TurboGrafx 16 (2026.08.01)": a list's name with its version, when it has one.
QString list_label(const Verdict& verdict);

// The verdict in one line, as both programs show it:
//   "Verified: 1943 Kai (Japan) — NEC - PC Engine - TurboGrafx 16 (2026.08.01)"
//   "Verified by CRC-32 alone (the list gives no size or SHA-1): ... — system-cards.txt"
//   "Differs from 1943 Kai (Japan) — ...: same size and CRC-32, other SHA-1"
//   "Unknown: no entry of this size and CRC-32 in the game lists (...)"
// in the user's language where a translation is installed.
QString verdict_line(const Verdict& verdict);

// What a MAME software list adds about the image, in one line; empty when no such list holds it:
//   "Listed by MAME (pce: 1943kai): 1943 Kai, 1991, Naxat, serial NX91002"
QString verdict_details_line(const Verdict& verdict);

} // namespace zorvi
