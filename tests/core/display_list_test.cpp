/*
 * Checks both directions between display numbers and their compact text, such as "7,8,10-12". What
 * the writer produces goes back through the reader, and faulty texts go to the reader alone.
 */
#include "core/display_list.h"

#include <gtest/gtest.h>

namespace pavrix {
namespace {

TEST(DisplayListTextTest, WritesTheShortestListThatReadsBack) {
    // Three numbers in a row become a range, two stay a pair: 12,10,8,7,11 sorts to 7,8,10,11,12
    // and gives "7,8,10-12".
    const struct {
        std::vector<int> ids;
        const char* text;
    } cases[] = {
        {{}, ""},           {{7}, "7"},
        {{7, 8}, "7,8"},    {{12, 10, 8, 7, 11}, "7,8,10-12"},
        {{3, 3, 1}, "1,3"}, {{0, 1, 2, 254, 255}, "0-2,254,255"},
    };
    for (const auto& c : cases) {
        const std::string text = DisplayIdListText(c.ids);
        EXPECT_EQ(text, c.text);
        // An empty list writes "", which the reader reports as an EmptyItem fault.
        if (!c.ids.empty()) {
            std::vector<int> sorted = c.ids;
            std::sort(sorted.begin(), sorted.end());
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
            EXPECT_EQ(ReadDisplayIdList(text).ids, sorted) << text;
        }
    }
}

TEST(DisplayListTextTest, FaultsNameTheItemThatShowsThem) {
    const struct {
        const char* text;
        DisplayListFault fault;
        const char* item;
    } cases[] = {
        {"", DisplayListFault::EmptyItem, ""},
        {"1,3,x", DisplayListFault::NotAnId, "x"},
        {"4,20-10", DisplayListFault::Backwards, "20-10"},
    };
    for (const auto& c : cases) {
        const DisplayIdList list = ReadDisplayIdList(c.text);
        EXPECT_EQ(list.fault, c.fault) << c.text;
        EXPECT_EQ(list.item, c.item) << c.text;
        // A fault discards the good items before it: "1,3,x" yields no ids.
        EXPECT_TRUE(list.ids.empty()) << c.text;
    }
}

}  // namespace
}  // namespace pavrix
