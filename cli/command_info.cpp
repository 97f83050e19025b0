#include <optional>
#include <ostream>

#include "card/cart_info_command.h"
#include "cli/commands.h"
#include "cli/device_port.h"
#include "cli/json_output.h"
#include "dump/bram_session.h"
#include "dump/dump_session.h"
#include "cli/report_printer.h"
#include "words/dump_words.h"
#include "words/failure_words.h"

namespace zorvi::cli {

int run_info(const Arguments& args, std::ostream& out, std::ostream& err)
{
    auto port = make_port(args.device, err);
    if (!port)
        return exit_usage;
    // The port is ours: opened here, closed here on every path (usb_port_win.h).
    CartInfoReport report;
    report.result = port->open_port();
    std::optional<BramOutcome> backup_ram;
    if (report.result.ok()) {
        report = run_cart_info(port.get());
        backup_ram = look_for_tennokoe_bank(port.get(), report);
    }
    port->close_port();
    const int saves = backup_ram ? tennokoe_saves(*backup_ram) : -1;

    // With --json, stdout carries the one object and the report goes to stderr; so does a report
    // that ends in trouble (no card, the reader silent), which is no result.
    const InfoTrouble trouble = cart_info_trouble(report);
    std::ostream& text = args.json || trouble.kind != FailureKind::none ? err : out;
    print_lines(text, report.lines);
    if (saves >= 0)
        text << message_text(tennokoe_bank_line(saves)).toStdString() << '\n';
    if (backup_ram)
        for (const Message& note : backup_ram->notes)
            err << "zorvi-dump: " << message_text(note).toStdString() << '\n';
    const std::string reason = message_text(trouble.reason).toStdString();
    if (!report.result.ok()) {
        err << reason << '\n';
        print_result_line(err, report.result.outcome);
    } else if (trouble.kind != FailureKind::none) {
        err << "zorvi-dump: " << reason << '\n'; // the report said it too; the failure is on stderr
    }
    const std::string step = next_step(trouble.kind).toStdString();
    if (!step.empty())
        err << step << '\n';
    if (args.json) {
        QJsonObject json;
        json["result"] = trouble.result;
        if (!reason.empty())
            json["reason"] = QString::fromStdString(reason);
        if (!step.empty())
            json["next_step"] = QString::fromStdString(step);
        if (report.device)
            json["firmware"] = QString::fromStdString(firmware_version_text(*report.device));
        if (report.detection)
            json["detected"] = detected_json(describe_detected(*report.detection));
        if (!report.found_title.isEmpty())
            json["title"] = report.found_title;
        json["tennokoe"] = saves >= 0;
        if (saves >= 0)
            json["saves"] = saves;
        if (CartInfo header; trouble.kind == FailureKind::none && report.detection &&
                             lookup_cartridge(report.detection->first_block_as_read.data(), &header))
            json["header_title"] = header_title_json(header);
        out << json_line(json);
    }
    return trouble.kind == FailureKind::none ? exit_success : exit_failure;
}

} // namespace zorvi::cli
