#include "cli/bram_arguments.h"

namespace zorvi::cli {

namespace {

bool takes_value(const std::string& option)
{
    return option == "--device" || option == "--bank" || option == "--size" || option == "--system" ||
           option == "--dat" || option == "--into";
}

} // namespace

std::optional<ParseResult> parse_bram_arguments(const std::vector<std::string>& args)
{
    // Help and the version are the general parser's, wherever they stand.
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h" || arg == "--version")
            return std::nullopt;
    }
    // The command is the first word that is neither an option nor an option's value.
    std::size_t command_at = args.size();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--")
            break;
        if (takes_value(arg)) {
            ++i;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            continue;
        command_at = i;
        break;
    }
    if (command_at == args.size() || args[command_at] != "bram")
        return std::nullopt;

    const auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message), "bram"}; };
    Arguments parsed;
    parsed.command = Command::bram;
    std::vector<std::string> positional;
    std::optional<std::string> bank_text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i == command_at)
            continue;
        const std::string& arg = args[i];
        if (arg == "--") {
            positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        }
        if (arg == "--device" || arg == "--bank") {
            if (i + 1 >= args.size())
                return fail(arg + " needs a value");
            (arg == "--device" ? parsed.device : bank_text) = args[++i];
        } else if (arg.rfind("--device=", 0) == 0) {
            parsed.device = arg.substr(9);
        } else if (arg.rfind("--bank=", 0) == 0) {
            bank_text = arg.substr(7);
        } else if (arg == "--force" || arg == "-f") {
            parsed.force = true;
        } else if (arg == "--json") {
            parsed.json = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option " + arg + " for bram (it takes --bank, --force, --json and --device)");
        } else {
            positional.push_back(arg);
        }
    }

    if (positional.empty())
        return fail("bram needs an action: list, read or write");
    const std::string& action = positional.front();
    if (action == "list")
        parsed.bram_action = BramAction::list;
    else if (action == "read")
        parsed.bram_action = BramAction::read;
    else if (action == "write")
        parsed.bram_action = BramAction::write;
    else
        return fail("unknown bram action " + action + " (use list, read or write)");

    if (parsed.bram_action == BramAction::list) {
        if (positional.size() != 1)
            return fail("bram list takes no file");
        if (bank_text || parsed.force)
            return fail("bram list takes no --bank or --force: it lists all four banks");
    } else {
        if (positional.size() != 2)
            return fail("bram " + action + " needs exactly one FILE");
        parsed.file = positional[1];
        if (parsed.file.empty())
            return fail("the file name is empty");
    }
    if (bank_text) {
        if (bank_text->size() != 1 || (*bank_text)[0] < '1' || (*bank_text)[0] > '4')
            return fail("--bank takes a bank number from 1 to 4, not " + *bank_text);
        parsed.bram_bank = (*bank_text)[0] - '0';
    }
    return ParseResult{parsed, {}, "bram"};
}

} // namespace zorvi::cli
