/*
 * Draws cells into off-screen images and compares sets of pixels. Expectations are mostly derived
 * from a plain red "H" drawn by the same code, shifted or merged as the colour demands, so they
 * hold for whichever of the accepted fonts is installed. Whole lines are compared with the same
 * cells drawn one at a time. The last tests cover the combo box lists and the letters their
 * entries stand for.
 */
#include "pages/char_canvas.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <functional>
#include <set>
#include <utility>

#include "pages/qt_attribute_lists.h"

namespace pavrix {
namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// A surface like a line area: black, the canvas font, black as background.
QImage Render(const std::function<void(QPainter&)>& draw, int width = 60, int height = 40,
              QColor fill = kBlack) {
    // The format has no alpha channel, so comparing two images compares colours alone.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    QPainter painter(&image);
    // Font and background are painter state that the cell drawing builds on, so they are set
    // before the callback runs.
    painter.setFont(CanvasFont());
    painter.setBackground(kBlack);
    draw(painter);
    return image;
}

// The default corner (13, 5) is where the boxes and neighbouring pixels in the tests below come
// from.
QImage Cell(char color, char size, std::string_view character, int x = 13, int y = 5) {
    return Render([&](QPainter& p) {
        DrawCharCell(p, color, size, character, static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y));
    });
}

using Pixels = std::set<std::pair<int, int>>;

Pixels Where(const QImage& image, const std::function<bool(QColor)>& test) {
    Pixels found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y))) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

// Counts the dim pixels at smoothed edges too, whereas Exactly finds just those at full colour.
// The tests use the first for outlines and the second where blending would blur the answer.
Pixels Ink(const QImage& image) {
    return Where(image, [](QColor c) { return c != kBlack; });
}

Pixels Exactly(const QImage& image, QColor color) {
    return Where(image, [color](QColor c) { return c == color; });
}

Pixels Shifted(const Pixels& pixels, int dx, int dy) {
    Pixels moved;
    for (auto [x, y] : pixels) {
        moved.insert({x + dx, y + dy});
    }
    return moved;
}

