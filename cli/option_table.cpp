#include "cli/option_table.h"

#include <algorithm>

#include "card/bram_image.h"
#include "card/rom_size_table.h"
#include "cli/generated_lists.h"

namespace zorvi::cli {

namespace {

// The sizes --size takes, as a user writes them: auto, then the card size table's.
std::vector<std::string> size_choices()
{
    std::vector<std::string> words = {"auto"};
    for (const RomSizeEntry& row : rom_size_table)
        if (row.size != 0)
            words.push_back(std::to_string(row.size / 1024) + "K");
    return words;
}

// The card sizes alone, without auto.
std::vector<std::string> card_sizes()
{
    std::vector<std::string> words = size_choices();
    words.erase(words.begin());
    return words;
}

struct SystemWord {
    std::string_view word;
    SystemChoice choice;
};
constexpr SystemWord system_table[] = {{"auto", SystemChoice::automatic},
                                       {"pce", SystemChoice::pce},
                                       {"tg16", SystemChoice::tg16}};

std::vector<std::string> system_choices()
{
    std::vector<std::string> words;
    for (const SystemWord& row : system_table)
        words.emplace_back(row.word);
    return words;
}

std::vector<std::string> bank_choices()
{
    std::vector<std::string> words;
    for (int bank = 1; bank <= bram_bank_count; ++bank)
        words.push_back(std::to_string(bank));
    return words;
}

Result set_device(Arguments& a, const std::string& value)
{
    a.device = value;
    return success();
}

Result set_size(Arguments& a, const std::string& value)
{
    const auto size = parse_rom_size(value);
    if (!size)
        return usage_error(QT_TRANSLATE_NOOP("Zorvi", "unknown ROM size %1 (use %2)"),
                           {qtext(value), qtext(list_words(size_choices()))});
    a.rom_size = *size;
    return success();
}

Result set_system(Arguments& a, const std::string& value)
{
    for (const SystemWord& row : system_table) {
        if (row.word == value) {
            a.system = row.choice;
            return success();
        }
    }
    return usage_error(QT_TRANSLATE_NOOP("Zorvi", "unknown system %1 (use %2)"),
                       {qtext(value), qtext(list_words(system_choices()))});
}

Result set_bank(Arguments& a, const std::string& value)
{
    const std::vector<std::string> banks = bank_choices();
    const auto bank = std::find(banks.begin(), banks.end(), value);
    if (bank == banks.end())
        return usage_error(QT_TRANSLATE_NOOP("Zorvi", "--bank takes a bank number from %1 to %2, not %3"),
                           {qtext(banks.front()), qtext(banks.back()), qtext(value)});
    a.bram_bank = int(bank - banks.begin()) + 1; // the banks count from 1
    return success();
}

Result add_dat(Arguments& a, const std::string& value)
{
    if (value.empty())
        return usage_error(QT_TRANSLATE_NOOP("Zorvi", "--dat needs a file name"));
    a.dat_files.push_back(value);
    return success();
}

Result set_into(Arguments& a, const std::string& value)
{
    a.into = value;
    if (value.empty())
        return usage_error(QT_TRANSLATE_NOOP("Zorvi", "--into needs a folder"));
    return success();
}

} // namespace

Result usage_error(const char* text, QStringList args)
{
    return failed(Outcome::failure, {text, std::move(args)});
}

std::string list_words(const std::vector<std::string>& words, std::string_view last_separator)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += i + 1 == words.size() ? std::string(last_separator) : std::string(", ");
        text += words[i];
    }
    return text;
}

