/*
 * Looks up a character's dots in the generated table of faces and gives the dot width of its cell,
 * with a hollow box standing in for a byte that has no pattern.
 */
#include "pages/dot_font.h"

#include "pages/dot_font_faces.h"

namespace pavrix {

namespace {

constexpr int kNormalWidth = 4;
constexpr int kCompressedWidth = 3;

constexpr Glyph kHollowBox = {{0b1111, 0b1001, 0b1001, 0b1001, 0b1001, 0b1001, 0b1111, 0}, 4};
constexpr Glyph kNarrowHollowBox = {{0b111, 0b101, 0b101, 0b101, 0b101, 0b101, 0b111, 0}, 3};

bool IsCompressed(char sizeCode) { return sizeCode == 'B' || sizeCode == 'D'; }

}  // namespace

int CellDotWidth(char sizeCode) {
    return (IsCompressed(sizeCode) ? kCompressedWidth : kNormalWidth) + 1;
}

Glyph GlyphOf(char character, char sizeCode) {
    const std::size_t face = sizeCode >= 'A' && sizeCode <= 'D' ? std::size_t(sizeCode - 'A') : 0;
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    const Glyph& glyph = kDotFontFaces[face][static_cast<unsigned char>(character)];
    if (glyph.width == 0) {
        return IsCompressed(sizeCode) ? kNarrowHollowBox : kHollowBox;
    }
    return glyph;
}

}  // namespace pavrix
