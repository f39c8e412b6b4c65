#include "scrolling/shift_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

const std::string kHeader(kSrlFileHeader);

// The header line and the content line, each ended by CR LF.
std::string SrlFile(const std::string& content) { return kHeader + "\r\n" + content + "\r\n"; }

ShiftMessage Message(std::string text, std::string sizes, std::string colors, std::string blinks) {
    return {std::move(text), std::move(sizes), std::move(colors), std::move(blinks)};
}

// A message that no file gives, to see that a failed read keeps it.
ShiftMessage Sentinel() { return Message("kept", "DDDD", "PPPP", "BBBB"); }

class ShiftFileTest : public testing::ProgramDirTest {
protected:
    // Writes the bytes as a.srl and reads them back into a copy of Sentinel().
    bool Read(const std::string& bytes, ShiftMessage& message) {
        WriteFile(QStringLiteral("a.srl"), bytes);
        message = Sentinel();
        return ReadSrlFile(Path(QStringLiteral("a.srl")), message);
    }
};

// Each message is written with its content line, byte for byte, and reads back whole.
TEST_F(ShiftFileTest, WritesTagsOnlyWhereAnAttributeChangesAndReadsThemBack) {
    const struct {
        ShiftMessage message;
        const char* content;
    } cases[] = {
        {Message("", "", "", ""), ""},
        {Message("ABC", "AAA", "AAB", "NNB"), "<SA><CA>AB<SE><CB>C"},
        {Message("X", "B", "P", "N"), "<SB><CP>X"},
        {Message("HELLO", "CCCCC", "DDDDD", "NNNNN"), "<SC><CD>HELLO"},
        // Only the blink flag, only the colour, only the size.
        {Message("ab", "AA", "AA", "NB"), "<SA><CA>a<SE>b"},
        {Message("ab", "AA", "AB", "NN"), "<SA><CA>a<CB>b"},
        {Message("ab", "AB", "AA", "NN"), "<SA><CA>a<SB>b"},
        {Message("abcd", "ABCD", "GGGG", "BBBB"), "<SE><CG>a<SF>b<SG>c<SH>d"},
        {Message(" x ", "AAA", "CCC", "NNN"), "<SA><CC> x "},
        {Message("<S>", "AAA", "AAA", "NNN"), "<SA><CA><S>"},
    };
    for (const auto& c : cases) {
        const QString path = Path(QStringLiteral("w.srl"));
        ASSERT_EQ(WriteSrlFile(c.message, path), FileError::None) << c.content;
        EXPECT_EQ(ReadFile(QStringLiteral("w.srl")), SrlFile(c.content));
        ShiftMessage read = Sentinel();
        ASSERT_TRUE(ReadSrlFile(path, read)) << c.content;
        EXPECT_EQ(read, c.message) << c.content;
        EXPECT_TRUE(CheckSrlFileHeader(path)) << c.content;
    }
}

// The editor's longest message, every character with attributes of its own.
TEST_F(ShiftFileTest, AThousandCharactersOfChangingAttributesReadBackWhole) {
    ShiftMessage message;
    for (std::size_t i = 0; i < kMaxShiftChars; ++i) {
        message.Text += char(' ' + i % 95);
        message.SizeCodes += char('A' + i % 4);
        message.ColorCodes += char('A' + i % 16);
        message.BlinkFlags += i % 3 ? 'N' : 'B';
    }
    const QString path = Path(QStringLiteral("long.srl"));
    ASSERT_EQ(WriteSrlFile(message, path), FileError::None);
    ShiftMessage read;
    ASSERT_TRUE(ReadSrlFile(path, read));
    EXPECT_EQ(read, message);
}

