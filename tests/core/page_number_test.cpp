// Which page texts name a page of a panel.
#include "core/page_number.h"

#include <gtest/gtest.h>

#include <string>

namespace pavrix {
namespace {

// The number is what counts, not its spelling: blanks around it, a plus sign and leading zeros all
// pass, so "0120" still gives page 120.
TEST(CheckPageNumberTest, AWholeNumberFromOneTo120NamesAPage) {
    const struct {
        const char* text;
        int page;
    } pages[] = {{"1", 1},     {"001", 1}, {" 7 ", 7},   {"\t42", 42},
                 {"120", 120}, {"+5", 5},  {"0120", 120}};
    for (const auto& c : pages) {
        const PageNumberCheck check = CheckPageNumber(c.text);
        EXPECT_TRUE(check.valid()) << '"' << c.text << '"';
        EXPECT_EQ(check.page, c.page) << '"' << c.text << '"';
    }
}

TEST(CheckPageNumberTest, AnyOtherTextIsRefusedWithItsReason) {
    // 0 and 121 sit just outside the range. The 23-digit number fits no built-in integer, so it
    // must be refused rather than wrap round to some page.
    for (const char* text : {"0", "000", "121", "999", "-5", "-0", "7.5", "7.0", "1e2", "abc", "7a",
                             "1 2", "+", "-", "99999999999999999999999"}) {
        const PageNumberCheck check = CheckPageNumber(text);
        EXPECT_FALSE(check.valid()) << '"' << text << '"';
        EXPECT_STREQ(check.error, kPageRangeText) << '"' << text << '"';
    }
    // Blank text has its own message, so error tells an empty field from a wrong number.
    for (const char* text : {"", "  ", "\t"}) {
        EXPECT_STREQ(CheckPageNumber(text).error, kEmptyPageText) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace pavrix
