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
    "  read [--size SIZE] [--force] [--no-verify] [--no-report] FILE | --into DIR\n"
    "                                 dump the card into FILE (the name is used as given; written\n"
    "                                 as FILE.part until complete), or into DIR named as the game\n"
    "                                 list names it; a report goes beside it as FILE.txt\n"
    "  identify FILE                  identify a dump file by its first 512 bytes\n"
    "\n"
    "Options:\n"
    "  --device ADDRESS   the reader: ftdi, ftdi:N (Nth FTDI device), tty:PATH (serial port,\n"
    "                     e.g. tty:/dev/ttyUSB0) or sim: (the built-in reader model);\n"
    "                     default: $ZORVI_DEVICE, else ftdi\n"
    "  --size SIZE        auto (default), 32K, 128K, 256K, 384K, 512K, 768K, 1024K or 2560K\n"
    "  --force            overwrite FILE if it exists (never done without it)\n"
    "  --no-verify        no second reading when the dump is not a verified image\n"
    "  --no-report        no report file beside the dump\n"
    "  --into DIR         read: name the dump after the game list, in DIR\n"
    "  --dat FILE         one more game list (clrmamepro or Logiqx XML); may be repeated\n"
    "  --json             print one JSON object on stdout (messages go to stderr)\n"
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
    bool read_only = false; // an option only the read command takes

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
        } else if (arg == "--json") {
            parsed.json = true;
        } else if (arg == "--no-verify" || arg == "--no-report") {
            (arg == "--no-verify" ? parsed.verify : parsed.report) = false;
            read_only = true;
        } else if (arg == "--into" || arg == "--dat" || split_inline_value(arg, "--into", &value) ||
                   split_inline_value(arg, "--dat", &value)) {
            if (arg == "--into" || arg == "--dat") {
                if (i + 1 >= args.size())
                    return {std::nullopt, arg + " needs a value"};
                value = args[++i];
            }
            if (value.empty())
                return {std::nullopt, "empty value for " + arg};
            if (arg.starts_with("--into")) {
                parsed.into = value;
                read_only = true;
            } else {
                parsed.dat_files.push_back(value);
            }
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
    } else if (command == "read" && !parsed.into.empty()) {
        parsed.command = Command::read;
        if (operands != 0)
            return {std::nullopt, "read takes either FILE or --into DIR, not both"};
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

    if ((size_text || parsed.force || read_only) && parsed.command != Command::read)
        return {std::nullopt, "--size, --force, --into, --no-verify and --no-report belong to the read command"};
    if (!parsed.dat_files.empty() && parsed.command == Command::info)
        return {std::nullopt, "--dat belongs to the read and identify commands"};
    if (size_text) {
        const auto size = parse_rom_size(*size_text);
        if (!size)
            return {std::nullopt, "unknown ROM size " + *size_text +
                                      " (use auto, 32K, 128K, 256K, 384K, 512K, 768K, 1024K or 2560K)"};
        parsed.rom_size = *size;
    }
    return {parsed, {}};
}

} // namespace zorvi::cli