TEST_F(ShiftFileTest, ATypedTagIsWrittenPlainButReadAsATag) {
    const ShiftMessage typed = Message("a<CB>b", "AAAAAA", "AAAAAA", "NNNNNN");
    const QString path = Path(QStringLiteral("t.srl"));
    ASSERT_EQ(WriteSrlFile(typed, path), FileError::None);
    EXPECT_EQ(ReadFile(QStringLiteral("t.srl")), SrlFile("<SA><CA>a<CB>b"));
    ShiftMessage read;
    ASSERT_TRUE(ReadSrlFile(path, read));
    EXPECT_EQ(read, Message("ab", "AA", "AB", "NN"));
}

// Content lines that no editor writes, as the reader takes them apart.
TEST_F(ShiftFileTest, ReadsHandMadeContentLines) {
    const struct {
        std::string content;
        ShiftMessage message;
    } cases[] = {
        // Before the first tag of their kind: size A, colour A, steady.
        {"hi", Message("hi", "AA", "AA", "NN")},
        {"<CP>h<SD>i", Message("hi", "AD", "PP", "NN")},
        {"<SG>z", Message("z", "C", "A", "B")},
        // A size letter outside A-H is consumed and changes nothing.
        {"<SB><CC>x<SZ>y<S1>z", Message("xyz", "BBB", "CCC", "NNN")},
        {"<SF>x<Sa>y", Message("xy", "BB", "AA", "BB")},
        // Any third character of a colour tag is the colour.
        {"<C>>x<C?>y", Message("xy", "AA", ">?", "NN")},
        // A "<" that starts no whole tag is a character.
        {"x<CB", Message("x<CB", "AAAA", "AAAA", "NNNN")},
        {"x<S", Message("x<S", "AAA", "AAA", "NNN")},
        {"<", Message("<", "A", "A", "N")},
        {"<XB>", Message("<XB>", "AAAA", "AAAA", "NNNN")},
        {"<CBx<SAx", Message("<CBx<SAx", "AAAAAAAA", "AAAAAAAA", "NNNNNNNN")},
        {"<<SB>x", Message("<x", "AB", "AA", "NN")},
        {"<SB><CB>", Message("", "", "", "")},
        // Blanks and bytes of every kind are characters.
        {"  ", Message("  ", "AA", "AA", "NN")},
        {std::string("\0\xFF\t", 3), Message(std::string("\0\xFF\t", 3), "AAA", "AAA", "NNN")},
    };
    for (const auto& c : cases) {
        ShiftMessage read;
        ASSERT_TRUE(Read(SrlFile(c.content), read)) << c.content;
        EXPECT_EQ(read, c.message) << c.content;
    }
}

TEST_F(ShiftFileTest, OnlyTheFirstTwoLinesCountWhateverEndsThem) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {SrlFile("<SA><CA>one") + "<SA><CB>two\r\n", "one"},
        {kHeader + "\n<SA><CA>one\nmore", "one"},
        {kHeader + "\r\n<SA><CA>one", "one"},
        {"  \t" + kHeader + "  \r\none\r\n", "one"},
        {kHeader + "\r\n\r\nsecond\r\n", ""},
    };
    for (const auto& c : cases) {
        ShiftMessage read;
        ASSERT_TRUE(Read(c.bytes, read)) << c.bytes;
        EXPECT_EQ(read.Text, c.text) << c.bytes;
        EXPECT_TRUE(CheckSrlFileHeader(Path(QStringLiteral("a.srl")))) << c.bytes;
    }
}

