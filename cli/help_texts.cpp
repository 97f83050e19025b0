#include "cli/help_texts.h"

#include <algorithm>

#include "card/rom_size_table.h"
#include "device/device_backend.h"

namespace zorvi::cli {

namespace {

// The reader's addresses, one line for each thing an address reaches, from the backend table.
std::string device_option()
{
    std::string text = "  --device ADDRESS   the reader (default: $ZORVI_DEVICE, else ftdi):\n";
    for (const auto& [forms, reaches] : address_help_lines()) {
        std::string line = std::string(23, ' ') + forms;
        line.resize(std::max(line.size() + 1, std::size_t{43}), ' ');
        text += line + reaches + '\n';
    }
    return text + "                     zorvi-dump list shows the readers that are connected.\n";
}

} // namespace

std::string help_option_lines(const std::string& option, const std::string& words)
{
    constexpr std::size_t width = 92;
    const std::string indent(21, ' ');
    std::string text = "  " + option;
    text.resize(std::max(text.size() + 1, indent.size()), ' ');
    std::size_t line_start = 0;
    bool first_word = true;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t end = std::min(words.find(' ', at), words.size());
        const std::string word = words.substr(at, end - at);
        if (!first_word && text.size() - line_start + 1 + word.size() > width) {
            text += '\n';
            line_start = text.size();
            text += indent;
        } else if (!first_word) {
            text += ' ';
        }
        text += word;
        first_word = false;
        at = end + 1;
    }
    return text + '\n';
}

