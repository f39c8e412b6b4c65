/*
 * These table-driven checks cover number text in both directions: NumericValue reads the number at
 * the start of a text and holds it to the 16-bit range, and SignPositionText writes a number with
 * a leading sign column.
 */
#include "core/numeric_value.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pavrix {
namespace {

struct NumericCase {
    std::string_view text;
    int value;
};

TEST(NumericValue, LeadingNumberRoundedAndClamped) {
    // Reading stops at the first character that cannot continue the number, so "1.5.5" is read as
    // 1.5 and gives 2, and "1e5" gives 1. 32767.5 would round to the even 32768 and is held at
    // 32767.
    const NumericCase cases[] = {
        {"007", 7},
        {"12", 12},
        {" 12abc", 12},
        {"\t \t5", 5},
        {"-3", -3},
        {"+4", 4},
        {"12 3", 12},
        {"096,Mono", 96},
        {"2x096", 2},
        {"1e5", 1},
        {"4.", 4},
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"x5", 0},
        {"-", 0},
        {"- 3", 0},
        {"--3", 0},
        // Rounding: a half goes to the even neighbour, anything above a half up.
        {"1.5", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.51", 3},
        {"2.500001", 3},
        {"2.50000", 2},
        {"2.49", 2},
        {"2.4999999", 2},
        {"0.5", 0},
        {".5", 0},
        {".51", 1},
        {".6", 1},
        {"-.6", -1},
        {"-0.4", 0},
        {"007.5", 8},
        {"1.5.5", 2},
        {" -7.7xyz", -8},
        // 16-bit range.
        {"32767", 32767},
        {"32768", 32767},
        {"99999", 32767},
        {"-32768", -32768},
        {"-32769", -32768},
        {"-99999", -32768},
        {"32766.5", 32766},
        {"32767.5", 32767},
        {"123456789012345678901234567890", 32767},
        {"-123456789012345678901234567890.9", -32768},
        {"99999999999999999999.5", 32767},
    };
    for (const NumericCase& c : cases) {
        // The quotes make blank and empty texts visible in a failure message.
        EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
    }
}

// Zero counts as positive here and gets the blank.
TEST(SignPositionText, BlankOrMinusBeforeTheDigits) {
    EXPECT_EQ(SignPositionText(9600), " 9600");
    EXPECT_EQ(SignPositionText(2), " 2");
    EXPECT_EQ(SignPositionText(0), " 0");
    EXPECT_EQ(SignPositionText(-5), "-5");
    EXPECT_EQ(SignPositionText(-32768), "-32768");
    EXPECT_EQ(SignPositionText(32767), " 32767");
}

}  // namespace
}  // namespace pavrix