// The check looks at the header only; the reader also needs the content line.
TEST_F(ShiftFileTest, RefusedFilesLeaveTheMessageUnchanged) {
    std::string binary;
    for (int i = 0; i < 512; ++i) {
        binary += char(i * 37 % 256);
    }
    const struct {
        const char* what;
        std::string bytes;
        bool header;
    } cases[] = {
        {"29 bytes", kHeader.substr(0, 27) + "\r\n", false},
        {"the header cut", kHeader.substr(0, 25) + "\r\n<SA><CA>some content\r\n", false},
        {"another header", "*** Pavrix Message File ***\r\nRow = 1\r\nCol = 80\r\n", false},
        {"the header in capitals", "*** PAVRIX SHIFT MESSAGE FILE ***\r\nx\r\n", false},
        {"binary", binary, false},
        {"the header alone", kHeader + "\r\n", true},
        {"the header without its line end", kHeader, true},
        {"a content line of ten megabytes", SrlFile(std::string(10 << 20, 'x')), true},
    };
    for (const auto& c : cases) {
        ShiftMessage read;
        EXPECT_FALSE(Read(c.bytes, read)) << c.what;
        EXPECT_EQ(read, Sentinel()) << c.what;
        EXPECT_EQ(CheckSrlFileHeader(Path(QStringLiteral("a.srl"))), c.header) << c.what;
    }
}

// Header and content line, line ends included, take at most kMaxSrlFileBytes.
TEST_F(ShiftFileTest, AContentLineUpToTheCapIsReadAndOneByteMoreIsRefused) {
    const std::size_t fits = kMaxSrlFileBytes - kHeader.size() - 4;
    const struct {
        std::string bytes;
        bool read;
    } cases[] = {
        {SrlFile(std::string(fits, 'x')), true},
        {SrlFile(std::string(fits + 1, 'x')), false},
        {kHeader + "\r\n" + std::string(fits + 2, 'x'), true},
        {kHeader + "\r\n" + std::string(fits + 3, 'x'), false},
        // What follows the content line does not count.
        {SrlFile(std::string(fits, 'x')) + std::string(100000, 'y'), true},
    };
    for (const auto& c : cases) {
        ShiftMessage read;
        EXPECT_EQ(Read(c.bytes, read), c.read) << c.bytes.size();
        EXPECT_EQ(read.Text.find('y'), std::string::npos);
        if (c.read) {
            EXPECT_GE(read.size(), fits);
        } else {
            EXPECT_EQ(read, Sentinel());
        }
    }
}

TEST_F(ShiftFileTest, FilesThatCannotBeReadAreRefusedWithTheirError) {
    ShiftMessage read = Sentinel();
    FileError error = FileError::None;
    EXPECT_FALSE(ReadSrlFile(Path(QStringLiteral("none.srl")), read, &error));
    EXPECT_EQ(error, FileError::NotFound);
    EXPECT_FALSE(CheckSrlFileHeader(Path(QStringLiteral("none.srl")), &error));
    EXPECT_EQ(error, FileError::NotFound);
    EXPECT_FALSE(ReadSrlFile(Path(QStringLiteral("no/a.srl")), read, &error));
    EXPECT_EQ(error, FileError::PathNotValid);
    EXPECT_FALSE(ReadSrlFile(m_dir.path(), read));
    EXPECT_FALSE(CheckSrlFileHeader(m_dir.path()));
    EXPECT_FALSE(ReadSrlFile(QString(), read));
    EXPECT_EQ(read, Sentinel());
}

TEST_F(ShiftFileTest, WritingReplacesTheWholeFileOrLeavesItAsItWas) {
    WriteFile(QStringLiteral("a.srl"), SrlFile(std::string(500, 'o')) + "old\r\n");
    const QString path = Path(QStringLiteral("a.srl"));
    ASSERT_EQ(WriteSrlFile(Message("n", "A", "A", "N"), path), FileError::None);
    EXPECT_EQ(ReadFile(QStringLiteral("a.srl")), SrlFile("<SA><CA>n"));

    EXPECT_EQ(WriteSrlFile(Message("n", "A", "A", "N"), Path(QStringLiteral("no/a.srl"))),
              FileError::PathNotValid);
    {
        testing::FileSizeLimit limit(20);
        ASSERT_TRUE(limit.active());
        EXPECT_NE(WriteSrlFile(Message("new", "AAA", "AAA", "NNN"), path), FileError::None);
    }
    EXPECT_EQ(ReadFile(QStringLiteral("a.srl")), SrlFile("<SA><CA>n"));
}

}  // namespace
}  // namespace pavrix