const std::vector<OptionRow>& option_table()
{
    using V = ValueForm;
    using A = Arguments;
    static const std::vector<OptionRow> rows = {
        {"device",
         0,
         "ADDRESS",
         V::address,
         {},
         false,
         "the reader (default: $ZORVI_DEVICE, else ftdi):",
         "The reader to use; see\n.BR \"DEVICE ADDRESSES\" .\nWithout it,\n.B ZORVI_DEVICE\nis used when set, "
         "else\n.BR ftdi .\n",
         set_device},
        {"size",
         0,
         "SIZE",
         V::size,
         {"read"},
         false,
         "auto (default: the size the card shows), " + rom_size_words() +
             "; one the card contradicts fails unless --ignore-detection is given",
         "How many bytes to dump:\n.B auto\n(the default: the size the card shows),\n" +
             roff_bold_list(card_sizes(), ".") +
             "The window's labels, such as\n.RB \\(lq \"384 KB\" \\(rq,\nwork too.\n"
             "A size the card contradicts ends the dump before anything is read, naming\nboth, unless\n"
             ".B \\-\\-ignore\\-detection\nis given: then the card is dumped as given, with a warning line.\n",
         set_size,
         size_choices()},
        {"system",
         0,
         "SYSTEM",
         V::system,
         {"read"},
         false,
         "auto (default: as the card shows), pce (PC Engine) or tg16 (a US TurboGrafx-16 card, whose bytes are "
         "stored bit-reversed; the file always holds the normal order)",
         ".B auto\n(the default: as the card shows),\n.B pce\n(a PC Engine card) or\n.B tg16\n(a US TurboGrafx-16 "
         "card, whose chip holds every byte bit-reversed).\nA system the card contradicts ends the dump before "
         "anything is read, naming\nboth, unless\n.B \\-\\-ignore\\-detection\nis given: then the card is dumped as "
         "given, with a warning line.\n",
         set_system,
         system_choices()},
        {"ignore-detection",
         0,
         "",
         V::none,
         {"read"},
         false,
         "dump the --size and --system given even where the card reads otherwise (with a warning)",
         "Dump the size and system given by\n.B \\-\\-size\nand\n.B \\-\\-system\neven where the card reads "
         "otherwise (with a warning line).\n",
         [](A& a, const std::string&) {
             a.ignore_detection = true;
             return success();
         }},
        {"force",
         'f',
         "",
         V::none,
         {"read", "shelf export"},
         false,
         "overwrite FILE if it exists (never done without it)",
         "Overwrite\n.I FILE\nif it exists.\n",
         [](A& a, const std::string&) {
             a.force = true;
             return success();
         }},
        {"no-verify",
         0,
         "",
         V::none,
         {"read"},
         false,
         "no second reading when the dump is not a verified image",
         "No second reading when the dump is not a verified image.\n",
         [](A& a, const std::string&) {
             a.verify = false;
             return success();
         }},
        {"no-report",
         0,
         "",
         V::none,
         {"read"},
         false,
         "no report file beside the dump",
         "No report file beside the dump.\n",
         [](A& a, const std::string&) {
             a.report = false;
             return success();
         }},
        {"into",
         0,
         "DIR",
         V::folder,
         {"read"},
         false,
         "dump into DIR, the file named as the game list names the card; a name already taken by the same bytes "
         "is \"already there\", by other bytes it stays and the dump is kept as \"NAME (2).pce\"",
         "Dump into\n.IR DIR ,\nthe file named as the game list names the card.\nA folder that is not there is "
         "made, as\n.B mkdir \\-p\nwould, and the output says so.\n",
         set_into},
        {"each",
         0,
         "",
         V::none,
         {"read"},
         false,
         "with --into: card after card; after each it asks \"Insert the next card and press Enter, or q to "
         "stop\" and ends with a line per card",
         "With\n.BR \\-\\-into :\ncard after card.\nAfter each card it asks\n.RI \\(lqInsert \" the next card and "
         "press Enter, or q to stop\" \\(rq\non standard error, reads a line from standard input, looks at the next "
         "card\nand dumps it; q or the end of the input stops.\nWhen the same card is back it asks\n.RI \\(lqThis \" "
         "is the same card as the last one. Read it again? [y/N]\" \\(rq\nand, unless the answer is y, moves on "
         "without reading it.\nAt the end, one line per card: its name, the verdict and the file.\n",
         [](A& a, const std::string&) {
             a.each = true;
             return success();
         }},
        {"dat",
         0,
         "FILE",
         V::file,
         {"read", "identify", "shelf add"},
         true,
         "judge by this game list too (clrmamepro or Logiqx XML); repeatable. Every *.dat in "
         "$XDG_DATA_HOME/zorvi-dumper/dat is always read (~/.local/share/zorvi-dumper/dat when XDG_DATA_HOME is "
         "unset)",
         "Judge by this game list too: a clrmamepro text or Logiqx XML DAT, as No-Intro\noffers them.\nMay be "
         "given more than once.\nWhen several lists have a matching entry, the one loaded last wins: a\n.B \\-\\-dat\n"
         "file, then the DAT folder, then the lists built into the program.\nFor\n.BR \"shelf add\" ,\nthe files "
         "added are judged so.\n",
         add_dat},
        {"dat",
         0,
         "FILE",
         V::file,
         {"shelf missing"},
         true,
         "missing: the games of this game list only, in place of the built-in lists and the DAT folder's; "
         "repeatable",
         "The games of this list only, in place of the built-in lists and the DAT\nfolder's.\n",
         add_dat},
        {"bank",
         0,
         "N",
         V::bank,
         {"bram read", "bram write"},
         false,
         "one bank, 1 to 4",
         "Only bank\n.IR N ,\n1 to 4: a 2 KB image.\n",
         set_bank,
         bank_choices()},
        {"force",
         'f',
         "",
         V::none,
         {"bram read", "bram write"},
         false,
         "read: overwrite FILE if it exists; write: also an image refused without it: a bank image without the "
         "\"HUBM\" header, an 8 KB image with no bank that has one, a damaged header or a save whose checksum "
         "fails (an 8 KB image's unformatted banks beside sound ones need no --force)",
         ".B read\noverwrites\n.I FILE\nif it exists;\n.B write\nwrites also an image refused without it: a bank "
         "image without the\n\\(lqHUBM\\(rq header, an 8 KB image with no bank that has one, a damaged header\nor a "
         "save whose checksum fails.\n",
         [](A& a, const std::string&) {
             a.force = true;
             return success();
         }},
        {"json",
         0,
         "",
         V::none,
         {"info", "read", "list", "bram list", "bram read", "bram write", "shelf", "shelf missing"},
         false,
         "one JSON object on stdout (messages go to stderr)",
         "One JSON object on standard output; every message goes to standard error.\nFor\n.BR shelf :\nthe "
         "shelf's path as\n.B shelf\nand the array\n.BR dumps .\nFor\n.BR \"shelf missing\" :\nthe array\n.BR lists "
         ",\neach with\n.BR name \", \" version \", \" source \", \" games \", \" have\nand\n.BR missing .\nFor\n.BR "
         "list :\nthe readers, in the arrays\n.B ftdi_bridges\nand\n.BR serial_ports .\nFor\n.BR bram :\n"
         ".BR result ,\n.BR reason ,\n.B tennokoe\n(the RAM opened),\n.B write_order\n.RB ( normal \" or \" reversed "
         "),\n.B lock\n.RB ( locked \", \" unconfirmed \", \" failed \", \" never\\-unlocked ),\n.B banks\n(each with\n"
         ".BR bank \", \" formatted \", \" sound \", \" used \", \" free \", \" problems\nand\n.B saves\nwith\n.BR "
         "name "
         "\", \" id \", \" size \", \" offset \", \" checksum_ok ),\n.BR file \", \" part_file \", \" backup ,\n.BR "
         "bytes_to_write \", \" bytes_written \", \" bytes_rewritten \", \" retries\nand\n.BR notes .\n",
         [](A& a, const std::string&) {
             a.json = true;
             return success();
         }},
        {"json",
         0,
         "",
         V::none,
         {"identify"},
         false,
         "one JSON object a file, one a line, on stdout",
         "One JSON object per file, each on a line of its own; messages stay on standard\nerror.\n",
         [](A& a, const std::string&) {
             a.json = true;
             return success();
         }},
        {"help",
         'h',
         "",
         V::none,
         {},
         false,
         "show this text (after a command: that command's help)",
         "Show the help; after a command, that command's help.\n",
         [](A& a, const std::string&) {
             a.command = Command::help;
             return success();
         }},
        {"version",
         0,
         "",
         V::none,
         {},
         false,
         "show the version",
         "Show the version.\n",
         [](A& a, const std::string&) {
             a.command = Command::version;
             return success();
         }},
    };
    return rows;
}

