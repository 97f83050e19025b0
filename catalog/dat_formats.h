#pragma once

#include <string>
#include <vector>

#include <QByteArray>

#include "catalog/game_db.h"

namespace zorvi {

// One list file as read: its header, the entries that were whole, and what was wrong ("LINE:
// problem", the caller adds the file). `rejected` when the file's structure is broken, in which
// case no entry of it is kept.
struct ParsedList {
    GameList list;
    std::vector<GameEntry> entries;
    std::vector<std::string> problems;
    bool rejected = false;
};

// The fields of one ROM as a list writes them, before they are checked.
struct RomFields {
    std::string game_name, rom_name, size, crc, md5, sha1, sha256, status;
    long long line = 0;
};

// Checks and converts one ROM's fields. Appends a problem and returns false for an entry that
// can't be used (no size or CRC-32, or a value that isn't one); a "nodump" entry is dropped quietly.
bool make_entry(const RomFields& fields, GameEntry* entry, std::vector<std::string>* problems);

// clrmamepro text: `clrmamepro ( name ".." version ".." ) game ( name ".." rom ( name .. size ..
// crc .. md5 .. sha1 .. ) )`.
ParsedList parse_clrmamepro(const QByteArray& text);
// Logiqx XML: `<datafile><header><name>..</name><version>..</version></header><game name=".."><rom
// name=".." size=".." crc=".." md5=".." sha1=".."/></game></datafile>`.
ParsedList parse_logiqx(const QByteArray& text);
// A CRC-only list: one "XXXXXXXX<blank>name" a line, '#' starts a comment line.
ParsedList parse_crc_list(const QByteArray& text);

} // namespace zorvi