namespace {

// The sizes come from the card size table.
std::string size_option()
{
    return help_option_lines("--size SIZE", "auto (default: the size the card shows), " + rom_size_words() +
                                           "; one the card contradicts fails unless --ignore-detection is given");
}

const std::string info_help = (
    "Usage: zorvi-dump [--device ADDRESS] info [--json]\n"
    "\n"
    "Shows the reader's firmware version, then identifies the inserted card by its first\n"
    "512 bytes (title, Japanese title, year, publisher and ROM size) and says what the card\n"
    "itself shows: its size, layout and system, or that the slot is empty or the card badly\n"
    "seated.\n"
    "\n"
    "  --json             one JSON object on stdout (messages go to stderr)\n");

const std::string read_help = (
    "Usage: zorvi-dump [--device ADDRESS] read [--size SIZE] [--system SYSTEM] [--ignore-detection]\n"
    "                  [--force] [--no-verify] [--no-report] [--dat FILE]... [--json]\n"
    "                  FILE | --into DIR [--each]\n"
    "\n"
    "Looks at the inserted card, then dumps it into FILE, the name used as given, written as\n"
    "FILE.part until complete. No card, a badly seated card, or on auto a size the card doesn't\n"
    "tell, fail before any file is created; so does a --size or --system the card contradicts,\n"
    "unless --ignore-detection is given. A dump that is not a verified image of the game\n"
    "lists is read a second time and compared. A report goes beside it (FILE with .txt).\n"
    "Progress goes to stderr when it is a terminal; Ctrl-C stops after the current block. At\n"
    "the end: the result, the file, its size, CRC-32 and SHA-1, the verdict and the report.\n"
    "\n"
    "  --into DIR         dump into DIR, the file named as the game list names the card; a\n"
    "                     name already taken by the same bytes is \"already there\", by other\n"
    "                     bytes it stays and the dump is kept as \"NAME (2).pce\"\n"
    "  --each             with --into: card after card; after each it asks \"Insert the next\n"
    "                     card and press Enter, or q to stop\" and ends with a line per card\n"
    "  --ignore-detection dump the --size and --system given even where the card reads\n"
    "                     otherwise (with a warning)\n"
    "  --no-verify        no second reading when the dump is not a verified image\n"
    "  --no-report        no report file beside the dump\n"
    "  --dat FILE         judge by this game list too (clrmamepro or Logiqx XML); repeatable\n"
    "  --json             one JSON object on stdout (messages go to stderr)\n"
    + size_option() +
    "  --system SYSTEM    auto (default: as the card shows), pce (PC Engine) or tg16 (a US\n"
    "                     TurboGrafx-16 card, whose bytes are stored bit-reversed; the file\n"
    "                     always holds the normal order)\n"
    "  --force            overwrite FILE if it exists (never done without it)\n");

constexpr const char* identify_help =
    "Usage: zorvi-dump identify [--dat FILE]... [--json] FILE...\n"
    "\n"
    "Says what each dump file is: its size, CRC-32, MD5, SHA-1 and SHA-256, the verdict of the\n"
    "game lists (verified, differs, unknown) with the list's name and version, the header\n"
    "title, a copier header, US bit order, and whether the size is the title's.\n"
    "Exit status 0 when every file was read and none is known to be incomplete or oversized\n"
    "(whatever the verdict), 1 otherwise.\n"
    "\n"
    "  --dat FILE         judge by this game list too (clrmamepro or Logiqx XML); repeatable.\n"
    "                     Every *.dat in $XDG_DATA_HOME/zorvi-dumper/dat is always read\n"
    "                     (~/.local/share/zorvi-dumper/dat when XDG_DATA_HOME is unset)\n"
    "  --json             one JSON object a file, one a line, on stdout\n";

constexpr const char* list_help =
    "Usage: zorvi-dump list [--json]\n"
    "\n"
    "Lists the readers that are connected, with the address to choose each:\n"
    "FTDI bridges on the USB bus (vendor 0403), seen through libftdi, with bus, port, USB ids,\n"
    "description, serial number and whether you may open them; and the kernel's serial ports\n"
    "/dev/ttyUSB* with the USB ids of the device behind them.\n"
    "Exit status 1 when there is no reader.\n"
    "\n"
    "  --json             print the list as JSON\n";

const std::string bram_help = (
    "Usage: zorvi-dump [--device ADDRESS] bram list [--json]\n"
    "       zorvi-dump [--device ADDRESS] bram read [--bank N] [--force] [--json] FILE\n"
    "       zorvi-dump [--device ADDRESS] bram write [--bank N] [--force] [--json] FILE\n"
    "\n"
    "The battery-backed RAM of a Tennokoe Bank card: 8 KB in four banks of 2 KB, each bank a\n"
    "backup-RAM image of its own (the 2 KB save file emulators and flash carts use). The card\n"
    "keeps the RAM locked; each action unlocks it, and locks it again on every way out.\n"
    "Any other card is reported as not a Tennokoe Bank and gets no write there.\n"
    "\n"
    "  list               each bank: formatted or not, its saves (name, id, size, whether the\n"
    "                     checksum holds), bytes used and free; a damaged bank is reported\n"
    "  read FILE          copy all 8 KB into FILE, or with --bank N only bank N's 2 KB\n"
    "                     (written as FILE.part, renamed onto FILE when complete)\n"
    "  write FILE         write an 8 KB image into all four banks, or with --bank N a 2 KB\n"
    "                     image into bank N. First the whole RAM is copied into a backup,\n"
    "                     $XDG_DATA_HOME/zorvi-dumper/backups/tennokoe-bank-DATE-TIME.bram\n"
    "                     (~/.local/share/... when XDG_DATA_HOME is unset), named in the\n"
    "                     output; then only the bytes that differ are written, each read back\n"
    "                     and written up to three times more when it did not take; a write\n"
    "                     that fails names the backup, to put back with bram write\n"
    "\n"
    "  --bank N           one bank, 1 to 4\n"
    "  --force            read: overwrite FILE if it exists; write: also an image without the\n"
    "                     \"HUBM\" header, or whose saves' checksums fail (refused without it)\n"
    "  --json             one JSON object on stdout (messages go to stderr)\n");

constexpr const char* help_help =
    "Usage: zorvi-dump help [COMMAND]\n"
    "\n"
    "Shows the help of COMMAND (info, read, identify, list, bram), or of the whole program.\n";

} // namespace

std::string command_help(const std::string& command)
{
    if (command == "info")
        return info_help + device_option();
    if (command == "read")
        return read_help + device_option();
    if (command == "identify")
        return identify_help;
    if (command == "list")
        return list_help;
    if (command == "bram")
        return bram_help + device_option();
    if (command == "help")
        return help_help;
    return {};
}

} // namespace zorvi::cli
