#include "pages/dot_matrix.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "pages/led_board.h"
#include "pages/panel_content.h"

namespace pavrix {
namespace {

const ClockFields kClock{"18 DEC 2026", "23:50"};

PanelRow Row(const std::string& content) { return ParsePanelContent(content, kClock); }

DotMatrix Dots(const std::string& content, BlinkPhase phase = BlinkPhase::On, int columns = 80) {
    return PanelDots({Row(content)}, columns, phase);
}

// The dot-columns of the matrix that hold a lit dot.
std::vector<int> LitColumns(const DotMatrix& dots) {
    std::vector<int> columns;
    for (int x = 0; x < dots.Width(); ++x) {
        for (int y = 0; y < dots.Height(); ++y) {
            if (dots.At(x, y) != Led::Off) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

int LitCount(const DotMatrix& dots, int left, int width) {
    int count = 0;
    for (int x = left; x < left + width && x < dots.Width(); ++x) {
        for (int y = 0; y < dots.Height(); ++y) {
            count += dots.At(x, y) != Led::Off;
        }
    }
    return count;
}

TEST(DotMatrixTest, ACompressedCharacterIsOneDotColumnNarrower) {
    EXPECT_EQ(CellDotWidth('A'), 5);
    EXPECT_EQ(CellDotWidth('B'), 4);
    EXPECT_EQ(CellDotWidth('C'), 5);
    EXPECT_EQ(CellDotWidth('D'), 4);
    EXPECT_EQ(RowDotWidth(Row("<SB>HHHH<SA>H")), 4 * 4 + 5);
    EXPECT_EQ(RowDotWidth(Row("<SD>HHHH<SC>H")), 4 * 4 + 5);

    // Four compressed H take the room of three normal ones and a bit: the
    // fifth H starts at dot-column 16, where a normal fifth one starts at 20.
    const DotMatrix compressed = Dots("<SB>HHHH<SA>H");
    const DotMatrix normal = Dots("<SA>HHHHH");
    EXPECT_EQ(LitColumns(compressed),
              (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 19}));
    EXPECT_EQ(LitColumns(normal).back(), 4 * 5 + 3);
    // The compressed H keeps its crossbar (dot-row 4) over its whole width.
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(compressed.At(x, 4), Led::Red) << x;
    }
    EXPECT_EQ(compressed.At(3, 4), Led::Off);  // the gap to the next character
}

TEST(DotMatrixTest, BoldLightsMoreDotsInTheSameCell) {
    for (const auto& [normal, bold] : {std::pair{"<SA>I", "<SC>I"}, std::pair{"<SB>I", "<SD>I"}}) {
        const DotMatrix thin = Dots(normal);
        const DotMatrix thick = Dots(bold);
        EXPECT_GT(LitCount(thick, 0, 5), LitCount(thin, 0, 5)) << bold;
        EXPECT_EQ(LitColumns(thick).back(), CellDotWidth(bold[2]) - 2) << bold;
    }
}

// '|' lights dot-column 2 from row 1 to row 6 of its cell.
TEST(DotMatrixTest, EachColourCodeLightsItsCharacterShadowAndBox) {
    const struct {
        char code;
        Led glyph;   // at (2, 1)
        Led shadow;  // at (3, 2), right and down of the glyph
        Led box;     // at (0, 1), beside the glyph
    } cases[] = {
        {'A', Led::Red, Led::Off, Led::Off},      {'B', Led::Green, Led::Off, Led::Off},
        {'C', Led::Yellow, Led::Off, Led::Off},   {'D', Led::Red, Led::Green, Led::Off},
        {'E', Led::Red, Led::Yellow, Led::Off},   {'F', Led::Green, Led::Red, Led::Off},
        {'G', Led::Green, Led::Yellow, Led::Off}, {'H', Led::Yellow, Led::Red, Led::Off},
        {'I', Led::Yellow, Led::Green, Led::Off}, {'J', Led::Red, Led::Green, Led::Green},
        {'K', Led::Green, Led::Red, Led::Red},    {'L', Led::Red, Led::Off, Led::Green},
        {'M', Led::Green, Led::Off, Led::Red},    {'N', Led::Yellow, Led::Off, Led::Red},
        {'O', Led::Yellow, Led::Off, Led::Green}, {'P', Led::Green, Led::Off, Led::Off},
    };
    for (const auto& c : cases) {
        const DotMatrix dots = Dots(std::string("<C") + c.code + ">|");
        EXPECT_EQ(dots.At(2, 1), c.glyph) << c.code;
        EXPECT_EQ(dots.At(3, 2), c.shadow) << c.code;
        EXPECT_EQ(dots.At(0, 1), c.box) << c.code;
        // Nothing reaches into the next cell or the next text row.
        EXPECT_EQ(LitCount(dots, 5, 75), 0) << c.code;
    }
    // Rainbow changes colour from dot-column to dot-column.
    const DotMatrix rainbow = Dots("<CP>---");
    EXPECT_EQ(rainbow.At(0, 4), Led::Red);
    EXPECT_EQ(rainbow.At(1, 4), Led::Yellow);
    EXPECT_EQ(rainbow.At(2, 4), Led::Green);
}

TEST(DotMatrixTest, BlinkingCellsAreDarkInTheOffPhaseBoxesIncluded) {
    const std::string content = "<SE><CJ>X<SA><CB>Y";
    const DotMatrix on = Dots(content, BlinkPhase::On);
    const DotMatrix off = Dots(content, BlinkPhase::Off);
    EXPECT_EQ(on.At(0, 1), Led::Red);
    EXPECT_EQ(on.At(1, 1), Led::Green);  // the box
    EXPECT_EQ(LitCount(off, 0, 5), 0);
    // The steady Y beside it stays as it is.
    EXPECT_GT(LitCount(on, 5, 5), 0);
    for (int x = 5; x < 10; ++x) {
        for (int y = 0; y < kDotRowsPerLine; ++y) {
            EXPECT_EQ(on.At(x, y), off.At(x, y));
        }
    }
}

TEST(DotMatrixTest, RowsStackAndAreCutAtThePanelsEdges) {
    const DotMatrix dots =
        PanelDots({Row("<CA>X"), Row("<CB>" + std::string(30, 'W'))}, 12, BlinkPhase::On);
    EXPECT_EQ(dots.Width(), 12);
    EXPECT_EQ(dots.Height(), 2 * kDotRowsPerLine);
    EXPECT_EQ(dots.At(0, 1), Led::Red);
    EXPECT_EQ(dots.At(0, kDotRowsPerLine + 1), Led::Green);
    EXPECT_EQ(dots.At(10, kDotRowsPerLine + 1), Led::Green);  // the third W, cut after two dots

    // A row drawn from a negative left edge (a scrolling row leaving) shows its tail.
    DotMatrix leaving(5, kDotRowsPerLine);
    PutRowDots(leaving, Row("<CA>H<CB>H"), -5, 0, BlinkPhase::On);
    EXPECT_EQ(leaving.At(0, 1), Led::Green);
    EXPECT_EQ(leaving.At(3, 1), Led::Green);
}

TEST(DotMatrixTest, AccentsAndSignsHaveTheirOwnPatternsControlsABox) {
    EXPECT_NE(GlyphOf('\xE9', 'A').rows, GlyphOf('e', 'A').rows);     // é
    EXPECT_NE(GlyphOf('\xC4', 'B').rows, GlyphOf('A', 'B').rows);     // Ä
    EXPECT_NE(GlyphOf('\x80', 'A').rows, GlyphOf('\x01', 'A').rows);  // the euro sign
    const Glyph box = GlyphOf('\x01', 'A');
    EXPECT_EQ(box.rows[0], 0b1111);
    EXPECT_EQ(box.rows[3], 0b1001);
    EXPECT_EQ(GlyphOf('\x01', 'B').width, 3);
}

TEST(LedBoardTest, EachDotIsARoundLedOnTheBoard) {
    DotMatrix dots(2, 1);
    dots.Set(0, 0, Led::Red);
    const QImage image = DrawLedBoard(dots, 4);
    ASSERT_EQ(image.size(), QSize(8, 4));
    EXPECT_EQ(image.pixelColor(1, 1), LedColour(Led::Red));
    EXPECT_EQ(image.pixelColor(2, 2), LedColour(Led::Red));
    EXPECT_EQ(image.pixelColor(1, 0), LedColour(Led::Red));
    // The corners of a dot's square are the board between the LEDs.
    for (const QPoint corner : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 3), QPoint(3, 3)}) {
        EXPECT_EQ(image.pixelColor(corner), BoardColour()) << corner.x() << ',' << corner.y();
    }
    EXPECT_EQ(image.pixelColor(5, 1), LedColour(Led::Off));  // an LED that is off shows
    EXPECT_EQ(DrawLedBoard(dots, 1).pixelColor(0, 0), LedColour(Led::Red));
    EXPECT_EQ(DrawLedBoard(dots, 0).size(), QSize(2, 1));
}

}  // namespace
}  // namespace pavrix
