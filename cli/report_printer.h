#pragma once

#include <ostream>
#include <vector>

#include "card/cart_info_command.h"

namespace zorvi::cli {

// The console's separator, as a terminal shows it.
inline constexpr const char* separator_line = "----------------------------------------";

void print_lines(std::ostream& out, const std::vector<ReportLine>& lines);
// Why (when the result says), the result line and a separator, as the window prints them.
void print_result(std::ostream& out, const Result& result);
// The result line and a separator alone, for a caller that has said why already.
void print_result_line(std::ostream& out, Outcome outcome);

} // namespace zorvi::cli
