// The fields of a page line, as the editor keeps them whole.
#include <gtest/gtest.h>

#include "pages/page_fields.h"
#include "pages/page_transmission.h"

namespace pavrix {
namespace {

TEST(PageFieldsTest, FindsTheFieldsThatTheFrameReplaces) {
    struct Case {
        const char* text;
        std::vector<CellSpan> spans;
    };
    const Case cases[] = {
        {"", {}},
        {"AB", {}},
        {"A DD MMM YYYY HH:MM", {{2, 11}, {14, 5}}},
        {"HH:MMDD MMM YYYY", {{0, 5}, {5, 11}}},
        {"DD MMM YYY", {}},  // a date short of a letter is plain text
        {"x~Ay", {{1, 2}}},
        {"~~A", {{0, 2}}},      // the second "~" is the first one's letter
        {"AB~", {{2, 1}}},      // a "~" at the end, with an empty letter
        {"~HH:MMx", {{0, 6}}},  // the graphic takes the time as its letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldSpans(c.text), c.spans) << c.text;
        // The frame is the line's pieces, each field replaced on its own and
        // the text between them unchanged.
        std::string pieces;
        std::size_t from = 0;
        for (const CellSpan& span : c.spans) {
            pieces += std::string_view(c.text).substr(from, span.first - from);
            const std::string field(std::string_view(c.text).substr(span.first, span.count));
            EXPECT_NE(ReplacePageFields(field), field) << c.text;
            pieces += ReplacePageFields(field);
            from = span.end();
        }
        pieces += std::string_view(c.text).substr(from);
        EXPECT_EQ(ReplacePageFields(c.text), pieces) << c.text;
    }
}

TEST(PageFieldsTest, AnEditTakesTheWholeOfEveryFieldItTouches) {
    const std::string_view text = "ab~Gcd DD MMM YYYY HH:MM";
    struct Case {
        CellSpan edit;
        CellSpan whole;
        const char* why;
    };
    const Case cases[] = {
        {{0, 1}, {0, 1}, "plain text"},
        {{3, 1}, {2, 2}, "the letter of a graphic"},
        {{2, 1}, {2, 2}, "the mark of a graphic"},
        {{10, 1}, {7, 11}, "one cell inside a date"},
        {{17, 3}, {7, 17}, "the end of the date and the start of the time"},
        {{1, 5}, {1, 5}, "across a graphic, partly plain text"},
        {{3, 0}, {4, 0}, "an insertion within a graphic goes after it"},
        {{2, 0}, {2, 0}, "an insertion before a field stays"},
        {{18, 0}, {18, 0}, "an insertion after a field stays"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WholeFieldSpan(text, c.edit), c.whole) << c.why;
    }
}

}  // namespace
}  // namespace pavrix
