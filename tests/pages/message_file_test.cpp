/*
 * Checks the text form of a message page in both directions, first as strings and then as files on
 * disk. Pages are built from runs of characters that carry one letter each for size, colour and
 * blink, so a page that was read can be compared whole with the one that was built. The string
 * tests fix how header lines and tags are written and read; the file tests cover the size limit,
 * file system errors and a write that fails halfway. Content that is refused gives false with
 * FileError::None, whereas a missing file or folder gives false with an error of its own.
 */
#include "pages/message_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <fstream>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// 27 characters plus CR and LF make 29 bytes, a length that the tests of too short files depend
// on.
const std::string kHead = "*** Pavrix Message File ***\r\n";

// A line whose characters all share one size, colour and blink flag.
PageLine Uniform(const std::string& text, char size, char color, char blink) {
    // A line holds four strings of equal length, and position i of each belongs to character i.
    const std::size_t n = text.size();
    return {text, std::string(n, size), std::string(n, color), std::string(n, blink)};
}

// Joins all four strings in step, so that they stay equally long.
PageLine Concat(const PageLine& a, const PageLine& b) {
    return {a.Text + b.Text, a.SizeCodes + b.SizeCodes, a.ColorCodes + b.ColorCodes,
            a.BlinkFlags + b.BlinkFlags};
}

PageMessage TwoByEighty() {
    PageMessage page;
    page.Rows = 2;
    page.Columns = 80;
    page.Line(1) = Uniform("HI", 'A', 'A', 'N');
    return page;
}

class MessageFileTest : public testing::ProgramDirTest {};

