// zorvi-reader-sim: the reader model on a pseudo-terminal, for trying the programs without a
// reader. Prints the terminal's path as its first line, then serves until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/rom_size_table.h"
#include "device/clock.h"
#include "sim/pty_server.h"
#include "sim/sim_options.h"

namespace {

constexpr int exit_ok = 0;
constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

const std::string usage_text =
    "Usage: zorvi-reader-sim [IMAGE] [options]\n"
    "Serves a model of the cartridge reader on a pseudo-terminal and prints its path, e.g.\n"
    "  zorvi-dump --device tty:/dev/pts/N info\n"
    "\n"
    "  IMAGE                 a ROM image file to put in the reader (default: the demo card)\n"
    "  --card demo|bank|SIZE a synthetic card: demo (512 KB), bank (2560 KB with the mapper)\n"
    "                        or SIZE: " +
    zorvi::rom_size_words(", ") +
    "\n"
    "  --card populous       a 512 KB card with Populous's RAM at 0x80000-0x87FFF\n"
    "  --card system3        a 256 KB Super System Card 3.0 (registers at 0x80000, RAM at 0xD0000)\n"
    "  --card tennokoe       a Tennokoe Bank: 128 KB ROM, 8 KB of locked battery RAM at 0x80000\n"
    "                        holding four banks of saves\n"
    "  --unformatted N       the Tennokoe Bank's bank N (1-4) holds no backup-RAM image\n"
    "  --dead-battery        the Tennokoe Bank's RAM holds noise, no images\n"
    "  --reversed-writes     written values reach the card bit-reversed\n"
    "  --us                  a US TurboGrafx-16 card: the chip holds the image bit-reversed\n"
    "  --ram ADDR:SIZE       RAM in place of the ROM at ADDR (hex) for SIZE, e.g. 80000:32K\n"
    "  --registers ADDR:SIZE registers in place of the ROM there\n"
    "  --changing ADDR:SIZE  bytes there change on every read (counting registers, open bus)\n"
    "  --slot STATE          empty (no card, reads 0xFF), floating (random bytes on every\n"
    "                        read) or loose (a badly seated card: bits drop out now and then)\n"
    "  --firmware 0123       firmware version digits (four hex digits)\n"
    "  --info HEX            the eight info bytes of the reply (16 hex digits)\n"
    "  --timing              link timing: every byte takes 10 microseconds each way\n"
    "  --silent              never answer\n"
    "  --no-queue            lose a request that arrives while an answer is going out\n"
    "  --status AA           answer the info query with this status byte (hex)\n"
    "  --short-block K[:N]   answer block read K (from 0) with only N bytes (default 512)\n"
    "  --stall-after K       answer nothing after K block reads\n"
    "  --unplug-after K      disappear after K block reads\n"
    "  --extra-byte K        send one stray byte after block read K\n"
    "  --double-answer K     answer byte write K (from 0) twice\n"
    "  --ignore-select K     answer bank-select write K (from 0) but keep the bank\n"
    "  --flip N[:SEED[:ADDR]] flip one bit in one block read of N, at random (from card\n"
    "                        address ADDR, hex, upwards)\n"
    "  --flip-read K         flip one bit in block read K (from 0)\n"
    "  --drop K              lose one byte from the middle of block read K's answer\n"
    "  --flip-reply K        flip a bit of the firmware digits in device reply K (from 0)\n"
    "  --garble N[:SEED]     garble one answer of N (1: every one) to block reads and byte\n"
    "                        writes, at random: noise, and a byte lost or one too many\n"
    "  --stuck-bit B:V       data line B (0-7) of the card reads V (0 or 1), every time\n"
    "  --dead-bank N         the 8 KB bank N (0-127) of the card space reads 0xFF, every time\n"
    "  --write-image FILE    write the card's image, as a dump must come out, to FILE first\n"
    "  --help                show this text\n";

zorvi::PtyServer* running_server = nullptr;

void on_signal(int)
{
    if (running_server)
        running_server->stop();
}

int usage_error(const std::string& message)
{
    std::fprintf(stderr, "zorvi-reader-sim: %s\n%s", message.c_str(), "Try 'zorvi-reader-sim --help'.\n");
    return exit_usage;
}

bool write_image(const std::vector<std::uint8_t>& rom, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(rom.data(), 1, rom.size(), file) == rom.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    zorvi::SimOptions options;
    bool card_chosen = false;
    std::string image_out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text.c_str(), stdout);
            return exit_ok;
        }
        if (!arg.starts_with("--")) {
            if (card_chosen)
                return usage_error("give one image or one --card, not both");
            card_chosen = true;
            options.source = zorvi::SimOptions::CardSource::image;
            options.image_path = std::string(arg);
            continue;
        }
        std::string_view key = arg.substr(2);
        std::optional<std::string_view> value;
        if (const auto equals = key.find('='); equals != std::string_view::npos) {
            value = key.substr(equals + 1);
            key = key.substr(0, equals);
        } else if (!zorvi::is_sim_flag(key)) {
            if (i + 1 >= argc)
                return usage_error("--" + std::string(key) + " needs a value");
            value = argv[++i];
        }
        if (key == "write-image") {
            image_out = std::string(*value);
            continue;
        }
        if (key == "image")
            return usage_error("unknown option --image (give the image file without an option)");
        if (key == "card") {
            if (card_chosen)
                return usage_error("give one image or one --card, not both");
            card_chosen = true;
        }
        if (const zorvi::Result applied = zorvi::apply_sim_option(options, key, value); !applied.ok()) {
            std::string error = zorvi::message_english(applied.reason).toStdString();
            // The option texts speak of "sim options"; here they are flags.
            if (error.starts_with("unknown sim option"))
                error = "unknown option --" + std::string(key);
            return usage_error(error);
        }
    }

    // The reader model's words are English only.
    const auto say_why = [](const zorvi::Result& failure) {
        std::fprintf(stderr, "zorvi-reader-sim: %s\n", zorvi::message_english(failure.reason).toUtf8().constData());
        return exit_failure;
    };
    auto model = zorvi::make_model(options, zorvi::system_clock());
    if (!model)
        return say_why(model.result);
    // What a script compares a dump with, from any card the model makes (a synthetic one has no
    // file of its own).
    if (!image_out.empty() && !write_image((*model)->card().rom(), image_out)) {
        std::fprintf(stderr, "zorvi-reader-sim: cannot write the card's image to %s\n", image_out.c_str());
        return exit_failure;
    }
    auto created = zorvi::PtyServer::create(*model);
    if (!created)
        return say_why(created.result);
    const std::unique_ptr<zorvi::PtyServer> server = std::move(*created);

    running_server = server.get();
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::printf("%s\n", server->path().c_str());
    std::fflush(stdout);

    const zorvi::Result served = server->run();
    running_server = nullptr;
    if (!served.ok())
        return say_why(served);
    if (server->ended_by_unplug())
        std::fprintf(stderr, "zorvi-reader-sim: the reader was unplugged\n");
    return exit_ok;
}