const std::vector<CommandRow>& command_table()
{
    using O = Operands;
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> table = {
            {"info", O::none, "", true, "show the reader's firmware and identify the inserted card",
             "Shows the reader's firmware version, then identifies the inserted card by its first 512 bytes "
             "(title, Japanese title, year, publisher and ROM size) and says what the card itself shows: its "
             "size, layout and system, or that the slot is empty or the card badly seated.",
             [](Arguments& a) { a.command = Command::info; }},
            {"read", O::file_or_folder, "FILE | --into DIR [--each]", true,
             "dump the card into FILE (the name is used as given; written as FILE.part until complete), or "
             "into DIR named as the game list names it; a report goes beside it as FILE.txt",
             "Looks at the inserted card, then dumps it into FILE, the name used as given, written as FILE.part "
             "until complete. No card, a badly seated card, or on auto a size the card doesn't tell, fail before "
             "any file is created; so does a --size or --system the card contradicts, unless --ignore-detection "
             "is given. A dump that is not a verified image of the game lists is read a second time and "
             "compared. A report goes beside it (FILE with .txt). Progress goes to stderr when it is a terminal; "
             "Ctrl-C stops after the current block. At the end: the result, the file, its size, CRC-32 and "
             "SHA-1, the verdict and the report.",
             [](Arguments& a) { a.command = Command::read; }},
            {"identify", O::files, "FILE...", false,
             "say what dump files are: size, CRC-32, MD5, SHA-1, SHA-256, the verdict of the game lists, the "
             "header title, a copier header, US bit order, and whether the size is the title's",
             "Says what each dump file is: its size, CRC-32, MD5, SHA-1 and SHA-256, the verdict of the game "
             "lists (verified, differs, unknown) with the list's name and version, the header title, a copier "
             "header, US bit order, and whether the size is the title's. Exit status 0 when every file was read "
             "and none is known to be incomplete or oversized (whatever the verdict), 1 otherwise.",
             [](Arguments& a) { a.command = Command::identify; }},
            {"list", O::none, "", false, "list the connected readers and their addresses",
             "Lists the readers that are connected, with the address to choose each: FTDI bridges on the USB "
             "bus (vendor 0403), seen through libftdi, with bus, port, USB ids, description, serial number and "
             "whether you may open them; and the kernel's serial ports /dev/ttyUSB* with the USB ids of the "
             "device behind them. Exit status 1 when there is no reader.",
             [](Arguments& a) { a.command = Command::list; }},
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
             "",
             [](Arguments& a) {
                 a.command = Command::bram;
                 a.bram_action = BramAction::list;
             }},
            {"bram read", O::one_file, "FILE", true,
             "copy all 8 KB into FILE, or with --bank N only bank N's 2 KB (written as FILE.part, renamed onto "
             "FILE when complete)",
             "",
             [](Arguments& a) {
                 a.command = Command::bram;
                 a.bram_action = BramAction::read;
             }},
            {"bram write", O::one_file, "FILE", true,
             "write an 8 KB image into all four banks, or with --bank N a 2 KB image into bank N. First the "
             "whole RAM is copied into a backup, $XDG_DATA_HOME/zorvi-dumper/backups/tennokoe-bank-DATE-TIME.bram "
             "(~/.local/share/... when XDG_DATA_HOME is unset), named in the output; then only the bytes that "
             "differ are written, each read back and written up to three times more when it did not take; a "
             "write that fails names the backup, to put back with bram write",
             "",
             [](Arguments& a) {
                 a.command = Command::bram;
                 a.bram_action = BramAction::write;
             }},
            {"shelf", O::optional_action, "", false,
             "the dumps remembered: list them, the games a list still lacks, a DAT of them; add earlier dumps, "
             "forget one",
             "Every complete dump of zorvi-dump read and of the window is remembered on the shelf, "
             "$XDG_DATA_HOME/zorvi-dumper/shelf.sqlite (~/.local/share/... when XDG_DATA_HOME is unset): its "
             "number, date, file, size, CRC-32, MD5, SHA-1, SHA-256, verdict, the list and name it matched, the "
             "header title, system, second reading and re-read blocks, and the reader's address and firmware. A "
             "failed dump is not recorded. Without an action, shelf lists the dumps. A shelf that is damaged or "
             "can't be read never stops a dump: it is kept aside as shelf-damaged-DATE-TIME.sqlite, a message "
             "says so, and a new shelf starts.",
             [](Arguments& a) {
                 a.command = Command::shelf;
                 a.shelf_action = ShelfAction::list;
             }},
            {"shelf missing", O::none, "", false,
             "the games of the built-in lists and the DAT folder's (or only of the --dat lists) with no "
             "verified dump on the shelf, list by list",
             "",
             [](Arguments& a) {
                 a.command = Command::shelf;
                 a.shelf_action = ShelfAction::missing;
             }},
            {"shelf export", O::one_file, "FILE", false,
             "write a Logiqx XML game list of every dump on the shelf into FILE: a verified dump under its "
             "list's name, the others under their file's name (identify --dat and ROM managers read it)",
             "",
             [](Arguments& a) {
                 a.command = Command::shelf;
                 a.shelf_action = ShelfAction::export_dat;
             }},
            {"shelf add", O::files, "FILE...", false,
             "record dump files made earlier, judged by the game lists as identify judges them", "",
             [](Arguments& a) {
                 a.command = Command::shelf;
                 a.shelf_action = ShelfAction::add;
             }},
            {"shelf forget", O::record, "ID", false, "take the dump numbered ID off the shelf (the file stays)", "",
             [](Arguments& a) {
                 a.command = Command::shelf;
                 a.shelf_action = ShelfAction::forget;
             }},
        };
        std::string names;
        for (const CommandRow& row : table) {
            if (row.name.find(' ') == std::string_view::npos)
                names += (names.empty() ? "" : ", ") + std::string(row.name);
        }
        table.push_back({"help", O::topic, "[COMMAND]", false, "show the help of one command",
                         "Shows the help of COMMAND (" + names + "), or of the whole program.",
                         [](Arguments& a) { a.command = Command::help; }});
        return table;
    }();
    return rows;
}

bool takes(const OptionRow& option, std::string_view command)
{
    return is_global(option) ||
           std::find(option.commands.begin(), option.commands.end(), command) != option.commands.end();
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
