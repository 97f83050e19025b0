#include "cli/option_table.h"

#include <algorithm>

#include "card/rom_size_table.h"

namespace zorvi::cli {

const std::vector<OptionRow>& option_table()
{
    using V = ValueForm;
    static const std::vector<OptionRow> rows = {
        {"device", 0, "ADDRESS", V::address, {}, false, "the reader (default: $ZORVI_DEVICE, else ftdi):"},
        {"size", 0, "SIZE", V::size, {"read"}, false,
         "auto (default: the size the card shows), " + rom_size_words() +
             "; one the card contradicts fails unless --ignore-detection is given"},
        {"system", 0, "SYSTEM", V::system, {"read"}, false,
         "auto (default: as the card shows), pce (PC Engine) or tg16 (a US TurboGrafx-16 card, whose bytes are "
         "stored bit-reversed; the file always holds the normal order)"},
        {"ignore-detection", 0, "", V::none, {"read"}, false,
         "dump the --size and --system given even where the card reads otherwise (with a warning)"},
        {"force", 'f', "", V::none, {"read", "shelf export"}, false,
         "overwrite FILE if it exists (never done without it)"},
        {"no-verify", 0, "", V::none, {"read"}, false, "no second reading when the dump is not a verified image"},
        {"no-report", 0, "", V::none, {"read"}, false, "no report file beside the dump"},
        {"into", 0, "DIR", V::folder, {"read"}, false,
         "dump into DIR, the file named as the game list names the card; a name already taken by the same bytes "
         "is \"already there\", by other bytes it stays and the dump is kept as \"NAME (2).pce\""},
        {"each", 0, "", V::none, {"read"}, false,
         "with --into: card after card; after each it asks \"Insert the next card and press Enter, or q to "
         "stop\" and ends with a line per card"},
        {"dat", 0, "FILE", V::file, {"read", "identify", "shelf add"}, true,
         "judge by this game list too (clrmamepro or Logiqx XML); repeatable. Every *.dat in "
         "$XDG_DATA_HOME/zorvi-dumper/dat is always read (~/.local/share/zorvi-dumper/dat when XDG_DATA_HOME is "
         "unset)"},
        {"dat", 0, "FILE", V::file, {"shelf missing"}, true,
         "missing: the games of this game list only, in place of the built-in lists and the DAT folder's; "
         "repeatable"},
        {"bank", 0, "N", V::bank, {"bram read", "bram write"}, false, "one bank, 1 to 4"},
        {"force", 'f', "", V::none, {"bram read", "bram write"}, false,
         "read: overwrite FILE if it exists; write: also an image refused without it: a bank image without the "
         "\"HUBM\" header, an 8 KB image with no bank that has one, a damaged header or a save whose checksum "
         "fails (an 8 KB image's unformatted banks beside sound ones need no --force)"},
        {"json", 0, "", V::none, {"info", "read", "list", "bram list", "bram read", "bram write", "shelf", "shelf missing"},
         false,
         "one JSON object on stdout (messages go to stderr)"},
        {"json", 0, "", V::none, {"identify"}, false, "one JSON object a file, one a line, on stdout"},
        {"help", 'h', "", V::none, {}, false, "show this text (after a command: that command's help)"},
        {"version", 0, "", V::none, {}, false, "show the version"},
    };
    return rows;
}

const std::vector<CommandRow>& command_table()
{
    using O = Operands;
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> table = {
            {"info", O::none, "", true,
             "show the reader's firmware and identify the inserted card",
             "Shows the reader's firmware version, then identifies the inserted card by its first 512 bytes "
             "(title, Japanese title, year, publisher and ROM size) and says what the card itself shows: its "
             "size, layout and system, or that the slot is empty or the card badly seated."},
            {"read", O::file_or_folder, "FILE | --into DIR [--each]", true,
             "dump the card into FILE (the name is used as given; written as FILE.part until complete), or "
             "into DIR named as the game list names it; a report goes beside it as FILE.txt",
             "Looks at the inserted card, then dumps it into FILE, the name used as given, written as FILE.part "
             "until complete. No card, a badly seated card, or on auto a size the card doesn't tell, fail before "
             "any file is created; so does a --size or --system the card contradicts, unless --ignore-detection "
             "is given. A dump that is not a verified image of the game lists is read a second time and "
             "compared. A report goes beside it (FILE with .txt). Progress goes to stderr when it is a terminal; "
             "Ctrl-C stops after the current block. At the end: the result, the file, its size, CRC-32 and "
             "SHA-1, the verdict and the report."},
            {"identify", O::files, "FILE...", false,
             "say what dump files are: size, CRC-32, MD5, SHA-1, SHA-256, the verdict of the game lists, the "
             "header title, a copier header, US bit order, and whether the size is the title's",
             "Says what each dump file is: its size, CRC-32, MD5, SHA-1 and SHA-256, the verdict of the game "
             "lists (verified, differs, unknown) with the list's name and version, the header title, a copier "
             "header, US bit order, and whether the size is the title's. Exit status 0 when every file was read "
             "and none is known to be incomplete or oversized (whatever the verdict), 1 otherwise."},
            {"list", O::none, "", false, "list the connected readers and their addresses",
             "Lists the readers that are connected, with the address to choose each: FTDI bridges on the USB "
             "bus (vendor 0403), seen through libftdi, with bus, port, USB ids, description, serial number and "
             "whether you may open them; and the kernel's serial ports /dev/ttyUSB* with the USB ids of the "
             "device behind them. Exit status 1 when there is no reader."},
            {"bram", O::action, "", true,
             "the backup RAM of a Tennokoe Bank card: list its saves, copy it into FILE, or write FILE back "
             "into it",
             "The battery-backed RAM of a Tennokoe Bank card: 8 KB in four banks of 2 KB, each bank a "
             "backup-RAM image of its own (the 2 KB save file emulators and flash carts use). The card keeps "
             "the RAM locked; each action unlocks it, and locks it again on every way out. Any other card is "
             "reported as not a Tennokoe Bank and gets no write there."},
            {"bram list", O::optional_file, "[FILE]", true,
             "each bank: formatted or not, its saves (name, id, size, whether the checksum holds), bytes used "
             "and free; a damaged bank is reported. With FILE, the same for a backup-RAM image file (2 KB, "
             "one bank, or 8 KB, all four), without the card",
             ""},
            {"bram read", O::one_file, "FILE", true,
             "copy all 8 KB into FILE, or with --bank N only bank N's 2 KB (written as FILE.part, renamed onto "
             "FILE when complete)",
             ""},
            {"bram write", O::one_file, "FILE", true,
             "write an 8 KB image into all four banks, or with --bank N a 2 KB image into bank N. First the "
             "whole RAM is copied into a backup, $XDG_DATA_HOME/zorvi-dumper/backups/tennokoe-bank-DATE-TIME.bram "
             "(~/.local/share/... when XDG_DATA_HOME is unset), named in the output; then only the bytes that "
             "differ are written, each read back and written up to three times more when it did not take; a "
             "write that fails names the backup, to put back with bram write",
             ""},
            {"shelf", O::optional_action, "", false,
             "the dumps remembered: list them, the games a list still lacks, a DAT of them; add earlier dumps, "
             "forget one",
             "Every complete dump of zorvi-dump read and of the window is remembered on the shelf, "
             "$XDG_DATA_HOME/zorvi-dumper/shelf.sqlite (~/.local/share/... when XDG_DATA_HOME is unset): its "
             "number, date, file, size, CRC-32, MD5, SHA-1, SHA-256, verdict, the list and name it matched, the "
             "header title, system, second reading and re-read blocks, and the reader's address and firmware. A "
             "failed dump is not recorded. Without an action, shelf lists the dumps. A shelf that is damaged or "
             "can't be read never stops a dump: it is kept aside as shelf-damaged-DATE-TIME.sqlite, a message "
             "says so, and a new shelf starts."},
            {"shelf missing", O::none, "", false,
             "the games of the built-in lists and the DAT folder's (or only of the --dat lists) with no "
             "verified dump on the shelf, list by list",
             ""},
            {"shelf export", O::one_file, "FILE", false,
             "write a Logiqx XML game list of every dump on the shelf into FILE: a verified dump under its "
             "list's name, the others under their file's name (identify --dat and ROM managers read it)",
             ""},
            {"shelf add", O::files, "FILE...", false,
             "record dump files made earlier, judged by the game lists as identify judges them",
             ""},
            {"shelf forget", O::record, "ID", false, "take the dump numbered ID off the shelf (the file stays)",
             ""},
        };
        std::string names;
        for (const CommandRow& row : table) {
            if (row.name.find(' ') == std::string_view::npos)
                names += (names.empty() ? "" : ", ") + std::string(row.name);
        }
        table.push_back({"help", O::topic, "[COMMAND]", false, "show the help of one command",
                         "Shows the help of COMMAND (" + names + "), or of the whole program."});
        return table;
    }();
    return rows;
}

