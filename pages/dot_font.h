// The panel's character set: each character a pattern of dots, 8 dot-rows
// high, in a normal and a compressed width, each also bold. The patterns are
// those of the misc-fixed bitmap fonts, made for small dot grids.
#pragma once

#include <array>
#include <cstdint>

namespace pavrix {

// A text row of the panel is this many dot-rows high: seven for the letters,
// the eighth for descenders and the gap to the next row.
inline constexpr int kDotRowsPerLine = 8;

// The dots of one character: one row per dot-row, the leftmost dot in the
// highest bit of `width` bits.
struct Glyph {
    std::array<std::uint8_t, kDotRowsPerLine> rows{};
    int width = 0;  // dot-columns of the pattern; the cell adds one gap column
};

// The dot-columns a cell of size code "A" to "D" takes on the panel, its gap
// included: a compressed character is one column narrower. Any other code
// counts as normal.
int CellDotWidth(char sizeCode);

// The pattern of a Windows-1252 character in size "A" to "D": a normal
// character is at most four dots wide, a compressed one three, and a bold one
// the same pattern thickened to the right. A character the panel has no
// pattern for (a control character) is a hollow box.
Glyph GlyphOf(char character, char sizeCode);

}  // namespace pavrix