// Uniting with an empty rectangle gives the other one, so the first pixel starts the bounds; an
// empty set gives an empty rectangle.
QRect Bounds(const Pixels& pixels) {
    QRect bounds;
    for (auto [x, y] : pixels) {
        bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

TEST(CharCanvas, PlainColoursDrawTheGlyphInsideItsCellFromTheTopLeftCorner) {
    const struct {
        char code;
        QColor color;
    } cases[] = {{'A', kRed}, {'B', kGreen}, {'C', kYellow}, {'P', kBlue}};
    const Pixels reference = Ink(Cell('A', 'A', "H", 13, 5));
    ASSERT_FALSE(reference.empty());
    // Top-left corner at (x, y): the ink lies in the 12 x 20 cell below and right of it.
    EXPECT_TRUE(QRect(13, 5, kCellWidth, kCellHeight).contains(Bounds(reference)));
    // From (13, 5) to (20, 11) is 7 right and 6 down; the glyph must move by that and keep its
    // shape.
    EXPECT_EQ(Ink(Cell('A', 'A', "H", 20, 11)), Shifted(reference, 7, 6));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QImage image = Cell(c.code, 'A', "H");
        EXPECT_EQ(Ink(image), reference);
        // Every pixel is the glyph's colour over black, no other hue.
        for (auto [x, y] : reference) {
            const QColor pixel = image.pixelColor(x, y);
            // Edge pixels are darker than the full colour, so the test asks which channels are
            // lit, not how strongly. Yellow at half strength still has red and green but no blue.
            EXPECT_EQ(pixel.red() > 0, c.color.red() > 0);
            EXPECT_EQ(pixel.green() > 0, c.color.green() > 0);
            EXPECT_EQ(pixel.blue() > 0, c.color.blue() > 0);
        }
        // Later tests look at fully covered pixels; without any, their loops would check nothing.
        EXPECT_FALSE(Exactly(image, c.color).empty());
    }
}

TEST(CharCanvas, ThreeDColoursAddTheShadowOnePixelRightAndDown) {
    const struct {
        char code;
        QColor glyph;
        QColor shadow;
    } cases[] = {{'D', kRed, kGreen},    {'E', kRed, kYellow}, {'F', kGreen, kRed},
                 {'G', kGreen, kYellow}, {'H', kYellow, kRed}, {'I', kYellow, kGreen}};
    const QImage plain = Cell('A', 'A', "H");
    const Pixels glyph = Ink(plain);
    const Pixels solid = Exactly(plain, kRed);
    Pixels both = glyph;
    // The expected outline is the glyph together with its copy one pixel right and down.
    both.merge(Shifted(glyph, 1, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QImage image = Cell(c.code, 'A', "H");
        EXPECT_EQ(Ink(image), both);
        // The glyph is on top where it covers its pixel fully; the shadow shows beside it.
        for (auto pixel : solid) {
            EXPECT_EQ(image.pixelColor(pixel.first, pixel.second), c.glyph);
        }
        Pixels shadowOnly;
        for (auto pixel : Shifted(solid, 1, 1)) {
            // Pixels that the glyph touches even faintly are left out, since there its colour
            // mixes with the shadow's.
            if (!glyph.contains(pixel)) {
                shadowOnly.insert(pixel);
                EXPECT_EQ(image.pixelColor(pixel.first, pixel.second), c.shadow);
            }
        }
        EXPECT_FALSE(shadowOnly.empty());
    }
}

TEST(CharCanvas, BoxedColoursPaintTheirBoxThenShadowThenGlyph) {
    // The boxes are 11 wide, one less than the cell, and 20 high, except for K with 21, one row
    // more than the cell. The shadow of L to O is black.
    const struct {
        char code;
        QColor box;
        int height;
        QColor glyph;
        bool shadow;
    } cases[] = {{'J', kGreen, 20, kRed, false}, {'K', kRed, 21, kGreen, false},
                 {'L', kGreen, 20, kRed, true},  {'M', kRed, 20, kGreen, true},
                 {'N', kRed, 20, kYellow, true}, {'O', kGreen, 20, kYellow, true}};
    const QImage plain = Cell('A', 'A', "H");
    const Pixels glyph = Ink(plain);
    const Pixels solid = Exactly(plain, kRed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QImage image = Cell(c.code, 'A', "H");
        const QRect box(13, 5, 11, c.height);
        // Ink reaching outside the box would widen these bounds, so the glyph is held inside it as
        // well.
        EXPECT_EQ(Bounds(Ink(image)), box);
        EXPECT_EQ(Bounds(Exactly(image, c.box)), box);
        for (auto pixel : solid) {
            EXPECT_EQ(image.pixelColor(pixel.first, pixel.second), c.glyph);
        }
        Pixels shadowOnly;
        for (auto pixel : Shifted(solid, 1, 1)) {
            if (!glyph.contains(pixel)) {
                shadowOnly.insert(pixel);
                // Next to the glyph either the black shadow covers the box or, for J and K, the
                // box itself shows.
                EXPECT_EQ(image.pixelColor(pixel.first, pixel.second), c.shadow ? kBlack : c.box);
            }
        }
        EXPECT_FALSE(shadowOnly.empty());
    }
}

TEST(CharCanvas, EmptyCharacterDrawsOnlyTheBox) {
    EXPECT_TRUE(Ink(Cell('A', 'A', "")).empty());
    EXPECT_TRUE(Ink(Cell('D', 'A', "")).empty());
    const QImage boxed = Cell('L', 'A', "");
    // L has both a box and a shadow, yet all the ink is pure green: without a character neither
    // glyph nor shadow is drawn.
    EXPECT_EQ(Exactly(boxed, kGreen), Ink(boxed));
    EXPECT_EQ(Bounds(Ink(boxed)), QRect(13, 5, 11, 20));
    // Only the first character of the text counts.
    EXPECT_EQ(Cell('A', 'A', "HW"), Cell('A', 'A', "H"));
}

TEST(CharCanvas, UnknownColourBlanksTheWholeCellInTheBackground) {
    const QImage image = Render(
        [](QPainter& p) {
            // Leaves a red box in columns 13 to 23 and rows 5 to 25, for the blank cell to cover.
            DrawCharCell(p, 'K', 'C', "W", 13, 5);
            p.setBackground(kBlue);
            DrawCharCell(p, 'Q', 'A', " ", 13, 5);
        },
        60, 40, Qt::white);
    // 12 * 20 = 240 blue pixels: the blank covers the full cell, including column 24, which the
    // box did not reach.
    EXPECT_EQ(Exactly(image, kBlue).size(), std::size_t{kCellWidth * kCellHeight});
    EXPECT_EQ(Bounds(Exactly(image, kBlue)), QRect(13, 5, kCellWidth, kCellHeight));
    // The cell ends at column 24, so column 25 keeps the white of the surface.
    EXPECT_EQ(image.pixelColor(25, 10), QColor(Qt::white));
    // The row below the cell still shows the bottom of the taller red box.
    EXPECT_EQ(image.pixelColor(13, 25), kRed);
}

TEST(CharCanvas, EachCellSetsItsOwnFace) {
    const auto face = [](char size) { return Ink(Cell('A', size, "W", 13, 5)); };
    const Pixels regular = face('A');
    EXPECT_NE(face('B'), regular);
    EXPECT_NE(face('C'), regular);
    EXPECT_NE(face('D'), regular);
    EXPECT_NE(face('C'), face('D'));
    // Three cells side by side on one painter, 12 pixels apart, so that a face set by one cell
    // could leak into the next.
    const QImage sequence = Render([](QPainter& p) {
        DrawCharCell(p, 'A', 'C', "W", 13, 5);
        DrawCharCell(p, 'A', 'A', "W", 25, 5);
        DrawCharCell(p, 'A', 'Z', "W", 37, 5);
    });
    Pixels first;
    Pixels second;
    Pixels third;
    // Ink is assigned to a cell by its column, then shifted back by 12 or 24 to compare with a
    // cell drawn alone at 13.
    for (auto pixel : Ink(sequence)) {
        (pixel.first >= 37 ? third : pixel.first >= 25 ? second : first).insert(pixel);
    }
    EXPECT_EQ(first, face('C'));
    EXPECT_EQ(Shifted(second, -12, 0), regular);
    // An unknown size code keeps the face of the cell before.
    EXPECT_EQ(Shifted(third, -24, 0), regular);
}

// Builds 3 * 17 = 51 cells that include the unknown colour Q and the unknown size X. The size
// index i * 7 / 3 moves in uneven steps: the first six cells get A, C, X, C, X, B.
PageLine MixedLine() {
    PageLine line;
    const std::string text = "Wf/j_|MW@ q,Y\xC9\xE6gI";
    const std::string colors = "ABCDEFGHIJKLMNOPQ";
    const std::string sizes = "ABCDX";
    for (std::size_t i = 0; i < 3 * colors.size(); ++i) {
        line.Text += text[i % text.size()];
        line.ColorCodes += colors[i % colors.size()];
        line.SizeCodes += sizes[(i * 7 / 3) % sizes.size()];
        line.BlinkFlags += i % 3 == 0 ? 'B' : 'N';
    }
    return line;
}

TEST(CharCanvas, LineDrawingMatchesCellByCellDrawing) {
    const PageLine line = MixedLine();
    // A start of 5 must put cell 5 where cell 0 would otherwise stand, at x = 1.
    for (std::size_t first : {std::size_t{0}, std::size_t{5}}) {
        SCOPED_TRACE(first);
        // Room for 40 cells and a part of one. From either start more cells remain than fit, so
        // the right edge is tested too.
        const int width = 40 * kCellWidth + 5;
        const auto draw = [&](QPainter& p) {
            // Both painters start from the same bold font and a background that is not black, so a
            // difference can come from the line drawing alone.
            p.setFont(QFont(CanvasFont().family(), 12, QFont::Bold));
            p.setBackground(QColor(10, 20, 30));
        };
        const QImage expected = Render(
            [&](QPainter& p) {
                draw(p);
                // The line drawing clears its area in the painter's background; the reference has
                // to do so by hand before it draws the cells.
                p.fillRect(0, 0, width, 24, p.background().color());
                for (std::size_t i = first; i < line.size(); ++i) {
                    DrawCharCell(p, line.ColorCodes[i], line.SizeCodes[i],
                                 std::string_view(line.Text).substr(i, 1),
                                 static_cast<std::int16_t>((i - first) * kCellWidth + 1), 0);
                }
            },
            width, 24, Qt::white);
        const QImage actual = Render(
            [&](QPainter& p) {
                draw(p);
                DrawLineCells(p, line, width, first);
            },
            width, 24, Qt::white);
        EXPECT_EQ(actual, expected);
    }
}

TEST(CharCanvas, LineDrawingClearsTheAreaAndStopsAtItsWidth) {
    PageLine line;
    line.Text = "HHHH";
    line.ColorCodes = "JJJJ";
    line.SizeCodes = "AAAA";
    line.BlinkFlags = "NNNN";
    // The third cell would start at the first pixel beyond the area.
    const QImage image =
        Render([&](QPainter& p) { DrawLineCells(p, line, 2 * kCellWidth + 1); }, 60, 20, Qt::white);
    // Cells start at 1, 13 and 25, and the area covers columns 0 to 24, so two are drawn. Their
    // boxes of 11 pixels span columns 1 to 23.
    EXPECT_EQ(Bounds(Exactly(image, kGreen)), QRect(1, 0, 23, 20));
    // Columns 0 and 24 lie in the area but outside the boxes, so they show that it was cleared to
    // black.
    EXPECT_EQ(image.pixelColor(0, 10), kBlack);
    EXPECT_EQ(image.pixelColor(24, 10), kBlack);
    // Nothing beyond the 25 columns may change: the rest of the image is still white.
    EXPECT_EQ(Bounds(Where(image, [](QColor c) { return c != Qt::white; })), QRect(0, 0, 25, 20));
}

TEST(CharCanvas, FontIsTheMonospacedCanvasFace) {
    // QFontInfo reports the font found on the machine, not the one asked for, so a substitute face
    // would be noticed.
    const QFontInfo info(CanvasFont());
    EXPECT_TRUE(info.family() == QStringLiteral("Courier New") ||
                info.family() == QStringLiteral("Liberation Mono"))
        << info.family().toStdString();
    EXPECT_EQ(info.pointSize(), 12);
    EXPECT_FALSE(info.bold());
    EXPECT_FALSE(info.italic());
}

TEST(AttributeLists, EntriesInCodeOrderWithTheFirstSelected) {
    QComboBox colors;
    // Connected before the list is filled, so signals sent during filling are counted too: the 16
    // entries may cause just one change, to index 0.
    QSignalSpy colorChanged(&colors, &QComboBox::currentIndexChanged);
    FillColorList(colors);
    ASSERT_EQ(colors.count(), 16);
    EXPECT_EQ(colors.currentIndex(), 0);
    ASSERT_EQ(colorChanged.count(), 1);
    EXPECT_EQ(colorChanged.front().front().toInt(), 0);
    EXPECT_EQ(colors.itemText(0), QStringLiteral("Red"));
    EXPECT_EQ(colors.itemText(9), QStringLiteral("Red On Green"));
    EXPECT_EQ(colors.itemText(15), QStringLiteral("Rainbow"));
    // Letters follow the index, so entry 15 is P; the Q used above as an unknown colour is the
    // next one.
    EXPECT_EQ(ColorCodeOfEntry(15), 'P');

    QComboBox sizes;
    FillSizeList(sizes);
    QStringList entries;
    for (int i = 0; i < sizes.count(); ++i) {
        entries << sizes.itemText(i);
    }
    EXPECT_EQ(entries, (QStringList{"Normal", "Compressed", "Normal Bold", "Compressed Bold"}));
    EXPECT_EQ(sizes.currentIndex(), 0);
}

TEST(AttributeLists, CodeOfEntryIsALetterOnlyInsideTheList) {
    EXPECT_EQ(SizeCodeOfEntry(0), 'A');
    EXPECT_EQ(SizeCodeOfEntry(3), 'D');
    EXPECT_EQ(ColorCodeOfEntry(0), 'A');
    // Checks one step beyond each end, including the -1 that a combo box gives when nothing is
    // selected. The answer there is a zero char, not a letter.
    for (int outside : {-1, 16}) {
        EXPECT_EQ(ColorCodeOfEntry(outside), 0);
    }
    for (int outside : {-1, 4}) {
        EXPECT_EQ(SizeCodeOfEntry(outside), 0);
    }
}

}  // namespace
}  // namespace pavrix
