// The udev rule that comes with the program gives access to exactly the FTDI bridges that the
// ftdi addresses open and the listing shows.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "device/ftdi_backend.h"

namespace zorvi {
namespace {

TEST(UdevRule, CoversTheBridgesTheProgramsLookFor)
{
    std::ifstream rules(std::string(ZORVI_SOURCE_DIR) + "/resources/50-zorvi-reader.rules");
    ASSERT_TRUE(rules.is_open());
    const std::regex rule(
        R"re(ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})".*TAG\+="uaccess")re");
    std::set<int> products;
    std::string line;
    while (std::getline(rules, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_search(line, match, rule)) << line;
        EXPECT_EQ(std::stoi(match[1], nullptr, 16), ftdi_vendor_id);
        products.insert(std::stoi(match[2], nullptr, 16));
    }
    EXPECT_EQ(products, std::set<int>(ftdi_bridge_products.begin(), ftdi_bridge_products.end()));
}

} // namespace
} // namespace zorvi
