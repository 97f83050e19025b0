#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/game_db.h"
#include "dump/shelf.h"

namespace zorvi {

// What the shelf's records say when put beside the game lists: what each list still lacks, and
// the shelf as a game list of its own.

// One game of a list, as `missing` and the window name it.
struct ListGame {
    std::string game_name;
    std::string rom_name;
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
};
// What the shelf holds of one game list: a game is had when a dump on the shelf is a verified
// image of it by that list's own entry (same size, CRC-32 and every digest the entry gives) and
// the dump was not suspect.
struct ListHolding {
    GameList list;
    std::size_t have = 0;
    std::vector<ListGame> missing; // by name
    std::size_t games() const { return have + missing.size(); }
};
std::vector<ListHolding> list_holdings(const GameDatabase& database, const std::vector<ShelfRecord>& records);

// Whether a dump goes into the shelf's DAT: one a list verified, or one no list knows that
// passed the image checks. A DAT vouches for every image it holds, so nothing less goes in.
bool exportable(const ShelfRecord& record);

// A Logiqx XML game list of the shelf's exportable dumps: a verified dump under its list's game
// and file names, the others under their own file's name; the same image once. `date` goes in
// the header. `left_out` says how many dumps were not exportable and why, a sentence a reason.
struct ShelfDat {
    std::string xml;
    std::size_t images = 0; // the images written
    std::vector<Message> left_out;
};
ShelfDat shelf_dat(const std::vector<ShelfRecord>& records, const std::string& date);

} // namespace zorvi