bool takes(const OptionRow& option, std::string_view command)
{
    return is_global(option) || std::find(option.commands.begin(), option.commands.end(), command) !=
                                    option.commands.end();
}

const OptionRow* find_option(std::string_view name)
{
    for (const OptionRow& option : option_table())
        if (option.name == name || (name.size() == 1 && option.short_name == name[0]))
            return &option;
    return nullptr;
}

bool command_takes(std::string_view option, std::string_view command)
{
    return std::any_of(option_table().begin(), option_table().end(),
                       [&](const OptionRow& row) { return row.name == option && takes(row, command); });
}

std::vector<const OptionRow*> options_of(std::string_view command)
{
    std::vector<const OptionRow*> found;
    for (const OptionRow& option : option_table())
        if (!is_global(option) && takes(option, command))
            found.push_back(&option);
    return found;
}

const CommandRow* find_command(std::string_view name)
{
    for (const CommandRow& row : command_table())
        if (row.name == name)
            return &row;
    return nullptr;
}

std::vector<const CommandRow*> actions_of(std::string_view command)
{
    std::vector<const CommandRow*> found;
    for (const CommandRow& row : command_table())
        if (row.name.size() > command.size() && row.name.substr(0, command.size()) == command &&
            row.name[command.size()] == ' ')
            found.push_back(&row);
    return found;
}

std::string option_word(const OptionRow& option)
{
    return "--" + std::string(option.name);
}

} // namespace zorvi::cli
