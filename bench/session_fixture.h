#pragma once

// What the session benchmarks share: a 256 KB card a game list names, a folder for the dump files,
// the request for a verified dump of that card.
#include <cstddef>
#include <filesystem>
#include <string>

#include "catalog/game_db.h"
#include "dump/dump_session.h"
#include "sim/hucard.h"

namespace zorvi::bench {

inline constexpr std::size_t session_card_size = 0x40000;

// The synthetic card of that size: the one the reader model and the emulated bridge hold as "256K".
const HuCard& session_card();

// A game list naming the card "Benchmark Fixture Card", its checksums computed from the card's bytes.
GameDatabase session_card_database();
// The same for another card.
GameDatabase card_database(const HuCard& card);

// A fresh folder for the benchmark's files (its name with the process id), removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A dump of the card into the folder through the reader at `reader_address`, replacing the file
// the run before left.
DumpRequest session_request(const ScratchFolder& folder, const std::string& reader_address);

} // namespace zorvi::bench
