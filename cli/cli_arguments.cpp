#include "cli/cli_arguments.h"

#include "cart/rom_size_table.h"

namespace zorvi::cli {

const std::string usage_text =
    "Usage: zorvi-dump [--device ADDRESS] COMMAND [ARGS]\n"
    "\n"
    "Copies the ROM of a PC Engine / TurboGrafx-16 HuCard through the USB cartridge reader.\n"
    "\n"
    "Commands:\n"
    "  info                           show the reader's firmware and identify the inserted card\n"
    "  read [--size SIZE] [--force] FILE\n"
    "                                 dump the card into FILE (the name is used as given)\n"
    "  identify FILE                  identify a dump file by its first 512 bytes\n"
    "\n"
    "Options:\n"
    "  --device ADDRESS   the reader: ftdi, ftdi:N (Nth FTDI device), tty:PATH (serial port,\n"
    "                     e.g. tty:/dev/ttyUSB0) or sim: (the built-in reader model);\n"
    "                     default: $ZORVI_DEVICE, else ftdi\n"
    "  --size SIZE        auto (default), " + rom_size_words() + "\n"
    "  --force            overwrite FILE if it exists (never done without it)\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error, 130 cancelled (Ctrl-C).\n";

namespace {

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
            parsed.command = Command::help;
            return {parsed, {}};
        }
        if (arg == "--version") {
            parsed.command = Command::version;
            return {parsed, {}};
        }
        if (arg == "--force" || arg == "-f") {
            parsed.force = true;
        } else if (arg == "--device" || arg == "--size") {
            if (i + 1 >= args.size())
                return {std::nullopt, arg + " needs a value"};
            (arg == "--device" ? parsed.device : size_text) = args[++i];
        } else if (split_inline_value(arg, "--device", &value)) {
            parsed.device = value;
        } else if (split_inline_value(arg, "--size", &value)) {
            size_text = value;
        } else if (arg == "--") {
            positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return {std::nullopt, "unknown option " + arg};
        } else {
            positional.push_back(arg);
        }
    }

    if (positional.empty())
        return {std::nullopt, "no command given"};
    const std::string& command = positional.front();
    const std::size_t operands = positional.size() - 1;
    if (command == "info") {
        parsed.command = Command::info;
        if (operands != 0)
            return {std::nullopt, "info takes no file"};
    } else if (command == "read" || command == "identify") {
        parsed.command = command == "read" ? Command::read : Command::identify;
        if (operands != 1)
            return {std::nullopt, command + " needs exactly one FILE"};
        parsed.file = positional[1];
        if (parsed.file.empty())
            return {std::nullopt, "the file name is empty"};
    } else {
        return {std::nullopt, "unknown command " + command};
    }

    if ((size_text || parsed.force) && parsed.command != Command::read)
        return {std::nullopt, "--size and --force belong to the read command"};
    if (size_text) {
        const auto size = parse_rom_size(*size_text);
        if (!size)
            return {std::nullopt, "unknown ROM size " + *size_text + " (use auto, " + rom_size_words() + ")"};
        parsed.rom_size = *size;
    }
    return {parsed, {}};
}

} // namespace zorvi::cli
