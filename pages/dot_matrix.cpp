#include "pages/dot_matrix.h"

#include <algorithm>
#include <array>

namespace pavrix {

namespace {

// How a colour code lights a cell: a box behind the character, a shadow one
// dot right and down, the character itself. Off where a part is not drawn;
// `shadowed` tells a dark shadow from none.
struct CellColours {
    Led box = Led::Off;
    Led shadow = Led::Off;
    bool shadowed = false;
    Led glyph = Led::Red;
    bool rainbow = false;
};

constexpr Led R = Led::Red;
constexpr Led G = Led::Green;
constexpr Led Y = Led::Yellow;
constexpr Led O = Led::Off;

// "A" to "P": three plain colours, six 3D ones (the second colour the
// shadow), two on a box of the other colour, four shadowed on a box, rainbow.
constexpr std::array<CellColours, 16> kCellColours = {{
    {O, O, false, R, false},
    {O, O, false, G, false},
    {O, O, false, Y, false},
    {O, G, true, R, false},
    {O, Y, true, R, false},
    {O, R, true, G, false},
    {O, Y, true, G, false},
    {O, R, true, Y, false},
    {O, G, true, Y, false},
    {G, O, false, R, false},
    {R, O, false, G, false},
    {G, O, true, R, false},
    {R, O, true, G, false},
    {R, O, true, Y, false},
    {G, O, true, Y, false},
    {O, O, false, R, true},
}};

constexpr std::array<Led, 3> kRainbow = {Led::Red, Led::Yellow, Led::Green};

CellColours ColoursOf(char colorCode) {
    if (colorCode < 'A' || colorCode > 'P') {
        return {};
    }
    return kCellColours[static_cast<std::size_t>(colorCode - 'A')];
}

int CellWidth(const PanelRow& row, std::size_t i) {
    const char size = row.cells.SizeCodes[i];
    return row.graphic[i] ? GraphicDotWidth(size) : CellDotWidth(size);
}

void FillBox(DotMatrix& dots, int left, int top, int width, Led led) {
    for (int y = top; y < top + kDotRowsPerLine; ++y) {
        for (int x = left; x < left + width; ++x) {
            dots.Set(x, y, led);
        }
    }
}

// The glyph's dots from (left, top) on, none at or below dot-row `bottom`.
template <typename LedAt>
void PutGlyph(DotMatrix& dots, const Glyph& glyph, int left, int top, int bottom, LedAt ledAt) {
    for (int row = 0; row < kDotRowsPerLine && top + row < bottom; ++row) {
        const std::uint8_t bits = glyph.rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < glyph.width; ++column) {
            if ((bits >> (glyph.width - 1 - column) & 1) != 0) {
                dots.Set(left + column, top + row, ledAt(left + column));
            }
        }
    }
}

void PutCharacter(DotMatrix& dots, char character, char size, const CellColours& colours, int left,
                  int top, int width) {
    if (colours.box != Led::Off) {
        FillBox(dots, left, top, width, colours.box);
    }
    const Glyph glyph = GlyphOf(character, size);
    if (colours.shadowed) {
        PutGlyph(dots, glyph, left + 1, top + 1, top + kDotRowsPerLine,
                 [&](int) { return colours.shadow; });
    }
    PutGlyph(dots, glyph, left, top, top + kDotRowsPerLine, [&](int x) {
        return colours.rainbow ? kRainbow[static_cast<std::size_t>(x) % kRainbow.size()]
                               : colours.glyph;
    });
}

// The box lit in the character's colour, the letter dark in its middle.
void PutGraphic(DotMatrix& dots, char letter, char size, const CellColours& colours, int left,
                int top, int width) {
    const Glyph glyph = GlyphOf(letter, size);
    const Led lit = colours.rainbow ? Led::Yellow : colours.glyph;
    FillBox(dots, left, top, width, lit);
    PutGlyph(dots, glyph, left + (width - glyph.width) / 2, top, top + kDotRowsPerLine,
             [](int) { return Led::Off; });
}

}  // namespace

DotMatrix::DotMatrix(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_dots(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), Led::Off) {}

int GraphicDotWidth(char sizeCode) { return 2 * CellDotWidth(sizeCode); }

int RowDotWidth(const PanelRow& row) {
    int width = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        width += CellWidth(row, i);
    }
    return width;
}

void PutRowDots(DotMatrix& dots, const PanelRow& row, int left, int top, BlinkPhase phase) {
    int x = left;
    for (std::size_t i = 0; i < row.cells.size() && x < dots.Width(); ++i) {
        const int width = CellWidth(row, i);
        const bool dark = phase == BlinkPhase::Off && row.cells.BlinkFlags[i] == 'B';
        if (!dark && x + width > 0) {
            const CellColours colours = ColoursOf(row.cells.ColorCodes[i]);
            const char size = row.cells.SizeCodes[i];
            if (row.graphic[i]) {
                PutGraphic(dots, row.cells.Text[i], size, colours, x, top, width);
            } else {
                PutCharacter(dots, row.cells.Text[i], size, colours, x, top, width);
            }
        }
        x += width;
    }
}

DotMatrix PanelDots(const std::vector<PanelRow>& rows, int columns, BlinkPhase phase) {
    DotMatrix dots(columns, static_cast<int>(rows.size()) * kDotRowsPerLine);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        PutRowDots(dots, rows[r], 0, static_cast<int>(r) * kDotRowsPerLine, phase);
    }
    return dots;
}

}  // namespace pavrix
