// Each outcome's result line, as the window, stderr and the report show it, and its JSON word.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "device/result.h"

namespace zorvi {
namespace {

// An outcome without a line of its own would borrow another's and tell the user the wrong thing;
// the JSON output promises four words, of which only a success, a cancel and a time-out are not
// "failed".
TEST(ResultLine, EachOutcomeHasALineOfItsOwnAndOneOfTheFourJsonWords)
{
    const Outcome outcomes[] = {Outcome::success,         Outcome::failure,         Outcome::canceled,
                                Outcome::timeout,         Outcome::file_open_error, Outcome::file_write_error,
                                Outcome::file_read_error, Outcome::send_error,      Outcome::device_open_error,
                                Outcome::bad_file_size};
    std::set<QString> lines;
    for (const Outcome outcome : outcomes) {
        const QString line = result_line_text(outcome);
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(line.startsWith(QLatin1Char('>')) && line.size() > 2);
        EXPECT_TRUE(lines.insert(line).second) << "another outcome says the same";
        const std::string expected = outcome == Outcome::success    ? "success"
                                     : outcome == Outcome::canceled ? "canceled"
                                     : outcome == Outcome::timeout  ? "timeout"
                                                                    : "failed";
        EXPECT_EQ(result_word(outcome), expected);
    }
}

} // namespace
} // namespace zorvi
