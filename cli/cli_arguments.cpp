#include "cli/cli_arguments.h"

#include "card/rom_size_table.h"
#include "cli/bram_arguments.h"
#include "cli/help_texts.h"
#include "device/device_backend.h"

namespace zorvi::cli {

std::string usage_text()
{
    return
    "Usage: zorvi-dump [--device ADDRESS] COMMAND [ARGS]\n"
    "\n"
    "Copies the ROM of a PC Engine / TurboGrafx-16 HuCard through the USB cartridge reader.\n"
    "\n"
    "Commands:\n"
    "  info [--json]                  show the reader's firmware and identify the inserted card\n"
    "  read [--size SIZE] [--system SYSTEM] [--ignore-detection] [--force] [--no-verify]\n"
    "       [--no-report] [--dat FILE] [--json] FILE | --into DIR [--each]\n"
    "                                 dump the card into FILE (the name is used as given; written\n"
    "                                 as FILE.part until complete), or into DIR named as the game\n"
    "                                 list names it; a report goes beside it as FILE.txt\n"
    "  identify [--dat FILE] [--json] FILE...\n"
    "                                 say what dump files are: size, CRC-32, MD5, SHA-1, SHA-256,\n"
    "                                 the verdict of the game lists, the header title, a copier\n"
    "                                 header, US bit order, and whether the size is the title's\n"
    "  list [--json]                  list the connected readers and their addresses\n"
    "  bram list|read|write [--bank N] [--force] [--json] [FILE]\n"
    "                                 the backup RAM of a Tennokoe Bank card: list its saves,\n"
    "                                 copy it into FILE, or write FILE back into it\n"
    "  help [COMMAND]                 show the help of one command\n"
    "\n"
    "Options:\n" +
    help_option_lines("--device ADDRESS", "the reader: " + describe_address_forms() +
                                              "; default: $ZORVI_DEVICE, else ftdi") +
    "  --size SIZE        auto (default: the size the card shows) or a card size:\n"
    "                     " + rom_size_words() + "\n"
    "  --system SYSTEM    auto (default: as the card shows), pce (PC Engine) or tg16 (a US\n"
    "                     TurboGrafx-16 card, whose bytes are stored bit-reversed)\n"
    "  --ignore-detection read: dump the size and system given even where the card reads\n"
    "                     otherwise (without it, such a read fails before any block is read)\n"
    "  --force            overwrite FILE if it exists (never done without it)\n"
    "  --no-verify        read: no second reading when the dump is not a verified image\n"
    "  --no-report        read: no report file beside the dump\n"
    "  --into DIR         read: into DIR, named as the game list names the card\n"
    "  --each             read --into DIR: card after card, until you answer q\n"
    "  --dat FILE         judge by this game list too (clrmamepro or Logiqx XML); repeatable.\n"
    "                     Every *.dat in $XDG_DATA_HOME/zorvi-dumper/dat is always read\n"
    "                     (~/.local/share/zorvi-dumper/dat when XDG_DATA_HOME is unset)\n"
    "  --json             info, read, list: one JSON object on stdout (messages go to\n"
    "                     stderr); identify: one JSON object a file, one a line\n"
    "  --help             show this text (after a command: that command's help)\n"
    "  --version          show the version\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error, 130 cancelled (Ctrl-C).\n"
    "identify: 0 when every file was read and none is known to be incomplete or oversized\n"
    "(whatever the verdict: verified, differs or unknown), 1 otherwise.\n";
}

namespace {

bool is_command_name(const std::string& word)
{
    for (const char* name : {"info", "read", "identify", "list", "bram", "help"})
        if (word == name)
            return true;
    return false;
}

// Splits "--name=value" into name and value.
bool split_inline_value(const std::string& arg, const std::string& name, std::string* value)
{
    if (arg.rfind(name + "=", 0) != 0)
        return false;
    *value = arg.substr(name.size() + 1);
    return true;
}

// "--help" anywhere: the help of the command named before "--", or of the whole program.
ParseResult help_result(const std::vector<std::string>& args, Arguments parsed)
{
    // "read --help" asks for the help of read.
    parsed.command = Command::help;
    for (std::size_t j = 0; j < args.size() && args[j] != "--"; ++j) {
        if (is_command_name(args[j]) && args[j] != "help") {
            parsed.help_topic = args[j];
            break;
        }
    }
    return {parsed, {}, parsed.help_topic};
}

// The command line sorted into options and the words that are no option.
struct Scanned {
    Arguments parsed;
    std::vector<std::string> positional;
    std::optional<std::string> size_text;
    std::optional<std::string> system_text;
    bool read_only = false; // an option only the read command takes
};

// Takes the options in order; a result when the command line is answered already (help,
// version) or wrong, nothing when the command is still to be read.
std::optional<ParseResult> scan_options(const std::vector<std::string>& args, Scanned& s)
{
    Arguments& parsed = s.parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (arg == "--help" || arg == "-h")
            return help_result(args, parsed);
        if (arg == "--version") {
            parsed.command = Command::version;
            return ParseResult{parsed, {}, {}};
        }
        if (arg == "--force" || arg == "-f") {
            parsed.force = true;
        } else if (arg == "--json") {
            parsed.json = true;
        } else if (arg == "--each" || arg == "--ignore-detection") {
            (arg == "--each" ? parsed.each : parsed.ignore_detection) = true;
            s.read_only = true;
        } else if (arg == "--no-verify" || arg == "--no-report") {
            (arg == "--no-verify" ? parsed.verify : parsed.report) = false;
            s.read_only = true;
        } else if (arg == "--into" || split_inline_value(arg, "--into", &value)) {
            if (arg == "--into") {
                if (i + 1 >= args.size())
                    return ParseResult{std::nullopt, arg + " needs a value", {}};
                value = args[++i];
            }
            if (value.empty())
                return ParseResult{std::nullopt, "--into needs a folder", {}};
            parsed.into = value;
            s.read_only = true;
        } else if (arg == "--device" || arg == "--size" || arg == "--system" || arg == "--dat") {
            if (i + 1 >= args.size())
                return ParseResult{std::nullopt, arg + " needs a value", {}};
            if (arg == "--dat")
                parsed.dat_files.push_back(args[++i]);
            else
                (arg == "--device" ? parsed.device : arg == "--size" ? s.size_text : s.system_text) = args[++i];
        } else if (split_inline_value(arg, "--dat", &value)) {
            parsed.dat_files.push_back(value);
        } else if (split_inline_value(arg, "--device", &value)) {
            parsed.device = value;
        } else if (split_inline_value(arg, "--size", &value)) {
            s.size_text = value;
        } else if (split_inline_value(arg, "--system", &value)) {
            s.system_text = value;
        } else if (arg == "--") {
            s.positional.insert(s.positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return ParseResult{std::nullopt, "unknown option " + arg, {}};
        } else {
            s.positional.push_back(arg);
        }
    }
    return std::nullopt;
}

// The command (the first word that is no option) and its operands; what is wrong with them.
std::optional<std::string> take_command(Scanned& s)
{
    Arguments& parsed = s.parsed;
    const std::vector<std::string>& positional = s.positional;
    const std::string& command = positional.front();
    const std::size_t operands = positional.size() - 1;
    if (command == "help") {
        parsed.command = Command::help;
        if (operands > 1)
            return "help takes one command name at most";
        if (operands == 1) {
            if (!is_command_name(positional[1]))
                return "no command named " + positional[1];
            parsed.help_topic = positional[1];
        }
    } else if (command == "list") {
        parsed.command = Command::list;
        if (operands != 0)
            return "list takes no operand";
    } else if (command == "info") {
        parsed.command = Command::info;
        if (operands != 0)
            return "info takes no file";
    } else if (command == "read" && !parsed.into.empty()) {
        parsed.command = Command::read;
        if (operands != 0)
            return "read takes either FILE or --into DIR, not both";
    } else if (command == "read") {
        parsed.command = Command::read;
        if (parsed.each)
            return "--each reads card after card into a folder: use it with --into DIR";
        if (operands != 1)
            return command + " needs exactly one FILE";
        parsed.file = positional[1];
        if (parsed.file.empty())
            return "the file name is empty";
    } else if (command == "identify") {
        parsed.command = Command::identify;
        if (operands == 0)
            return "identify needs at least one FILE";
        parsed.files.assign(positional.begin() + 1, positional.end());
        for (const std::string& file : parsed.files) {
            if (file.empty())
                return "the file name is empty";
        }
        parsed.file = parsed.files.front();
    } else {
        return "unknown command " + command;
    }
    return std::nullopt;
}

// Options given to a command that does not take them.
std::optional<std::string> misplaced_option(const Scanned& s)
{
    const Arguments& parsed = s.parsed;
    if ((s.size_text || s.system_text || parsed.force || s.read_only) && parsed.command != Command::read)
        return "--size, --system, --force, --into, --each, --ignore-detection, --no-verify and --no-report belong to the "
               "read command";
    if (!parsed.dat_files.empty() && parsed.command != Command::read && parsed.command != Command::identify)
        return "--dat belongs to the read and identify commands";
    for (const std::string& dat : parsed.dat_files) {
        if (dat.empty())
            return "--dat needs a file name";
    }
    return std::nullopt;
}

// The values of --system and --size.
std::optional<std::string> take_choices(Scanned& s)
{
    if (s.system_text) {
        if (*s.system_text == "auto")
            s.parsed.system = SystemChoice::automatic;
        else if (*s.system_text == "pce")
            s.parsed.system = SystemChoice::pce;
        else if (*s.system_text == "tg16")
            s.parsed.system = SystemChoice::tg16;
        else
            return "unknown system " + *s.system_text + " (use auto, pce or tg16)";
    }
    if (s.size_text) {
        const auto size = parse_rom_size(*s.size_text);
        if (!size)
            return "unknown ROM size " + *s.size_text + " (use auto, " + rom_size_words() + ")";
        s.parsed.rom_size = *size;
    }
    return std::nullopt;
}

} // namespace

ParseResult parse_arguments(const std::vector<std::string>& args)
{
    // The backup-RAM command has options of its own.
    if (auto bram = parse_bram_arguments(args))
        return *bram;
    Scanned scanned;
    if (auto answered = scan_options(args, scanned))
        return *answered;
    if (scanned.positional.empty())
        return {std::nullopt, "no command given", {}};
    const std::string& command = scanned.positional.front();
    const std::string known = is_command_name(command) ? command : std::string();
    if (auto wrong = take_command(scanned))
        return {std::nullopt, *wrong, known};
    if (scanned.parsed.command == Command::help)
        return {scanned.parsed, {}, known};
    if (auto wrong = misplaced_option(scanned))
        return {std::nullopt, *wrong, known};
    if (auto wrong = take_choices(scanned))
        return {std::nullopt, *wrong, known};
    return {scanned.parsed, {}, known};
}

} // namespace zorvi::cli
