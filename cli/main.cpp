#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "device/device_backend.h"
#include "device/platform_backends.h"
#include "program_version.h"
#include "sim/sim_device.h"
#include "device/standard_fds.h"
#include "device/utf8_console.h"

#ifdef _WIN32
#include <QCoreApplication>
#include <QFileInfo>
#include <windows.h>
#endif

int main(int argc, char** argv)
{
    using namespace zorvi::cli;
    // Before any file or port is opened: a closed stdout must not become the dump or the reader.
    zorvi::ensure_standard_fds();
    zorvi::use_utf8_console();
#ifdef _WIN32
    {
        // Qt's plugins (the shelf's SQLite driver) lie beside the program on Windows; without a
        // QCoreApplication Qt does not look there by itself.
        wchar_t program[32768];
        const DWORD length = GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
        if (length > 0 && length < std::size(program))
            QCoreApplication::addLibraryPath(QFileInfo(QString::fromWCharArray(program, static_cast<int>(length))).absolutePath());
    }
#endif
    zorvi::SimModelShelf sim_models; // lives as long as the program
    zorvi::device_backends() = zorvi::platform_device_backends();
    zorvi::device_backends().push_back(zorvi::sim_backend(sim_models));

    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = parse_arguments(args);
    if (!parsed.arguments) {
        // One line for what was wrong and one for where to look, not the whole help.
        std::cerr << "zorvi-dump: " << parsed.error() << '\n';
        if (parsed.command.empty() || parsed.command == "help")
            std::cerr << "Try 'zorvi-dump --help'.\n";
        else
            std::cerr << "Try 'zorvi-dump help " << parsed.command << "'.\n";
        return exit_usage;
    }
    const Arguments& arguments = *parsed.arguments;
    switch (arguments.command) {
    case Command::help:
        std::cout << (arguments.help_topic.empty() ? usage_text() : command_help(arguments.help_topic));
        return exit_success;
    case Command::version: std::cout << "zorvi-dump " << zorvi::program_version << '\n'; return exit_success;
    case Command::info: return run_info(arguments, std::cout, std::cerr);
    case Command::read: return run_read(arguments, std::cin, std::cout, std::cerr);
    case Command::identify: return run_identify(arguments, std::cout, std::cerr);
    case Command::list: return run_list(arguments, std::cout, std::cerr);
    case Command::bram: return run_bram(arguments, std::cout, std::cerr);
    case Command::shelf: return run_shelf(arguments, std::cout, std::cerr);
    case Command::none: break;
    }
    std::cerr << "Try 'zorvi-dump --help'.\n";
    return exit_usage;
}
