/*
 * Checks how a parsed page turns into the rows and dots that a panel would show, with the clock
 * fixed. Records are wrapped in a message file header and parsed, and the resulting page goes
 * either to PageRowsAsShown, for characters and graphic marks, or to PageDotsAsShown, for the dot
 * picture. Comparing whole pictures shows that a date field is drawn just like the same date typed
 * by hand.
 */
#include "pages/page_as_shown.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "pages/led_board.h"

namespace pavrix {
namespace {

// Both texts are as long as their placeholders, 11 and 5 characters, so filling them in does not
// shift what follows.
const ClockFields kClock{"18 DEC 2026", "23:50"};

// A parse failure is reported with EXPECT, since ASSERT cannot be used in a function that returns
// a value; the page is then still returned.
PageMessage PageOf(const std::string& records, int rows = 1, int columns = 160) {
    PageMessage page;
    const std::string file = "*** Pavrix Message File ***\r\nRow = " + std::to_string(rows) +
                             "\r\nCol = " + std::to_string(columns) + "\r\n" + records;
    EXPECT_TRUE(ParseMsgFileText(file, page)) << records;
    return page;
}

// Gives one mark per cell, so a wrong flag shows up at its column in the failure text.
std::string Graphics(const PanelRow& row) {
    std::string marks;
    for (const bool graphic : row.graphic) {
        marks += graphic ? 'G' : '.';
    }
    return marks;
}

// The tilde takes no cell of its own: in the fourth case 23 plain cells come before the Z, which
// is marked as the graphic.
TEST(PageAsShownTest, FieldsShowWhatThePanelFillsIn) {
    const struct {
        const char* record;
        const char* shown;
        const char* graphics;
    } cases[] = {
        {"<L01><SA><CA>DD MMM YYYY", "18 DEC 2026", "..........."},
        {"<L01><SA><CA>HH:MM", "23:50", "....."},
        {"<L01><SA><CA>~B", "B", "G"},
        {"<L01><SA><CA>at HH:MM on DD MMM YYYY~Z", "at 23:50 on 18 DEC 2026Z",
         ".......................G"},
        // A tag inside a field leaves its characters as typed.
        {"<L01><SA><CA>HH<CB>:MM", "HH:MM", "....."},
        // A graphic at the very end of a line has no letter: a blank graphic.
        {"<L01><SA><CA>X~", "X ", ".G"},
        // Lower case and "<" are characters, as typed.
        {"<L01><SA><CA>dd mmm <x>", "dd mmm <x>", ".........."},
    };
    for (const auto& c : cases) {
        const std::vector<PanelRow> rows = PageRowsAsShown(PageOf(c.record), kClock);
        // Has to stop the test on failure, because rows[0] is read next.
        ASSERT_EQ(rows.size(), 1u) << c.record;
        EXPECT_EQ(rows[0].cells.Text, c.shown) << c.record;
        EXPECT_EQ(Graphics(rows[0]), c.graphics) << c.record;
    }
}

TEST(PageAsShownTest, TheDateAndTimeAreDrawnAsTheirOwnCharacters) {
    const auto picture = [](const std::string& record) {
        return DrawLedBoard(PageDotsAsShown(PageOf(record), kClock, BlinkPhase::On));
    };
    const QImage fields = picture("<L01><SC><CD>DD MMM YYYY HH:MM");
    EXPECT_EQ(fields, picture("<L01><SC><CD>18 DEC 2026 23:50"));
    // Not the placeholders that the line areas show.
    const DotMatrix placeholders =
        PanelDots({ParsePanelContent("<SC><CD>DD MMM YYYY HH:MM", kClock)}, 160, BlinkPhase::On);
    EXPECT_NE(fields, DrawLedBoard(placeholders));
    EXPECT_EQ(fields.size(), QSize(160 * kLedZoom, kDotRowsPerLine * kLedZoom));
}

TEST(PageAsShownTest, EachLineInItsRowAttributesAndCapacityKept) {
    const PageMessage page =
        PageOf("<L01><SE><CB>AB<SB><CJ>C\r\n<L02>\r\n<L03><SA><CA>" + std::string(20, 'x') + "\r\n",
               3, 80);
    const std::vector<PanelRow> rows = PageRowsAsShown(page, kClock);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells, page.Line(1));
    EXPECT_EQ(rows[1], PanelRow{});
    EXPECT_EQ(rows[2].cells.Text, std::string(16, 'x'));  // what a line of 80 columns holds

    const DotMatrix dots = PageDotsAsShown(page, kClock, BlinkPhase::Off);
    EXPECT_EQ(dots.Width(), 80);
    // The empty second line takes up its full height too.
    EXPECT_EQ(dots.Height(), 3 * kDotRowsPerLine);
    EXPECT_EQ(dots.At(0, 0), Led::Off);     // A blinks
    EXPECT_EQ(dots.At(10, 0), Led::Green);  // the box of the compressed C
    // A page without lines gives no rows rather than one blank row.
    EXPECT_TRUE(PageRowsAsShown(PageMessage{}, kClock).empty());
}

}  // namespace
}  // namespace pavrix
