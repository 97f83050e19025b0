#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <unistd.h>

#include "cart/dump_plan.h"
#include "cart/result_codes.h"
#include "cart/rom_dump.h"
#include "cli/commands.h"
#include "cli/device_port.h"
#include "cli/dump_file_summary.h"
#include "cli/progress_meter.h"
#include "cli/report_printer.h"

namespace zorvi::cli {

namespace {

std::atomic_bool interrupt_requested{false};
static_assert(std::atomic_bool::is_always_lock_free, "the Ctrl-C handler sets this flag");

extern "C" void on_interrupt(int)
{
    interrupt_requested.store(true);
}

// Ctrl-C (and a polite kill: SIGTERM, or a closed terminal: SIGHUP) asks the dump to stop after
// the current block, so the port and the file are closed as on every other ending; a second
// signal ends the program at once.
class InterruptGuard {
public:
    InterruptGuard()
    {
        interrupt_requested.store(false);
        struct sigaction action {};
        action.sa_handler = on_interrupt;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(signals_); ++i)
            sigaction(signals_[i], &action, &previous_[i]);
    }
    ~InterruptGuard()
    {
        for (std::size_t i = 0; i < std::size(signals_); ++i)
            sigaction(signals_[i], &previous_[i], nullptr);
    }

private:
    static constexpr int signals_[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(signals_)] {};
};

bool path_exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Creates the output file. Without `force` an existing file is never opened, even one that
// appeared after the first check.
std::FILE* create_output(const std::string& path, bool force, std::ostream& err)
{
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (!force)
        flags |= O_EXCL;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        err << "zorvi-dump: cannot create " << path << ": " << std::strerror(errno) << '\n';
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        err << "zorvi-dump: cannot write " << path << ": " << std::strerror(errno) << '\n';
        ::close(fd);
    }
    return file;
}

} // namespace

int run_read(const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(args.file, ignored)) {
        err << "zorvi-dump: " << args.file << " is a folder; name the file to write the dump to\n";
        return exit_failure;
    }
    if (!args.force && path_exists(args.file)) {
        err << "zorvi-dump: " << args.file << " already exists; it was left as it is (use --force to overwrite it)\n";
        return exit_failure;
    }
    auto port = make_port(args.device, err);
    if (!port)
        return exit_usage;

    // The port is opened before the file, so a missing reader creates or empties no file.
    if (!port->open_port()) {
        print_result(out, result_device_open_error);
        explain_open_failure(*port, err);
        port->close_port();
        return exit_failure;
    }
    // The card is looked at before the file is created: no card, a bad contact or a size that
    // can't be told leave no file behind.
    const DumpPreparation prep = prepare_dump(port.get(), args.rom_size, args.system);
    if (prep.result != result_success) {
        if (prep.failure)
            out << message_text(*prep.failure).toStdString() << '\n';
        print_result(out, prep.result);
        port->close_port();
        return exit_failure;
    }
    for (const Message& warning : prep.warnings)
        out << message_text(warning).toStdString() << '\n';

    std::FILE* file = create_output(args.file, args.force, err);
    // From here on Ctrl-C asks the dump to stop; it takes effect after the block being read.
    InterruptGuard guard;
    out << "Reading data from Cartridge to file:\n" << args.file << '(' << prep.plan.size << ')' << std::endl;

    const bool show_progress = ::isatty(STDERR_FILENO) == 1;
    ProgressMeter meter(err);
    const DumpProgress progress = [&](int done, int total) {
        // (1, 1) marks the end of a complete dump, not a position.
        if (show_progress && !(done == 1 && total == 1))
            meter.update(done, total);
    };

    const int result = dump_rom(port.get(), file, prep.plan, progress, interrupt_requested);
    meter.finish();
    print_result(out, result);
    if (file)
        print_dump_file_summary(out, args.file, result == result_success);

    if (result == result_success)
        return exit_success;
    return result == result_canceled ? exit_canceled : exit_failure;
}

} // namespace zorvi::cli
