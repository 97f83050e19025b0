#include "cli/cli_arguments.h"

#include "card/rom_size_table.h"
#include "cli/bram_arguments.h"

namespace zorvi::cli {

const std::string usage_text =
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
    "Options:\n"
    "  --device ADDRESS   the reader: ftdi, ftdi:N (Nth FTDI device), ftdi:serial=XXXX,\n"
    "                     tty:PATH (serial port, e.g. tty:/dev/ttyUSB0) or sim: (the\n"
    "                     built-in reader model);\n"
    "                     default: $ZORVI_DEVICE, else ftdi\n"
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

} // namespace

ParseResult parse_arguments(const std::vector<std::string>& args)
{
    // The backup-RAM command has options of its own.
    if (auto bram = parse_bram_arguments(args))
        return *bram;
    Arguments parsed;
    std::vector<std::string> positional;
    std::optional<std::string> size_text;
    bool read_only = false; // an option only the read command takes
    std::optional<std::string> system_text;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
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
        if (arg == "--version") {
            parsed.command = Command::version;
            return {parsed, {}, {}};
        }
        if (arg == "--force" || arg == "-f") {
            parsed.force = true;
        } else if (arg == "--json") {
            parsed.json = true;
        } else if (arg == "--each" || arg == "--ignore-detection") {
            (arg == "--each" ? parsed.each : parsed.ignore_detection) = true;
            read_only = true;
        } else if (arg == "--no-verify" || arg == "--no-report") {
            (arg == "--no-verify" ? parsed.verify : parsed.report) = false;
            read_only = true;
        } else if (arg == "--into" || split_inline_value(arg, "--into", &value)) {
            if (arg == "--into") {
                if (i + 1 >= args.size())
                    return {std::nullopt, arg + " needs a value", {}};
                value = args[++i];
            }
            if (value.empty())
                return {std::nullopt, "--into needs a folder", {}};
            parsed.into = value;
            read_only = true;
        } else if (arg == "--device" || arg == "--size" || arg == "--system" || arg == "--dat") {
            if (i + 1 >= args.size())
                return {std::nullopt, arg + " needs a value", {}};
            if (arg == "--dat")
                parsed.dat_files.push_back(args[++i]);
            else
                (arg == "--device" ? parsed.device : arg == "--size" ? size_text : system_text) = args[++i];
        } else if (split_inline_value(arg, "--dat", &value)) {
            parsed.dat_files.push_back(value);
        } else if (split_inline_value(arg, "--device", &value)) {
            parsed.device = value;
        } else if (split_inline_value(arg, "--size", &value)) {
            size_text = value;
        } else if (split_inline_value(arg, "--system", &value)) {
            system_text = value;
        } else if (arg == "--") {
            positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return {std::nullopt, "unknown option " + arg, {}};
        } else {
            positional.push_back(arg);
        }
    }

    if (positional.empty())
        return {std::nullopt, "no command given", {}};
    const std::string& command = positional.front();
    const std::string known = is_command_name(command) ? command : std::string();
    const auto fail = [&known](std::string message) { return ParseResult{std::nullopt, std::move(message), known}; };
    const std::size_t operands = positional.size() - 1;
    if (command == "help") {
        parsed.command = Command::help;
        if (operands > 1)
            return fail("help takes one command name at most");
        if (operands == 1) {
            if (!is_command_name(positional[1]))
                return fail("no command named " + positional[1]);
            parsed.help_topic = positional[1];
        }
        return {parsed, {}, known};
    }
    if (command == "list") {
        parsed.command = Command::list;
        if (operands != 0)
            return fail("list takes no operand");
    } else if (command == "info") {
        parsed.command = Command::info;
        if (operands != 0)
            return fail("info takes no file");
    } else if (command == "read" && !parsed.into.empty()) {
        parsed.command = Command::read;
        if (operands != 0)
            return fail("read takes either FILE or --into DIR, not both");
    } else if (command == "read") {
        parsed.command = Command::read;
        if (parsed.each)
            return fail("--each reads card after card into a folder: use it with --into DIR");
        if (operands != 1)
            return fail(command + " needs exactly one FILE");
        parsed.file = positional[1];
        if (parsed.file.empty())
            return fail("the file name is empty");
    } else if (command == "identify") {
        parsed.command = Command::identify;
        if (operands == 0)
            return fail("identify needs at least one FILE");
        parsed.files.assign(positional.begin() + 1, positional.end());
        for (const std::string& file : parsed.files) {
            if (file.empty())
                return fail("the file name is empty");
        }
        parsed.file = parsed.files.front();
    } else {
        return fail("unknown command " + command);
    }

    if ((size_text || system_text || parsed.force || read_only) && parsed.command != Command::read)
        return fail("--size, --system, --force, --into, --each, --ignore-detection, --no-verify and --no-report belong to the "
                    "read command");
    if (!parsed.dat_files.empty() && parsed.command != Command::read && parsed.command != Command::identify)
        return fail("--dat belongs to the read and identify commands");
    for (const std::string& dat : parsed.dat_files) {
        if (dat.empty())
            return fail("--dat needs a file name");
    }
    if (system_text) {
        if (*system_text == "auto")
            parsed.system = SystemChoice::automatic;
        else if (*system_text == "pce")
            parsed.system = SystemChoice::pce;
        else if (*system_text == "tg16")
            parsed.system = SystemChoice::tg16;
        else
            return fail("unknown system " + *system_text + " (use auto, pce or tg16)");
    }
    if (size_text) {
        const auto size = parse_rom_size(*size_text);
        if (!size)
            return fail("unknown ROM size " + *size_text + " (use auto, " + rom_size_words() + ")");
        parsed.rom_size = *size;
    }
    return {parsed, {}, known};
}

} // namespace zorvi::cli
