/*
 * Compares the dot patterns of the accepted characters with one another, separately for sizes A to
 * D. A round trip through the code page picks the characters, their glyph rows serve as the keys
 * of a map, and a pattern met twice is a failure unless the two characters look the same to a
 * reader.
 */
#include "pages/dot_font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pages/cell_clipboard.h"
#include "platform/code_page.h"

namespace pavrix {
namespace {

// The bytes that the editor takes from the keyboard: the storable ones that
// Windows-1252 defines.
std::vector<char> AcceptedCharacters() {
    std::vector<char> characters;
    for (int code = 0; code < 256; ++code) {
        const char byte = static_cast<char>(code);
        const QChar unicode = FromCp1252(std::string_view(&byte, 1)).front();
        // A byte must come back from Unicode as itself and must not be a control character, so a
        // byte that the two conversions do not agree on drops out.
        if (IsStorableChar(byte) && CharToCp1252(unicode) == byte &&
            unicode.category() != QChar::Other_Control) {
            characters.push_back(byte);
        }
    }
    return characters;
}

std::string Hex(char byte) {
    char text[8];
    // Without the cast, a signed char such as 0xE9 would be widened with its sign to 0xFFFFFFE9.
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(byte));
    return text;
}

// Characters that are one character to a reader, drawn alike on purpose.
bool SameCharacter(char a, char b) {
    const auto pair = [&](char x, char y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(' ', '\xA0') || pair('-', '\xAD');  // the no-break space, the soft hyphen
}

TEST(DotFontTest, EveryAcceptedCharacterIsDistinctAtEverySize) {
    const std::vector<char> characters = AcceptedCharacters();
    ASSERT_EQ(characters.size(), 218u);
    for (const char size : {'A', 'B', 'C', 'D'}) {
        std::map<std::vector<std::uint8_t>, char> seen;
        const Glyph box = GlyphOf('\x01', size);
        for (const char c : characters) {
            const Glyph glyph = GlyphOf(c, size);
            // At least one dot-column of the cell stays free as the gap to the next character.
            EXPECT_LE(glyph.width, CellDotWidth(size) - 1) << Hex(c) << " size " << size;
            EXPECT_FALSE(glyph.rows == box.rows && c != ' ') << Hex(c) << " has no pattern";
            std::vector<std::uint8_t> key(glyph.rows.begin(), glyph.rows.end());
            const auto [found, added] = seen.emplace(key, c);
            if (!added && !SameCharacter(found->second, c)) {
                ADD_FAILURE() << Hex(c) << " looks like " << Hex(found->second) << " in size "
                              << size;
            }
        }
    }
}

}  // namespace
}  // namespace pavrix