TEST_F(MessageFileTest, WritesTheTwoLinePageByteForByteAndReadsItBack) {
    const QString path = Path(QStringLiteral("two.msg"));
    ASSERT_EQ(WriteMsgFile(TwoByEighty(), path), FileError::None);
    EXPECT_EQ(ReadFile(QStringLiteral("two.msg")),
              kHead + "Row = 2\r\nCol = 80\r\n<L01><SA><CA>HI\r\n<L02>\r\n");

    std::int16_t rows = 0;
    std::int16_t columns = 0;
    EXPECT_TRUE(CheckMsgFileHeader(path, rows, columns));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 80);
    PageMessage read;
    read.Line(5) = Uniform("old", 'A', 'A', 'N');  // every slot is emptied
    // Starts as Other, so that None afterwards shows that the call has set it.
    FileError error = FileError::Other;
    ASSERT_TRUE(ReadMsgFile(path, read, &error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(read, TwoByEighty());
}

TEST(MsgFileTextTest, TagsOnlyWhereAnAttributeChanges) {
    PageMessage page;
    page.Rows = 3;
    page.Columns = 96;
    // C keeps size A but blinks, so its tag is <SE>, A moved on by four letters: one S tag carries
    // both size and blink.
    page.Line(1) = Concat(Uniform("AB", 'A', 'A', 'N'), Uniform("C", 'A', 'B', 'B'));
    // Blinking sizes move on by four letters; trailing blanks stay.
    page.Line(2) = Concat(Concat(Uniform("x", 'B', 'P', 'B'), Uniform("y", 'C', 'P', 'B')),
                          Concat(Uniform("z", 'D', 'P', 'B'), Uniform("w  ", 'D', 'P', 'N')));
    // Text that looks like a tag is written as it stands.
    page.Line(3) = Uniform("<CB>!", 'A', 'C', 'N');
    // Lies beyond Rows = 3, so it must not be written and has to come back empty.
    page.Line(4) = Uniform("never written", 'A', 'A', 'N');
    const std::string text = MsgFileText(page);
    EXPECT_EQ(text, kHead +
                        "Row = 3\r\nCol = 96\r\n"
                        "<L01><SA><CA>AB<SE><CB>C\r\n"
                        "<L02><SF><CP>x<SG>y<SH>z<SD>w  \r\n"
                        "<L03><SA><CC><CB>!\r\n");

    PageMessage read;
    ASSERT_TRUE(ParseMsgFileText(text, read));
    EXPECT_EQ(read.Line(1), page.Line(1));
    EXPECT_EQ(read.Line(2), page.Line(2));
    // The written tag reads back as a colour change: its characters are lost.
    EXPECT_EQ(read.Line(3), Uniform("!", 'A', 'B', 'N'));
    EXPECT_TRUE(read.Line(4).Text.empty());
}

// A hand-edited file may name any colour letter, "Z" too; a save keeps it.
TEST(MsgFileTextTest, AnyColourLetterOfAHandEditedFileSurvivesASave) {
    const std::string edited =
        "  *** Pavrix Message File *** \nRow=3\nCol =\n<L1><SA>C\n<L02><CZ>DD MMM YYYY ~A\n"
        "<L03><<SX>x<C\x0e";
    PageMessage page;
    ASSERT_TRUE(ParseMsgFileText(edited, page));
    EXPECT_EQ(page.Line(2), Uniform("DD MMM YYYY ~A", 'A', 'Z', 'N'));
    // The first "<" starts no tag and stays, <SX> is dropped as an unknown size, and the
    // unfinished "<C" is plain text. Size A and colour Z carry over from the lines above.
    EXPECT_EQ(page.Line(3), Uniform("<x<C\x0e", 'A', 'Z', 'N'));
    const std::string written = MsgFileText(page);
    EXPECT_NE(written.find("<L02><SA><CZ>DD"), std::string::npos) << written;
    PageMessage read;
    ASSERT_TRUE(ParseMsgFileText(written, read));
    EXPECT_EQ(read, page);
}

TEST(MsgFileTextTest, TwelveLinesAtMostEvenForALargerRowCount) {
    PageMessage page;
    // A page has twelve line slots, so the writer must not follow Rows beyond them.
    page.Rows = 20;
    const std::string text = MsgFileText(page);
    EXPECT_NE(text.find("<L12>\r\n"), std::string::npos);
    EXPECT_EQ(text.find("<L13>"), std::string::npos);
}

struct ReadCase {
    const char* name;
    std::string bytes;
    bool ok;
    // Both numbers are compared only when ok is true, so refused cases leave them out.
    std::int16_t rows = 0;
    std::int16_t columns = 0;
};

TEST(ParseMsgFileTextTest, AcceptsOrRefusesTheFileAsAWhole) {
    // Without the padding these cases could be refused for their length instead of for the fault
    // they are named after.
    const std::string pad(30, ' ');  // keeps a short case above 30 bytes
    // A header value is the number right after the first "=", rounded to a whole one: "Rows=2x"
    // gives 2 and "Col = 79.6 = 3" gives 80. A page may have no rows, but a record missing for a
    // promised row, or a tag of another line, refuses the whole file.
    const ReadCase cases[] = {
        {"header only, 29 bytes", kHead, false},
        {"blanks around the header",
         "  *** Pavrix Message File ***\t \r\nRow = 1\r\nCol = 80\r\n<L01>", true, 1, 80},
        {"header in other case", "*** PAVRIX Message File ***\r\nRow = 1\r\nCol = 80\r\n<L01>",
         false},
        {"no Col line", kHead + "Row = 1" + pad, false},
        {"numbers after the first =", kHead + "Rows=2x\r\nCol = 79.6 = 3\r\n<L01>\r\n<L02>", true,
         2, 80},
        {"Row 0, Col 80: a page without lines", kHead + "Row = 0\r\nCol = 80\r\n", true, 0, 80},
        {"Row 0, Col 5", kHead + "Row = 0\r\nCol = 5\r\n" + pad, false},
        {"Row 1, Col 0", kHead + "Row = 1\r\nCol = 0\r\n<L01>", true, 1, 0},
        {"Row 13", kHead + "Row = 13\r\nCol = 80\r\n" + pad, false},
        {"Row -1", kHead + "Row = -1\r\nCol = 80\r\n" + pad, false},
        {"fewer records than rows", kHead + "Row = 3\r\nCol = 80\r\n<L01>A\r\n<L02>B\r\n", false},
        {"one-digit line tag", kHead + "Row = 1\r\nCol = 80\r\n<L1>A", true, 1, 80},
        {"tag of line 2 while reading line 1", kHead + "Row = 2\r\nCol = 80\r\n<L02>\r\n<L01>",
         false},
        {"wrong tag in the middle", kHead + "Row = 1\r\nCol = 80\r\n<L01>AB<L02>C", false},
        {"wrong one-digit tag in the middle", kHead + "Row = 1\r\nCol = 80\r\n<L01>AB<L2>C", false},
        {"bare LF line ends", "*** Pavrix Message File ***\nRow = 1\nCol = 80\n<L01>A\n", true, 1,
         80},
    };
    for (const ReadCase& c : cases) {
        // A new page for each case, so that values of the previous one cannot pass for values just
        // read.
        PageMessage page;
        EXPECT_EQ(ParseMsgFileText(c.bytes, page), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(page.Rows, c.rows) << c.name;
            EXPECT_EQ(page.Columns, c.columns) << c.name;
        }
    }
}

// The first line of a one-line page read from its record.
PageLine ReadRecord(const std::string& record) {
    PageMessage page;
    // Col stays at 80 for all records and does not limit their length, as the record of a million
    // characters below shows. A refused record is reported with its text, and the function still
    // returns a line to compare.
    EXPECT_TRUE(ParseMsgFileText(kHead + "Row = 1\r\nCol = 80\r\n" + record, page)) << record;
    return page.Line(1);
}

TEST(ParseMsgFileTextTest, RecordsReadAsTheirTagsSay) {
    const std::string none(1, '\0');
    // The letter G stands for size C blinking. In the third case <SD> then changes size and blink
    // together and leaves the colour K as it was.
    const struct {
        const char* record;
        // All four strings are compared; an attribute that no tag has set yet is expected as a
        // zero byte.
        PageLine line;
    } cases[] = {
        {"<L01>", {}},
        {"<L1><SB><CC>x", Uniform("x", 'B', 'C', 'N')},
        {"<L01><SG><CK>x<SD>y", Concat(Uniform("x", 'C', 'K', 'B'), Uniform("y", 'D', 'K', 'N'))},
        // Characters before any tag carry no attribute; the strings stay equal.
        {"<L01>ab<CA>c", Concat(Uniform("ab", '\0', '\0', '\0'), Uniform("c", '\0', 'A', '\0'))},
        // An unknown size letter changes nothing but is still a tag.
        {"<L01><SA><CA>a<SZ>b", Uniform("ab", 'A', 'A', 'N')},
        // A "<" that starts no tag, and tags cut in half at the end, are characters.
        {"<L01><SA><CA><x> <S", Uniform("<x> <S", 'A', 'A', 'N')},
        {"<L01><SA><CA>HI<C", Uniform("HI<C", 'A', 'A', 'N')},
        {"<L01><SA><CA>HI<L0", Uniform("HI<L0", 'A', 'A', 'N')},
        // A line tag of this line in the middle of the record is dropped.
        {"<L01><SA><CA>AB<L01>C", Uniform("ABC", 'A', 'A', 'N')},
        {"<L01><SA><CA>AB<L1>C<L1>", Uniform("ABC", 'A', 'A', 'N')},
        {"<L01><SA><CA>trailing  ", Uniform("trailing  ", 'A', 'A', 'N')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadRecord(c.record), c.line) << c.record;
    }
}

TEST(ParseMsgFileTextTest, AttributesCarryOverToTheNextRecord) {
    PageMessage page;
    ASSERT_TRUE(
        ParseMsgFileText(kHead + "Row = 2\r\nCol = 80\r\n<L01><SE><CD>a\r\n<L02>b\r\n", page));
    EXPECT_EQ(page.Line(2), Uniform("b", 'A', 'D', 'B'));
}

TEST(ParseMsgFileTextTest, BinaryAndHugeRecordsAreCharacters) {
    // The tags take 5 + 4 + 4 = 13 bytes, the same 13 that is cut off again before the comparison.
    std::string binary("<L01><SA><CA>", 13);
    for (int byte = 0; byte < 256; ++byte) {
        // CR and LF would end the record and "<" could start a tag. The other 253 byte values,
        // zero among them, must come back as text.
        if (byte != '\n' && byte != '\r' && byte != '<') {
            binary += char(byte);
        }
    }
    const PageLine line = ReadRecord(binary);
    EXPECT_EQ(line.Text, binary.substr(13));
    EXPECT_EQ(line.ColorCodes, std::string(line.Text.size(), 'A'));

    const std::string huge(1 << 20, 'x');
    EXPECT_EQ(ReadRecord("<L01><SA><CA>" + huge + "\r\n").Text, huge);
}

TEST_F(MessageFileTest, HeaderCheckReportsTheDimensionUnchecked) {
    WriteFile(QStringLiteral("odd.msg"), kHead + "Row = 40\r\nCol = 4\r\n");
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    EXPECT_TRUE(CheckMsgFileHeader(Path(QStringLiteral("odd.msg")), rows, columns));
    EXPECT_EQ(rows, 40);
    EXPECT_EQ(columns, 4);
    PageMessage page;
    // The full read refuses the dimensions that the header check merely reports.
    EXPECT_FALSE(ReadMsgFile(Path(QStringLiteral("odd.msg")), page));
}

// Holds this process's address space to what it uses now plus `headroom`
// bytes, so that reading a large file whole fails with bad_alloc.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t headroom) {
        long pages = 0;
        // The first number in statm is the size of the whole address space in pages, the quantity
        // that RLIMIT_AS limits.
        std::ifstream("/proc/self/statm") >> pages;
        getrlimit(RLIMIT_AS, &m_old);
        rlimit limited = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limited.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom;
        // If statm cannot be read, pages is 0, no limit is set and the object reports itself
        // inactive. The test asserts active(), since it would prove nothing without the limit.
        m_active = pages > 0 && setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_old); }
    // A copy would lift the limit when it is destroyed, while the original is still meant to hold
    // it.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_old{};
    bool m_active = false;
};

