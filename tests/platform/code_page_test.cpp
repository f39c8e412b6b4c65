/*
 * Pins the conversion between single bytes of code page 1252 and QString, and the choice of
 * encoding for bytes that may be UTF-8. The first tests check both directions against each other
 * and against fixed pairs, then characters that no byte stands for. The last one ties IsValidUtf8
 * to DecodeUtf8OrCp1252: input is decoded as UTF-8 only when all of it is valid, otherwise as code
 * page 1252 from its first byte.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pavrix {
namespace {

using namespace std::string_view_literals;

TEST(CodePage, EveryByteRoundTrips) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    const QString text = FromCp1252(bytes);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(CharToCp1252(text[b]), static_cast<char>(b)) << b;
    }
    EXPECT_EQ(ToCp1252(text), bytes);
    EXPECT_EQ(FromCp1252(""), QString());
}

// Code page 1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined; each must map to the control
// character of the same number, or the full round trip would lose it.
TEST(CodePage, HighControlRangeAndLatin1) {
    const struct {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x99, 0x2122},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(FromCp1252(byte), QString(QChar(c.unicode))) << int(c.byte);
        EXPECT_EQ(ToCp1252(QString(QChar(c.unicode))), byte) << int(c.byte);
    }
}

TEST(CodePage, CharactersWithoutAByteAreRefused) {
    // U+0080 and U+009F are C1 controls whose bytes hold the euro sign and Y diaeresis.
    for (char16_t u : {u'\u4E2D', u'\u0080', u'\u009F', u'\u0100', u'\u20AD', u'\uFFFD'}) {
        EXPECT_EQ(CharToCp1252(QChar(u)), std::nullopt) << int(u);
    }
    EXPECT_EQ(ToCp1252(QStringLiteral("ab\u4E2Dc")), std::nullopt);
    // This character takes two UTF-16 units in a QString, and neither half has a byte.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("\xF0\x9F\x98\x80")), std::nullopt);
    EXPECT_EQ(ToCp1252(QStringLiteral("caf\u00E9 \u20AC")), "caf\xE9 \x80");
}

// The invalid rows include a cut sequence, an overlong form, an encoded surrogate and a value
// above U+10FFFF. In C3 A9 E9 the first two bytes alone would be one character, but the stray E9
// makes all three read singly.
TEST(CodePage, Utf8OrCp1252) {
    const struct {
        std::string_view bytes;
        bool utf8;
        QString text;
    } cases[] = {
        {"", true, QString()},
        {"Send Message", true, QStringLiteral("Send Message")},
        {"caf\xC3\xA9 \xE2\x82\xAC", true, QStringLiteral("caf\u00E9 \u20AC")},
        {"\xE4\xB8\xAD", true, QStringLiteral("\u4E2D")},
        {"caf\xE9", false, QStringLiteral("caf\u00E9")},
        {"\x80 5", false, QStringLiteral("\u20AC 5")},
        {"\xC3", false, QStringLiteral("\u00C3")},
        {"\xC3\xA9\xE9", false, QStringLiteral("\u00C3\u00A9\u00E9")},
        {"\xC0\xAF", false, QStringLiteral("\u00C0\u00AF")},
        {"\xED\xA0\x80", false, QStringLiteral("\u00ED\u00A0\u20AC")},
        {"\xF4\x90\x80\x80", false, QStringLiteral("\u00F4\u0090\u20AC\u20AC")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8);
        EXPECT_EQ(DecodeUtf8OrCp1252(c.bytes), c.text);
    }
}

}  // namespace
}  // namespace pavrix
