#pragma once

#include <iosfwd>
#include <vector>

#include <QJsonArray>

#include "card/bram_image.h"
#include "cli/cli_arguments.h"

namespace zorvi::cli {

// Exit codes of zorvi-dump.
inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_suspect = 3; // read: complete, but the image checks point at a fault
inline constexpr int exit_canceled = 130;

int run_info(const Arguments& args, std::ostream& out, std::ostream& err);
// `in`: where --each reads the answer to "Insert the next card ..." from.
int run_read(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_identify(const Arguments& args, std::ostream& out, std::ostream& err);
int run_list(const Arguments& args, std::ostream& out, std::ostream& err);
int run_bram(const Arguments& args, std::ostream& out, std::ostream& err);
int run_shelf(const Arguments& args, std::ostream& out, std::ostream& err);

// The banks of a backup-RAM image as `bram list` shows them (a lone bank has no number), in
// text and as JSON; `identify` shows a backup-RAM image file the same way.
void print_bram_banks(std::ostream& text, const std::vector<BramBank>& banks);
QJsonArray bram_banks_json(const std::vector<BramBank>& banks);

} // namespace zorvi::cli
