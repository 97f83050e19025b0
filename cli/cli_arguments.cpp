#include "cli/cli_arguments.h"

#include "cart/rom_size_table.h"

namespace zorvi::cli {

const char* const usage_text =
    "Usage: zorvi-dump [--device ADDRESS] COMMAND [ARGS]\n"
    "\n"
    "Copies the ROM of a PC Engine / TurboGrafx-16 HuCard through the USB cartridge reader.\n"
    "\n"
    "Commands:\n"
    "  info                           show the reader's firmware and identify the inserted card\n"
    "  read [--size SIZE] [--force] FILE\n"
    "                                 dump the card into FILE (the name is used as given)\n"
    "  identify FILE                  identify a dump file by its first 512 bytes\n"
    "  list [--json]                  list the connected readers and their addresses\n"
    "  help [COMMAND]                 show the help of one command\n"
    "\n"
    "Options:\n"
    "  --device ADDRESS   the reader: ftdi, ftdi:N (Nth FTDI device), ftdi:serial=XXXX,\n"
    "                     tty:PATH (serial port, e.g. tty:/dev/ttyUSB0) or sim: (the\n"
    "                     built-in reader model);\n"
    "                     default: $ZORVI_DEVICE, else ftdi\n"
    "  --size SIZE        auto (default), 32K, 128K, 256K, 384K, 512K, 768K, 1024K or 2560K\n"
    "  --force            overwrite FILE if it exists (never done without it)\n"
    "  --json             list: print JSON\n"
    "  --help             show this text (after a command: that command's help)\n"
    "  --version          show the version\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error, 130 cancelled (Ctrl-C).\n";

namespace {

bool is_command_name(const std::string& word)
{
    for (const char* name : {"info", "read", "identify", "list", "help"})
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
    Arguments parsed;
    std::vector<std::string> positional;
    std::optional<std::string> size_text;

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
        } else if (arg == "--device" || arg == "--size") {
            if (i + 1 >= args.size())
                return {std::nullopt, arg + " needs a value", {}};
            (arg == "--device" ? parsed.device : size_text) = args[++i];
        } else if (split_inline_value(arg, "--device", &value)) {
            parsed.device = value;
        } else if (split_inline_value(arg, "--size", &value)) {
            size_text = value;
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
    } else if (command == "read" || command == "identify") {
        parsed.command = command == "read" ? Command::read : Command::identify;
        if (operands != 1)
            return fail(command + " needs exactly one FILE");
        parsed.file = positional[1];
        if (parsed.file.empty())
            return fail("the file name is empty");
    } else {
        return fail("unknown command " + command);
    }

    if (parsed.json && parsed.command != Command::list)
        return fail("--json belongs to the list command");
    if ((size_text || parsed.force) && parsed.command != Command::read)
        return fail("--size and --force belong to the read command");
    if (size_text) {
        const auto size = parse_rom_size(*size_text);
        if (!size)
            return fail("unknown ROM size " + *size_text +
                        " (use auto, 32K, 128K, 256K, 384K, 512K, 768K, 1024K or 2560K)");
        parsed.rom_size = *size;
    }
    return {parsed, {}, known};
}

} // namespace zorvi::cli
