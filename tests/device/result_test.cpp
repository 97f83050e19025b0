// Each outcome's result line, as the window, stderr and the report show it, and its JSON word.
#include <gtest/gtest.h>

#include "device/result.h"

namespace zorvi {
namespace {

TEST(ResultLine, EveryOutcomeHasItsLineAndJsonWord)
{
    const struct {
        Outcome outcome;
        const char* line;
        const char* word;
    } cases[] = {
        {Outcome::success, ">Success!", "success"},
        {Outcome::failure, ">Operation failure.", "failed"},
        {Outcome::canceled, ">Canceled.", "canceled"},
        {Outcome::timeout, ">Timeout!", "timeout"},
        {Outcome::file_open_error, ">Error opening file.", "failed"},
        {Outcome::file_write_error, ">File write error.", "failed"},
        {Outcome::file_read_error, ">File read error.", "failed"},
        {Outcome::send_error, ">Error sending data to device.", "failed"},
        {Outcome::device_open_error, ">Error opening device.", "failed"},
        {Outcome::bad_file_size, ">Bad file size.", "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result_line_text(c.outcome), QString::fromLatin1(c.line));
        EXPECT_STREQ(result_word(c.outcome), c.word);
    }
}

} // namespace
} // namespace zorvi
