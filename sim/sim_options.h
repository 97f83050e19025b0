#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/result.h"
#include "sim/demo_cards.h"
#include "sim/hucard.h"
#include "sim/reader_model.h"

namespace zorvi {

class Clock;

// The reader model a "sim:" device address asks for. OPTIONS is a comma-separated list:
//   PATH or image=PATH   a ROM image file (a bare PATH only as the first field)
//   card=demo            the built-in demo card (the default): 512 KB, synthetic bytes
//   card=bank            a synthetic 2560 KB card with the bank-switching mapper
//   card=SIZE            a synthetic card of SIZE, a size of the ROM size table: 384K, say
//   card=populous        a synthetic 512 KB card with Populous's RAM at 0x80000-0x87FFF
//   card=system3         a synthetic 256 KB Super System Card 3.0 with registers at 0x80000 and RAM
//                        at 0xD0000 (the US card's signature when "us" is given too)
//   card=tennokoe        a synthetic Tennokoe Bank: 128 KB of ROM and 8 KB of locked battery RAM
//                        at 0x80000 holding four banks of saves
//   unformatted=N        the Tennokoe Bank's bank N (1-4) holds no backup-RAM image
//   dead-battery         the Tennokoe Bank's RAM holds noise, no images
//   reversed-writes      written values reach the card bit-reversed
//   us                   a US TurboGrafx-16 card: its chip holds the image bit-reversed
//   ram=ADDR:SIZE        RAM answers at ADDR (hex) for SIZE (e.g. 80000:32K) in place of the ROM
//   registers=ADDR:SIZE  registers answer there in place of the ROM
//   changing=ADDR:SIZE   bytes there change on every read (counting registers, an undriven bus)
//   slot=empty           no card (reads 0xFF); slot=floating: random bytes on every read;
//   slot=loose           a badly seated card: now and then a bit drops out of a read
//   firmware=0123        the four firmware digits (hex), sent in reply bytes 3 and 4
//   info=HEX             the eight info bytes of the reply (16 hex digits)
//   timing               link timing: every byte costs 10 microseconds each way
//   silent               the reader never answers
//   no-queue             a request that arrives while the reader is still answering is lost
//                        (its first two bytes are kept, as a small receive FIFO keeps them)
//   status=AA            the info query is answered by this status byte (hex) instead of a frame
//   short-block=K[:N]    block read K (from 0) is answered with only N bytes (default 512)
//   stall-after=K        after K block reads the reader answers nothing more
//   unplug-after=K       after K block reads the reader is unplugged
//   extra-byte=K         block read K (from 0) is followed by one stray byte
//   double-answer=K      byte write K (from 0) is answered twice
//   ignore-select=K      bank-select write K (from 0) is answered, but the bank stays as it was
//   flip=N[:SEED[:ADDR]] one block read in N, at random, has one bit flipped (from card address
//                        ADDR, hex, upwards)
//   flip-read=K          block read K (from 0) has one bit flipped
//   drop=K               block read K (from 0) loses one byte from the middle of its answer
//   flip-reply=K         device-info reply K (from 0) has a bit of its firmware digits flipped
//   garble=N[:SEED]      one answer to a block read or byte write in N (1: every one), at random,
//                        comes with noise in its bytes and a byte lost or one too many
//   stuck-bit=B:V        data line B (0-7) of the card always reads V (0 or 1), on every read
//   dead-bank=N          the 8 KB bank N (0-127) of the card space reads 0xFF, on every read
// Example: "sim:card=384K,timing" or "sim:/tmp/game.pce,firmware=0200,short-block=3:100".
struct SimOptions {
    enum class CardSource { demo, bank, synthetic, image, populous, system3, tennokoe };
    struct Region {
        std::uint32_t start = 0;
        std::uint32_t size = 0;
        bool ram = true; // false: registers
    };
    CardSource source = CardSource::demo;
    std::size_t synthetic_size = 0;
    std::string image_path;
    bool us_card = false;
    TennokoeOptions tennokoe;
    std::vector<Region> regions;
    ReaderConfig config;
};

// One option, `value` empty for a flag without "=". Says why on failure.
Result apply_sim_option(SimOptions& options, std::string_view key, std::optional<std::string_view> value);
// The whole text after "sim:".
Expected<SimOptions> parse_sim_options(std::string_view text);
// Options that take no value: timing, silent, no-queue, us, reversed-writes, dead-battery.
bool is_sim_flag(std::string_view key);
// Every option as an address's OPTIONS spell it: "card=" for one that takes a value, "timing"
// for a flag. The help, the man pages and the shell completion are checked against it.
std::vector<std::string> sim_option_words();
// "384K", "384 KB", "393216" ... ; nothing when it names no HuCard size.
std::optional<std::size_t> parse_card_size(std::string_view text);

// The card the options name: the image read from its file, or a synthetic card.
Expected<HuCard> load_sim_card(const SimOptions& options);
Expected<HuCard> load_rom_image(const std::string& path);

Expected<std::shared_ptr<ReaderModel>> make_model(const SimOptions& options, Clock& clock);
Expected<std::shared_ptr<ReaderModel>> make_model_from_options(const std::string& options, Clock& clock);

} // namespace zorvi
