#pragma once

#include <functional>

#include <QString>

#include "catalog/game_db.h"

namespace zorvi {

// Turns one of the program's own text templates into the words shown. The window passes a
// function that translates in context "Gui"; by default the English text is used as it is.
using TranslateText = std::function<QString(const char* text)>;

// "NEC - PC Engine - TurboGrafx 16 (2026.08.01)": a list's name with its version, when it has one.
QString list_label(const Verdict& verdict);

// The verdict in one line, as both programs show it:
//   "Verified: 1943 Kai (Japan) — NEC - PC Engine - TurboGrafx 16 (2026.08.01)"
//   "Verified by CRC-32 alone (the list gives no size or SHA-1): ... — system-cards.txt"
//   "Differs from 1943 Kai (Japan) — ...: same size and CRC-32, other SHA-1"
//   "Unknown: no entry of this size and CRC-32 in the game lists (...)"
QString verdict_line(const Verdict& verdict, const TranslateText& translate = {});

// What a MAME software list adds about the image, in one line; empty when no such list holds it:
//   "Listed by MAME (pce: 1943kai): 1943 Kai, 1991, Naxat, serial NX91002"
QString verdict_details_line(const Verdict& verdict, const TranslateText& translate = {});

} // namespace zorvi
