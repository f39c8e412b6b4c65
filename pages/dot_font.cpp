/*
 * Turns a Windows-1252 byte and a size code into a small bitmap of dots. The pictures are
 * converted to rows of bits at compile time, and GlyphOf picks one by character, falling back to
 * the base letter of an accented one and then to a hollow box. Compressed and bold shapes are not
 * stored but derived from the normal picture on each call, first narrowed and then thickened.
 * There is no changing state, so calls do not depend on one another.
 */
#include "pages/dot_font.h"

#include <QChar>
#include <QString>
#include <array>
#include <string_view>

#include "platform/code_page.h"

namespace pavrix {

namespace {

// One picture per printable ASCII character, from the blank on: eight dot-rows
// of four dots, top first, "#" lit.
// clang-format off
constexpr std::array<std::string_view, 95> kPatterns = {
    "....|....|....|....|....|....|....|....",  // blank
    ".#..|.#..|.#..|.#..|.#..|....|.#..|....",  // !
    "#.#.|#.#.|....|....|....|....|....|....",  // "
    "....|.#.#|####|.#.#|####|.#.#|....|....",  // #
    ".#..|.###|##..|.##.|..##|###.|.#..|....",  // $
    "##..|##.#|..#.|.#..|#.##|..##|....|....",  // %
    ".#..|#.#.|#.#.|.#..|#.##|#..#|.##.|....",  // &
    ".#..|.#..|....|....|....|....|....|....",  // '
    "..#.|.#..|#...|#...|#...|.#..|..#.|....",  // (
    ".#..|..#.|...#|...#|...#|..#.|.#..|....",  // )
    "....|#..#|.##.|####|.##.|#..#|....|....",  // *
    "....|.#..|.#..|###.|.#..|.#..|....|....",  // +
    "....|....|....|....|....|.#..|.#..|#...",  // ,
    "....|....|....|###.|....|....|....|....",  // -
    "....|....|....|....|....|....|.#..|....",  // .
    "...#|...#|..#.|.#..|.#..|#...|#...|....",  // /
    ".##.|#..#|#.##|##.#|#..#|#..#|.##.|....",  // 0
    ".#..|##..|.#..|.#..|.#..|.#..|###.|....",  // 1
    ".##.|#..#|...#|..#.|.#..|#...|####|....",  // 2
    "###.|...#|...#|.##.|...#|...#|###.|....",  // 3
    "..#.|.##.|#.#.|#.#.|####|..#.|..#.|....",  // 4
    "####|#...|###.|...#|...#|#..#|.##.|....",  // 5
    ".##.|#...|#...|###.|#..#|#..#|.##.|....",  // 6
    "####|...#|..#.|..#.|.#..|.#..|.#..|....",  // 7
    ".##.|#..#|#..#|.##.|#..#|#..#|.##.|....",  // 8
    ".##.|#..#|#..#|.###|...#|...#|.##.|....",  // 9
    "....|.#..|.#..|....|.#..|.#..|....|....",  // :
    "....|.#..|.#..|....|.#..|.#..|#...|....",  // ;
    "...#|..#.|.#..|#...|.#..|..#.|...#|....",  // <
    "....|....|####|....|####|....|....|....",  // =
    "#...|.#..|..#.|...#|..#.|.#..|#...|....",  // >
    ".##.|#..#|...#|..#.|.#..|....|.#..|....",  // ?
    ".##.|#..#|#.##|#.##|#.##|#...|.###|....",  // @
    ".##.|#..#|#..#|####|#..#|#..#|#..#|....",  // A
    "###.|#..#|#..#|###.|#..#|#..#|###.|....",  // B
    ".##.|#..#|#...|#...|#...|#..#|.##.|....",  // C
    "###.|#..#|#..#|#..#|#..#|#..#|###.|....",  // D
    "####|#...|#...|###.|#...|#...|####|....",  // E
    "####|#...|#...|###.|#...|#...|#...|....",  // F
    ".##.|#..#|#...|#.##|#..#|#..#|.###|....",  // G
    "#..#|#..#|#..#|####|#..#|#..#|#..#|....",  // H
    "###.|.#..|.#..|.#..|.#..|.#..|###.|....",  // I
    "..##|...#|...#|...#|...#|#..#|.##.|....",  // J
    "#..#|#..#|#.#.|##..|#.#.|#..#|#..#|....",  // K
    "#...|#...|#...|#...|#...|#...|####|....",  // L
    "#..#|####|####|#..#|#..#|#..#|#..#|....",  // M
    "#..#|##.#|##.#|#.##|#.##|#..#|#..#|....",  // N
    ".##.|#..#|#..#|#..#|#..#|#..#|.##.|....",  // O
    "###.|#..#|#..#|###.|#...|#...|#...|....",  // P
    ".##.|#..#|#..#|#..#|#.#.|#..#|.#.#|....",  // Q
    "###.|#..#|#..#|###.|#.#.|#..#|#..#|....",  // R
    ".###|#...|#...|.##.|...#|...#|###.|....",  // S
    "###.|.#..|.#..|.#..|.#..|.#..|.#..|....",  // T
    "#..#|#..#|#..#|#..#|#..#|#..#|.##.|....",  // U
    "#..#|#..#|#..#|#..#|#..#|.##.|.##.|....",  // V
    "#..#|#..#|#..#|#..#|####|####|#..#|....",  // W
    "#..#|#..#|.##.|.##.|.##.|#..#|#..#|....",  // X
    "#.#.|#.#.|#.#.|.#..|.#..|.#..|.#..|....",  // Y
    "####|...#|..#.|.#..|#...|#...|####|....",  // Z
    "###.|#...|#...|#...|#...|#...|###.|....",  // [
    "#...|#...|.#..|.#..|..#.|..#.|...#|....",  // backslash
    "###.|..#.|..#.|..#.|..#.|..#.|###.|....",  // ]
    ".#..|#.#.|....|....|....|....|....|....",  // ^
    "....|....|....|....|....|....|####|....",  // _
    "#...|.#..|....|....|....|....|....|....",  // `
    "....|....|.##.|...#|.###|#..#|.###|....",  // a
    "#...|#...|###.|#..#|#..#|#..#|###.|....",  // b
    "....|....|.###|#...|#...|#...|.###|....",  // c
    "...#|...#|.###|#..#|#..#|#..#|.###|....",  // d
    "....|....|.##.|#..#|####|#...|.###|....",  // e
    "..#.|.#.#|.#..|###.|.#..|.#..|.#..|....",  // f
    "....|....|.###|#..#|#..#|.###|...#|.##.",  // g
    "#...|#...|###.|#..#|#..#|#..#|#..#|....",  // h
    ".#..|....|##..|.#..|.#..|.#..|###.|....",  // i
    "..#.|....|.##.|..#.|..#.|..#.|#.#.|.#..",  // j
    "#...|#...|#..#|#.#.|##..|#.#.|#..#|....",  // k
    "##..|.#..|.#..|.#..|.#..|.#..|###.|....",  // l
    "....|....|#.#.|####|####|#..#|#..#|....",  // m
    "....|....|###.|#..#|#..#|#..#|#..#|....",  // n
    "....|....|.##.|#..#|#..#|#..#|.##.|....",  // o
    "....|....|###.|#..#|#..#|###.|#...|#...",  // p
    "....|....|.###|#..#|#..#|.###|...#|...#",  // q
    "....|....|#.##|##..|#...|#...|#...|....",  // r
    "....|....|.###|#...|.##.|...#|###.|....",  // s
    ".#..|.#..|###.|.#..|.#..|.#.#|..#.|....",  // t
    "....|....|#..#|#..#|#..#|#..#|.###|....",  // u
    "....|....|#..#|#..#|#..#|.##.|.##.|....",  // v
    "....|....|#..#|#..#|####|####|.##.|....",  // w
    "....|....|#..#|#..#|.##.|#..#|#..#|....",  // x
    "....|....|#..#|#..#|#..#|.###|...#|.##.",  // y
    "....|....|####|..#.|.#..|#...|####|....",  // z
    "..#.|.#..|.#..|#...|.#..|.#..|..#.|....",  // {
    ".#..|.#..|.#..|.#..|.#..|.#..|.#..|....",  // |
    ".#..|..#.|..#.|...#|..#.|..#.|.#..|....",  // }
    "....|....|.#.#|#.#.|....|....|....|....",  // ~
};
// clang-format on

constexpr int kNormalWidth = 4;
// The left column, the merged middle and the right column.
constexpr int kCompressedWidth = 3;
// Shown for control characters, 0x7F, and high bytes that lead to no printable ASCII letter, so
// that a character without a picture is still visible.
constexpr std::string_view kHollowBox = "####|#..#|#..#|#..#|#..#|#..#|####|....";

// Reads a picture in the layout of kPatterns. Each row takes five characters, four dots and a
// separator, so row 2, column 1 is at index 11. The last row has no separator after it, which is
// never read.
constexpr Glyph PatternGlyph(std::string_view picture) {
    Glyph glyph;
    glyph.width = kNormalWidth;
    for (int row = 0; row < kDotRowsPerLine; ++row) {
        std::uint8_t bits = 0;
        for (int column = 0; column < kNormalWidth; ++column) {
            // Shifting before adding puts the leftmost dot in the highest of the four bits: ".##."
            // becomes 0110, and "#..." becomes 1000. Compressed and Bold depend on this order.
            bits = static_cast<std::uint8_t>(bits << 1 |
                                             (picture[std::size_t(row * 5 + column)] == '#'));
        }
        glyph.rows[std::size_t(row)] = bits;
    }
    return glyph;
}

// Keeps the order of kPatterns, which has to follow ASCII without gaps: the index of a glyph is
// its character minus the blank, so "A" (65) is at 33. A picture inserted or left out would shift
// all those after it.
constexpr std::array<Glyph, 95> BuildGlyphs() {
    std::array<Glyph, 95> glyphs{};
    for (std::size_t i = 0; i < kPatterns.size(); ++i) {
        glyphs[i] = PatternGlyph(kPatterns[i]);
    }
    return glyphs;
}

constexpr std::array<Glyph, 95> kGlyphs = BuildGlyphs();
constexpr Glyph kBoxGlyph = PatternGlyph(kHollowBox);

// False for bytes from 0x80 on whether char is signed or not: they are either negative or above
// "~". This keeps the table index of GlyphOf between 0 and 94.
bool IsPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// The base letter of an accented Windows-1252 letter, as Unicode decomposes it.
const Glyph* BaseLetterGlyph(char character) {
    // Relies on one byte converting to at least one character, as front() needs one. For 0xE9, e
    // with an acute accent, the decomposition is "e" followed by the combining accent.
    const QString decomposed = FromCp1252(std::string_view(&character, 1)).front().decomposition();
    // Letters such as the German sharp s have no decomposition and end up as the box.
    if (decomposed.isEmpty()) {
        return nullptr;
    }
    const char16_t base = decomposed.front().unicode();
    // A decomposition may also begin outside ASCII, where the table has no picture. The pointer
    // leads into the constant table, so callers must copy the glyph before changing it.
    return base >= u' ' && base <= u'~' ? &kGlyphs[std::size_t(base - u' ')] : nullptr;
}

// The two middle columns of a normal pattern become one.
Glyph Compressed(const Glyph& normal) {
    Glyph glyph;
    glyph.width = kCompressedWidth;
    for (std::size_t row = 0; row < glyph.rows.size(); ++row) {
        const std::uint8_t bits = normal.rows[row];
        // Expects a glyph four dots wide. Either middle dot lights the merged one, so no stroke
        // vanishes: 1001 becomes 101, 0100 becomes 010 and 1011 becomes 111. The outer dots keep
        // their places at the edges.
        const bool middle = (bits & 0b0110) != 0;
        glyph.rows[row] =
            static_cast<std::uint8_t>((bits & 0b1000) >> 1 | middle << 1 | (bits & 1));
    }
    return glyph;
}

// Every lit dot also lights the one to its right, inside the pattern.
Glyph Bold(Glyph glyph) {
    // Follows the glyph's own width, 1111 for four dots and 111 for three, so Compressed has to
    // set the width before this runs.
    const auto mask = static_cast<std::uint8_t>((1 << glyph.width) - 1);
    for (std::uint8_t& bits : glyph.rows) {
        // The row 1001 becomes 1101: the left dot spreads, while the copy of the rightmost one is
        // shifted out. The glyph thus gets no wider.
        bits = static_cast<std::uint8_t>((bits | bits >> 1) & mask);
    }
    return glyph;
}

// A size code other than these letters counts as neither compressed nor bold, so an unknown one
// gives the normal shape.
bool IsCompressed(char sizeCode) { return sizeCode == 'B' || sizeCode == 'D'; }
bool IsBold(char sizeCode) { return sizeCode == 'C' || sizeCode == 'D'; }

}  // namespace

// One dot more than the glyph's width, so that neighbours do not touch: 5 for "A" and "C", 4 for
// "B" and "D". Bold needs no extra room, as it stays inside the pattern.
int CellDotWidth(char sizeCode) {
    return (IsCompressed(sizeCode) ? kCompressedWidth : kNormalWidth) + 1;
}

// Gives a glyph for every byte and size code. The width it sets is always one less than
// CellDotWidth for the same size code.
Glyph GlyphOf(char character, char sizeCode) {
    const Glyph* normal = nullptr;
    if (IsPrintableAscii(character)) {
        normal = &kGlyphs[std::size_t(character - ' ')];
    } else if (static_cast<unsigned char>(character) >= 0x80) {
        normal = BaseLetterGlyph(character);
    }
    Glyph glyph = normal != nullptr ? *normal : kBoxGlyph;
    // Narrowing comes before thickening. The row 0100 becomes 010 and then 011; the other way
    // round it would become 0110 and then 010, and the bold stroke would look like a plain one.
    if (IsCompressed(sizeCode)) {
        glyph = Compressed(glyph);
    }
    return IsBold(sizeCode) ? Bold(glyph) : glyph;
}

}  // namespace pavrix