// Browse offers every file: a large one that is no message file must be told
// apart from its first lines, not read whole.
TEST_F(MessageFileTest, HeaderCheckReadsOnlyTheFirstThreeLines) {
    const QString path = Path(QStringLiteral("large.msg"));
    WriteFile(QStringLiteral("large.msg"), kHead + "Row = 2\r\nCol = 80\r\n<L01>");
    ASSERT_TRUE(QFile::resize(path, qint64(2) << 30));  // sparse: no disk space taken
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    FileError error = FileError::Other;
    {
        // 256 MiB of headroom is ample for reading three lines and far too little for a file of 2
        // GiB. The block ends the limit before the results are compared.
        AddressSpaceLimit limit(rlim_t(256) << 20);
        ASSERT_TRUE(limit.active());
        EXPECT_TRUE(CheckMsgFileHeader(path, rows, columns, &error));
    }
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 80);
}

TEST_F(MessageFileTest, ShortFilesFailWithoutAFileError) {
    WriteFile(QStringLiteral("short.msg"), kHead);
    ASSERT_EQ(ReadFile(QStringLiteral("short.msg")).size(), 29u);
    // Seven is not in the file, so a row count still at 7 shows that the refused check left it
    // alone.
    std::int16_t rows = 7;
    std::int16_t columns = 7;
    FileError error = FileError::Other;
    EXPECT_FALSE(CheckMsgFileHeader(Path(QStringLiteral("short.msg")), rows, columns, &error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(rows, 7);
    PageMessage page;
    error = FileError::Other;
    EXPECT_FALSE(ReadMsgFile(Path(QStringLiteral("short.msg")), page, &error));
    EXPECT_EQ(error, FileError::None);
}

// The largest page the editor writes reads back; a file past the limit is
// refused as a whole, however well its first lines read, without reading it whole.
TEST_F(MessageFileTest, AFileLargerThanTheLimitIsRefused) {
    PageMessage largest;
    largest.Rows = kPageLineCount;
    largest.Columns = 3000;
    for (PageLine& line : largest.Lines) {
        // Neighbouring characters differ in both size and colour, so each needs two tags: 8 bytes
        // of tags for 1 byte of text. That makes the written file about nine times as long as its
        // text.
        for (int i = 0; i < LineCapacity(largest.Columns); ++i) {
            line.Text += char('A' + i % 26);
            line.SizeCodes += char('A' + i % 4);
            line.ColorCodes += char('A' + (i + 1) % 16);
            line.BlinkFlags += i % 3 == 0 ? 'B' : 'N';
        }
    }
    const QString path = Path(QStringLiteral("large.msg"));
    ASSERT_EQ(WriteMsgFile(largest, path), FileError::None);
    PageMessage read;
    ASSERT_TRUE(ReadMsgFile(path, read));
    EXPECT_EQ(read, largest);

    const std::string page = MsgFileText(TwoByEighty());
    // The padding comes after the last record, where the two rows have already been read, so the
    // content is accepted at the first size. The single extra byte of the second size is all that
    // makes the difference.
    for (const std::size_t size : {kMaxMsgFileBytes, kMaxMsgFileBytes + 1}) {
        SCOPED_TRACE(size);
        WriteFile(QStringLiteral("padded.msg"), page + std::string(size - page.size(), ';'));
        FileError error = FileError::Other;
        EXPECT_EQ(ReadMsgFile(Path(QStringLiteral("padded.msg")), read, &error),
                  size == kMaxMsgFileBytes);
        EXPECT_EQ(error, FileError::None);
    }
}

TEST_F(MessageFileTest, FileSystemErrorsReachTheCaller) {
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    FileError error = FileError::None;
    EXPECT_FALSE(CheckMsgFileHeader(Path(QStringLiteral("missing.msg")), rows, columns, &error));
    EXPECT_EQ(error, FileError::NotFound);
    PageMessage page;
    // A missing folder is reported differently from a missing file, for reading as well as for
    // writing.
    EXPECT_FALSE(ReadMsgFile(Path(QStringLiteral("no/such/folder.msg")), page, &error));
    EXPECT_EQ(error, FileError::PathNotValid);
    EXPECT_EQ(WriteMsgFile(TwoByEighty(), Path(QStringLiteral("no/such/folder.msg"))),
              FileError::PathNotValid);
}

TEST_F(MessageFileTest, AFailedWriteKeepsThePreviousFile) {
    const QString path = Path(QStringLiteral("kept.msg"));
    ASSERT_EQ(WriteMsgFile(TwoByEighty(), path), FileError::None);
    const std::string before = ReadFile(QStringLiteral("kept.msg"));
    PageMessage other = TwoByEighty();
    other.Line(2) = Uniform("a longer second line", 'A', 'A', 'N');
    {
        testing::FileSizeLimit limit(40);
        ASSERT_TRUE(limit.active());
        EXPECT_NE(WriteMsgFile(other, path), FileError::None);
    }
    EXPECT_EQ(ReadFile(QStringLiteral("kept.msg")), before);
}

}  // namespace
}  // namespace pavrix
