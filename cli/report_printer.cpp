#include "cli/report_printer.h"

namespace zorvi::cli {

void print_lines(std::ostream& out, const std::vector<ReportLine>& lines)
{
    for (const ReportLine& line : lines) {
        QString text = line_text(line);
        // The window's console puts a label's value on the line below it; on a terminal the
        // value stays beside its label, where a reader of the output (or grep) looks for it.
        if (!line.value.isEmpty())
            text.replace(QLatin1Char('\n'), QString());
        out << text.toStdString() << '\n';
    }
}

void print_result(std::ostream& out, const Result& result)
{
    if (!result.reason.empty())
        out << message_text(result.reason).toStdString() << '\n';
    print_result_line(out, result.outcome);
}

void print_result_line(std::ostream& out, Outcome outcome)
{
    out << result_line_text(outcome).toStdString() << '\n' << separator_line << '\n';
}

} // namespace zorvi::cli
