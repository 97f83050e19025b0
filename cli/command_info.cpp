#include <ostream>

#include "card/cart_info_command.h"
#include "device/result_codes.h"
#include "cli/commands.h"
#include "cli/device_port.h"
#include "cli/json_output.h"
#include "dump/dump_session.h"
#include "cli/report_printer.h"
#include "words/failure_words.h"

namespace zorvi::cli {

namespace {

// Why Cart Info found nothing to tell, and what to do: "" and none when it did.
struct InfoTrouble {
    const char* result = "success"; // JSON "result"
    FailureKind kind = FailureKind::none;
    std::string reason;
};

InfoTrouble trouble_of(const CartInfoReport& report, const USBPortWin& port)
{
    InfoTrouble t;
    if (report.result != result_success) {
        t.result = result_name(report.result);
        t.kind = failure_kind_of_result(report.result);
        if (report.result == result_device_open_error)
            t.reason = port.open_error().toStdString();
        if (t.reason.empty())
            t.reason = report.reason;
        if (report.result != result_device_open_error && !report.device)
            t.kind = FailureKind::silent_reader; // it opened, but gave no answer
        if (t.reason.empty())
            t.reason = report.device || report.result == result_device_open_error
                           ? fallback_reason(report.result).toStdString()
                           : "The reader did not answer.";
        return t;
    }
    // Card facts from an empty slot, a floating bus or a card that reads differently each time
    // are no facts: the problem line says which.
    if (report.detection && report.detection->problem()) {
        t.result = report.detection->present ? "unstable_card" : "no_card";
        t.kind = report.detection->present ? FailureKind::loose_card : FailureKind::no_card;
        t.reason = message_text(*report.detection->problem()).toStdString();
    }
    return t;
}

} // namespace

int run_info(const Arguments& args, std::ostream& out, std::ostream& err)
{
    auto port = make_port(args.device, err);
    if (!port)
        return exit_usage;

    const CartInfoReport report = run_cart_info(port.get());
    // With --json, stdout carries the one object and the report goes to stderr.
    std::ostream& text = args.json ? err : out;
    print_lines(text, report.lines);
    const InfoTrouble trouble = trouble_of(report, *port);
    if (report.result != result_success) {
        err << trouble.reason << '\n';
        print_result(err, report.result);
    } else if (trouble.kind != FailureKind::none) {
        err << "zorvi-dump: " << trouble.reason << '\n'; // the report said it too; the failure is on stderr
    }
    const std::string step = next_step(trouble.kind).toStdString();
    if (!step.empty())
        err << step << '\n';
    if (args.json) {
        QJsonObject json;
        json["result"] = trouble.result;
        if (!trouble.reason.empty())
            json["reason"] = QString::fromStdString(trouble.reason);
        if (!step.empty())
            json["next_step"] = QString::fromStdString(step);
        if (report.device) {
            const unsigned char* v = report.device->version;
            json["firmware"] = QString::asprintf("%d%d.%d%d", v[0], v[1], v[2], v[3]);
        }
        if (report.detection)
            json["detected"] = detected_json(describe_detected(*report.detection));
        if (!report.found_title.isEmpty())
            json["title"] = report.found_title;
        out << json_line(json);
    }
    // A failed open can leave the bridge half-configured; the port is ours to close.
    port->close_port();
    return trouble.kind == FailureKind::none ? exit_success : exit_failure;
}

} // namespace zorvi::cli
