/*
 * Checks that CsvTable joins cells with commas, ends each row with CRLF, and quotes cells holding
 * a comma, quote or line break.
 */
#include "app/csv_table.h"

#include <gtest/gtest.h>

namespace pavrix {
namespace {

TEST(CsvTableTest, QuotesOnlyTheFieldsThatNeedIt) {
    const struct {
        QString field;
        // Expected UTF-8 without the row's CRLF; a hex escape swallows following hex digits, so
        // one literal breaks before its d.
        const char* written;
    } cases[] = {
        {QStringLiteral("plain"), "plain"},
        {QString(), ""},
        {QStringLiteral(" blanks kept "), " blanks kept "},
        {QStringLiteral("a,b"), "\"a,b\""},
        {QStringLiteral("say \"hi\""), "\"say \"\"hi\"\"\""},
        {QStringLiteral("two\nlines"), "\"two\nlines\""},
        {QStringLiteral("cr\r"), "\"cr\r\""},
        {QStringLiteral("S\u00fcd"),
         "S\xC3\xBC"
         "d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvTable({{c.field}}), std::string(c.written) + "\r\n") << c.field.toStdString();
    }
    EXPECT_EQ(CsvTable({{"a", "", "c"}, {"1,2"}}), "a,,c\r\n\"1,2\"\r\n");
    EXPECT_EQ(CsvTable({}), "");
}

}  // namespace
}  // namespace pavrix
