/*
 * Checks how IniFile reads, changes and saves a settings file that people also edit by hand.
 * Reading cases pin down which line answers a lookup. Writing cases compare the exact bytes
 * afterwards, because a change must leave the other lines alone, and then look values up again,
 * because the index has to follow the bytes. Saving cases work in a folder of their own and check
 * both the result and what is left beside the file when a save fails. The last cases cover damaged
 * or huge input, listing a section and removing keys.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A settings file as an operator leaves it after editing by hand.
const std::string kHandEdited =
    "Orphan=before any section\r\n"
    "[ Dimension Config ]\r\n"
    "ID001 = 2x096,Mono,10.0.0.1:80\r\n"
    "  ; ID002=indented comment\r\n"
    "; ID003=comment\r\n"
    "Tabbed\t=\t spaced value \t\r\n"
    "Quoted=\"  inner blanks \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"abc'\r\n"
    "Lone=\"\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Equals=a=b\r\n"
    "id001=later duplicate\r\n"
    "\r\n"
    "[Other]\n"
    "Key=bare LF\n"
    "[DIMENSION CONFIG]\r\n"
    "ID004=in duplicate section\r\n"
    "ID001=in duplicate section\r\n"
    "[Last]\r\n"
    "Tail=no end of line";

// An empty optional means that the key is not found, which differs from a key with an empty value,
// as in "Empty=".
struct ReadCase {
    std::string_view section;
    std::string_view key;
    std::optional<std::string_view> value;
};

// Names match without regard to case or surrounding blanks. A value loses its outer blanks and
// then one pair of equal quotes, so "  inner blanks " keeps its inner ones while "abc' stays as it
// is. The first of two equal keys wins, and so does the first of two equal sections: ID004 stands
// only in the second [DIMENSION CONFIG] and is not found. Keys above the first section cannot be
// reached, not even with an empty section name.
TEST(IniFileRead, FindsValuesOfAHandEditedFile) {
    const ReadCase cases[] = {
        {"Dimension Config", "ID001", "2x096,Mono,10.0.0.1:80"},
        {"dimension config", "id001", "2x096,Mono,10.0.0.1:80"},
        {" Dimension Config ", " ID001 ", "2x096,Mono,10.0.0.1:80"},
        {"Dimension Config", "ID002", std::nullopt},
        {"Dimension Config", "; ID003", std::nullopt},
        {"Dimension Config", "ID003", std::nullopt},
        {"Dimension Config", "Tabbed", "spaced value"},
        {"Dimension Config", "Quoted", "  inner blanks "},
        {"Dimension Config", "Single", "x"},
        {"Dimension Config", "Mismatch", "\"abc'"},
        {"Dimension Config", "Lone", "\""},
        {"Dimension Config", "Empty", ""},
        {"Dimension Config", "NoEquals", std::nullopt},
        {"Dimension Config", "Equals", "a=b"},
        {"Dimension Config", "ID004", std::nullopt},
        {"Dimension Config", "Orphan", std::nullopt},
        {"", "Orphan", std::nullopt},
        {"Other", "Key", "bare LF"},
        {"Other", "ID001", std::nullopt},
        {"Last", "Tail", "no end of line"},
        {"Missing", "Tail", std::nullopt},
    };
    const IniFile file(kHandEdited);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + std::string(c.key));
        EXPECT_EQ(file.Value(c.section, c.key), c.value);
        // The section reader must give the same answer as the direct lookup, also for a section
        // that does not exist.
        EXPECT_EQ(file.Section(c.section).Value(c.key), c.value);
    }
}

// The mark stands before the "[", so unless it is skipped the first line is no section header and
// its keys are lost.
TEST(IniFileRead, ByteOrderMarkBeforeTheFirstSection) {
    const IniFile file("\xEF\xBB\xBF[Language]\r\nLanguageOn=1\r\n"s);
    EXPECT_EQ(file.Value("language", "LanguageOn"), "1");
    EXPECT_EQ(file.Int("Language", "LanguageOn", 0), 1);
}

TEST(IniFileRead, FindsEveryKeyOfALargeSection) {
    std::string bytes = "[Dimension Config]\r\n";
    for (int id = 0; id < 1000; ++id) {
        bytes += "ID" + std::to_string(id) + "=" + std::to_string(id * 7) + "\r\n";
    }
    // Repeats ID5 in the very spelling that the loop asks for, since odd numbers are looked up in
    // lower case. The answer must still be 35 from the first line, not this closer match.
    bytes += "id5=duplicate\r\n";
    const IniFile file(bytes);
    const IniFile::SectionReader section = file.Section("DIMENSION config");
    for (int id = 0; id < 1000; ++id) {
        const std::string key = (id % 2 ? "id" : "ID") + std::to_string(id);
        ASSERT_EQ(section.Value(key), std::to_string(id * 7)) << key;
    }
    // Neither a number past the last one nor the bare start of the keys may match.
    EXPECT_EQ(section.Value("ID1000"), std::nullopt);
    EXPECT_EQ(section.Value("ID"), std::nullopt);
}

// One place of the given size is not available for text: 35 leaves 34 characters and 256 leaves
// 255. The default is cut in the same way. Size 1 leaves nothing, and size 0 must give the same
// empty text instead of wrapping round to a huge length.
TEST(IniFileRead, StringIsCutToTheBufferLessOne) {
    const std::string longText(300, 'v');
    const std::string exact(34, 'e');
    const IniFile file("[S]\r\nLong=" + longText + "\r\nExact=" + exact + "\r\n");
    EXPECT_EQ(file.String("S", "Long", "", 35), longText.substr(0, 34));
    EXPECT_EQ(file.String("S", "Long", "", 256), longText.substr(0, 255));
    EXPECT_EQ(file.String("S", "Exact", "", 35), exact);
    EXPECT_EQ(file.String("S", "Absent", longText, 35), longText.substr(0, 34));
    EXPECT_EQ(file.String("S", "Absent", longText, 256), longText.substr(0, 255));
    EXPECT_EQ(file.String("S", "Absent", "short", 256), "short");
    EXPECT_EQ(file.String("S", "Long", "", 1), "");
    EXPECT_EQ(file.String("S", "Long", "", 0), "");
}

// Digits are read up to the first other character, after blanks and a sign, so "12abc" gives 12. A
// number outside the range of int stops at the nearest limit. A value that does not start with a
// number gives 0, not the default; the default of 77 is only for a key that is absent.
TEST(IniFileRead, IntTakesTheLeadingNumber) {
    const struct {
        std::string_view value;
        int expected;
    } cases[] = {
        {" 9600", 9600},
        {"12abc", 12},
        {"abc", 0},
        {"-5", -5},
        {"+7", 7},
        {"\"42\"", 42},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        const IniFile file("[Link]\r\nBaudrate=" + std::string(c.value) + "\r\n");
        EXPECT_EQ(file.Int("link", "BAUDRATE", 77), c.expected) << c.value;
    }
    EXPECT_EQ(IniFile("[Link]\r\n"s).Int("Link", "Baudrate", 77), 77);
}

// Only the text after the "=" changes. The key keeps the spelling of the file even when the caller
// writes it otherwise, and a line that ended in a bare LF still does. The leading blank of "
// 19200" is stored as given, and reading skips it.
TEST(IniFileWrite, ReplacingAValueKeepsEveryOtherByte) {
    IniFile file(
        "; written by hand\r\n"
        "[Link]\r\n"
        "Baudrate=9600\r\n"
        "  ; the port of the panel\r\n"
        "ComPort=2\r\n"
        "\r\n"
        "[Delay Period]\n"
        "Delay= 300\n"s);
    file.Write("LINK", "baudrate", " 19200");
    file.Write("delay period", "DELAY", " 500");
    EXPECT_EQ(file.Bytes(),
              "; written by hand\r\n"
              "[Link]\r\n"
              "Baudrate= 19200\r\n"
              "  ; the port of the panel\r\n"
              "ComPort=2\r\n"
              "\r\n"
              "[Delay Period]\n"
              "Delay= 500\n");
    EXPECT_EQ(file.Int("Link", "Baudrate", 0), 19200);
    EXPECT_EQ(file.Int("Delay Period", "Delay", 0), 500);
}

// A new key goes below the last line of its section that is not blank, so the empty line before
// the next header stays where it was. In an empty section that is right below the header.
// "Delay=300" has no line end, so it must get one before Extra follows, or both would run together
// on one line.
TEST(IniFileWrite, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
    IniFile file(
        "[Link]\r\n"
        "ComPort=2\r\n"
        "\r\n"
        "[Empty]\r\n"
        "\r\n"
        "[Delay Period]\r\n"
        "Delay=300"s);
    file.Write("Link", "SendMode", "TCPIP");
    file.Write("empty", "First", "1");
    file.Write("Delay Period", "Extra", "2");
    file.Write("Serial Devices", "COM1", "/dev/pts/7");
    EXPECT_EQ(file.Bytes(),
              "[Link]\r\n"
              "ComPort=2\r\n"
              "SendMode=TCPIP\r\n"
              "\r\n"
              "[Empty]\r\n"
              "First=1\r\n"
              "\r\n"
              "[Delay Period]\r\n"
              "Delay=300\r\n"
              "Extra=2\r\n"
              "[Serial Devices]\r\n"
              "COM1=/dev/pts/7\r\n");
    // Lines have been inserted above and between these keys, so wrong positions in the index would
    // show here.
    EXPECT_EQ(file.Value("Link", "ComPort"), "2");
    EXPECT_EQ(file.Value("Link", "SendMode"), "TCPIP");
    EXPECT_EQ(file.Value("Empty", "First"), "1");
    EXPECT_EQ(file.Value("Delay Period", "Delay"), "300");
    EXPECT_EQ(file.Value("Serial Devices", "com1"), "/dev/pts/7");
}

// A write reaches the line that a read would find: k=1, the first match, becomes k=9, while K=2
// and the second [a] stay. The new key likewise ends the first [A], where lookups find it.
TEST(IniFileWrite, DuplicatesAndByteOrderMark) {
    IniFile file("\xEF\xBB\xBF[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\n"s);
    file.Write("A", "K", "9");
    file.Write("A", "new", "x");
    EXPECT_EQ(file.Bytes(), "\xEF\xBB\xBF[A]\r\nk=9\r\nK=2\r\nnew=x\r\n[a]\r\nk=3\r\n");
    EXPECT_EQ(file.Value("a", "k"), "9");
}

// Short strings usually keep their characters inside the string object, so a view or pointer to
// them would not survive a move. The lines here are that short, and both parsed and written ones
// are checked after move construction and move assignment.
TEST(IniFileWrite, WrittenLinesSurviveAMove) {
    IniFile file("[A]\r\nk=1\r\n"s);
    file.Write("A", "k", "2");
    IniFile moved = std::move(file);
    moved.Write("A", "m", "3");
    IniFile assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Bytes(), "[A]\r\nk=2\r\nm=3\r\n");
    EXPECT_EQ(assigned.Value("a", "M"), "3");
}

// Written as it is, this value would add a key Injected and a section [T] to the file.
TEST(IniFileWrite, LineBreaksInAValueStayOnOneLine) {
    IniFile file;
    file.Write("S", "k", "x\r\nInjected=1\n[T]\rY=2");
    const std::string bytes = file.Bytes();
    // One line end belongs to the header and one to the key.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2) << bytes;
    EXPECT_EQ(file.Value("S", "Injected"), std::nullopt);
    EXPECT_EQ(file.Value("T", "Y"), std::nullopt);
    EXPECT_EQ(IniFile(bytes).Value("S", "Injected"), std::nullopt);
}

// Writes keep the file's index up to date line by line; reading the written
// bytes anew must find the same values, for every key and section involved.
TEST(IniFileWrite, WritesReadAsTheWrittenBytesParsedAnew) {
    struct WriteStep {
        std::string_view section, key, value;
    };
    // The odd keys test that the index does not trust the name it was given. ";note" makes a line
    // that reads as a comment, and a line "k=v=11" would read as key k with the value "v=11". What
    // counts is that the file and its reread bytes agree.
    const std::vector<WriteStep> steps = {
        {"A", "k", "1"},     {"a", "new", "2"},    {"B", "k", "3"},      {"Dup", "x", "4"},
        {"C", "first", "5"}, {"C", "second", "6"}, {"A", ";note", "7"},  {"A", "after", "8"},
        {"B", "[Dup]", "9"}, {"Dup", "y", "10"},   {"B", "k=v", "11"},   {"D", "", "12"},
        {"B", "tail", "13"}, {"A", "K", "14"},     {"C", "FIRST", "15"},
    };
    // These starts differ in what a first write meets: no bytes at all, a byte order mark, keys
    // before any section, blank lines, repeated sections, bare LF ends, and a last line without an
    // end.
    const std::vector<std::string> files = {
        "",
        "\xEF\xBB\xBF[A]\r\nk=0\r\n",
        "orphan=1\r\n[A]\r\n\r\n\r\n[B]\r\n[Dup]\r\nx=0\r\n[dup]\r\nx=dup\r\n",
        "[B]\nk=0\n[A]\nk=0",
        "; only a comment",
        "[A]\r\nk=0\r\n[Dup]\r\ny=0\r\n[C]\r\nlast=0",
    };
    const std::vector<std::string_view> sections = {"A", "B", "C", "D", "Dup", "dup", "x"};
    const std::vector<std::string_view> keys = {"k",     "new",   "x",    "y", "first", "second",
                                                ";note", "after", "tail", "",  "K",     "orphan"};
    for (const std::string& bytes : files) {
        // The braces matter: with parentheses this line would declare a function named file that
        // takes a string.
        IniFile file{std::string(bytes)};
        for (const WriteStep& step : steps) {
            file.Write(step.section, step.key, step.value);
            // Parsing again after each step, not just at the end, shows which write made the two
            // differ. The steps build on each other, so each one meets the lines that the earlier
            // ones added.
            const IniFile reread{file.Bytes()};
            for (std::string_view section : sections) {
                for (std::string_view key : keys) {
                    EXPECT_EQ(file.Value(section, key), reread.Value(section, key))
                        << "[" << section << "] " << key << " after writing " << step.key << " in\n"
                        << file.Bytes();
                }
            }
        }
    }
}

// Far more new keys than the parsed file had lines.
TEST(IniFileWrite, HundredsOfNewKeysInAFewSections) {
    IniFile file("[Dimension Config]\r\n[Communication]\r\nBaudrate=9600\r\n"s);
    // Every third key goes to the second section, which gives it 200 and the first one 400. The
    // writes alternate, so inserts in the first section keep moving the lines of the second.
    for (int id = 0; id < 600; ++id) {
        file.Write(id % 3 == 0 ? "Communication" : "Dimension Config", "ID" + std::to_string(id),
                   std::to_string(id * 7));
    }
    const IniFile reread{file.Bytes()};
    for (int id = 0; id < 600; ++id) {
        const std::string section = id % 3 == 0 ? "Communication" : "Dimension Config";
        const std::string key = "id" + std::to_string(id);
        EXPECT_EQ(file.Value(section, key), std::to_string(id * 7)) << key;
        EXPECT_EQ(reread.Value(section, key), std::to_string(id * 7)) << key;
    }
    EXPECT_EQ(file.Value("Communication", "Baudrate"), "9600");
    // ID0 went to the other section, so the first key here is ID1 with 1 * 7, and then ID2 with 2
    // * 7.
    EXPECT_TRUE(file.Bytes().starts_with("[Dimension Config]\r\nID1=7\r\nID2=14\r\n"));
}

class IniFileSave : public testing::ProgramDirTest {
protected:
    // Hidden names are listed too, because the temporary file of a save starts with a dot and
    // would go unnoticed otherwise.
    QStringList Entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(IniFileSave, WriteToAnAbsentFileCreatesIt) {
    // A file that is absent loads as an empty one, so a first start needs no special case.
    IniFile file = IniFile::Load(Path("pavrix.ini"));
    EXPECT_EQ(file.Bytes(), "");
    file.Write("Link", "ComPort", " 3");
    ASSERT_TRUE(file.Save(Path("pavrix.ini")));
    EXPECT_EQ(ReadFile("pavrix.ini"), "[Link]\r\nComPort= 3\r\n");
    EXPECT_EQ(Entries(), QStringList{"pavrix.ini"});
    // These calls take the path and read what is on disk, independent of the object above. A
    // missing key and a missing file both give the default.
    EXPECT_EQ(ReadProfileInt(Path("pavrix.ini"), "link", "comport", 0), 3);
    EXPECT_EQ(ReadProfileString(Path("pavrix.ini"), "Link", "SendMode", "none", 256), "none");
    EXPECT_EQ(ReadProfileInt(Path("absent.ini"), "Link", "ComPort", 2), 2);
}

TEST_F(IniFileSave, ReplacesTheFileAndLeavesNoTemporaryFile) {
    WriteFile("pavrix.ini", "[Link]\r\nComPort=2\r\n");
    IniFile file = IniFile::Load(Path("pavrix.ini"));
    file.Write("Link", "ComPort", "5");
    ASSERT_TRUE(file.Save(Path("pavrix.ini")));
    EXPECT_EQ(ReadFile("pavrix.ini"), "[Link]\r\nComPort=5\r\n");
    EXPECT_EQ(Entries(), QStringList{"pavrix.ini"});
}

// Saving does not create the folder; it reports failure.
TEST_F(IniFileSave, MissingFolderFailsAndLeavesNothing) {
    IniFile file;
    file.Write("Link", "ComPort", "2");
    EXPECT_FALSE(file.Save(Path("missing/pavrix.ini")));
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
}

// A file cannot take the place of a folder, so this save can fail as late as the final
// replacement. The temporary file must be gone even then.
TEST_F(IniFileSave, TargetThatIsAFolderFailsAndStaysAsItWas) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("pavrix.ini"));
    WriteFile("pavrix.ini/inside", "kept");
    IniFile file;
    file.Write("Link", "ComPort", "2");
    EXPECT_FALSE(file.Save(Path("pavrix.ini")));
    EXPECT_EQ(ReadFile("pavrix.ini/inside"), "kept");
    EXPECT_EQ(Entries(), QStringList{"pavrix.ini"});
}

TEST_F(IniFileSave, FailedWriteKeepsThePreviousFile) {
    const std::string previous = "[Link]\r\nComPort=2\r\n";
    WriteFile("pavrix.ini", previous);
    IniFile file = IniFile::Load(Path("pavrix.ini"));
    // Far above the limit of 4096 bytes set below, so the write breaks off partway.
    file.Write("Link", "Big", std::string(200000, 'b'));
    bool saved = true;
    {
        testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        saved = file.Save(Path("pavrix.ini"));
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile("pavrix.ini"), previous);
    EXPECT_EQ(Entries(), QStringList{"pavrix.ini"});
}

TEST(IniFileBadInput, EmptyAndBinaryFiles) {
    const IniFile empty(""s);
    EXPECT_EQ(empty.Value("S", "k"), std::nullopt);
    EXPECT_EQ(empty.String("S", "k", "default", 256), "default");
    EXPECT_EQ(empty.Int("S", "k", -3), -3);
    EXPECT_EQ(empty.Bytes(), "");

    // The s suffix keeps the zero bytes, at which a plain literal would end. The first [S] has
    // bytes before its bracket and is no header, so the key \xFF\xFE stands before any section and
    // is not found. A value may hold a zero byte, and the tail of zeros must survive the write
    // below.
    const std::string binary = "\0\xFF[S]\0\r\n\xFF\xFE=\0\r\n[S]\r\nk=\xFF\0v\r\n\0\0\0"s;
    IniFile file(binary);
    EXPECT_EQ(file.Value("S", "k"), "\xFF\0v"sv);
    EXPECT_EQ(file.Value("S", "\xFF\xFE"), std::nullopt);
    EXPECT_EQ(file.Int("S", "absent", 4), 4);
    EXPECT_EQ(file.Bytes(), binary);
    file.Write("S", "k", "2");
    EXPECT_EQ(file.Bytes(), "\0\xFF[S]\0\r\n\xFF\xFE=\0\r\n[S]\r\nk=2\r\n\0\0\0"s);
}

// A line of 1,048,576 characters without "=" is no key, however long, and must not hide the keys
// after it. Int gives 0 for Big, not the default 5, because the key is there but has no leading
// number.
TEST(IniFileBadInput, MegabyteLinesAndValues) {
    const std::string huge(1 << 20, 'x');
    IniFile file("[S]\r\n" + huge + "\r\nBig=" + huge + "\r\nk=1\r\n");
    EXPECT_EQ(file.Value("S", "k"), "1");
    EXPECT_EQ(file.Value("S", "Big")->size(), huge.size());
    EXPECT_EQ(file.String("S", "Big", "", 256), huge.substr(0, 255));
    EXPECT_EQ(file.Int("S", "Big", 5), 0);
    file.Write("S", "k", huge);
    EXPECT_EQ(file.Value("S", "k"), huge);
    EXPECT_EQ(file.Value("S", huge), std::nullopt);
}

}  // namespace
}  // namespace pavrix

namespace pavrix {
namespace {

// The list follows the rules of lookup: B=again repeats b and is left out, the line without "=" is
// skipped, quotes are taken off, and d is missing because it stands in the second [a].
TEST(IniFileEntries, KeysOfASectionInFileOrderEachOnce) {
    const IniFile file(
        "[A]\r\n; note\r\nb = 2\r\na='1'\r\nB=again\r\nnot a key\r\n[B]\r\nc=3\r\n[a]\r\nd=4\r\n");
    const std::vector<IniFile::Entry> entries = file.Entries("a");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "b");
    EXPECT_EQ(entries[0].value, "2");
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].value, "1");
    EXPECT_TRUE(file.Entries("none").empty());
}

// Unlike a write, which changes the first match, a removal has to take every spelling of the key
// in the section. If K = 2 stayed, the next lookup would find it and the key would seem to come
// back with an old value.
TEST(IniFileRemove, DropsEveryLineOfTheKeyAndNothingElse) {
    IniFile file("[A]\r\nk=1\r\n; note\r\nK = 2\r\nj=3\r\n[B]\r\nk=4\r\n");
    file.Remove("a", "k");
    EXPECT_EQ(file.Bytes(), "[A]\r\n; note\r\nj=3\r\n[B]\r\nk=4\r\n");
    EXPECT_FALSE(file.Value("A", "k"));
    EXPECT_EQ(file.Value("B", "k"), "4");
    // The index follows: a write after a removal lands in its section.
    file.Write("A", "n", "5");
    EXPECT_EQ(file.Bytes(), "[A]\r\n; note\r\nj=3\r\nn=5\r\n[B]\r\nk=4\r\n");
    // Removing from an unknown section, or a key that is not there, changes no byte and adds no
    // section.
    file.Remove("none", "k");
    file.Remove("A", "absent");
    EXPECT_EQ(file.Bytes(), "[A]\r\n; note\r\nj=3\r\nn=5\r\n[B]\r\nk=4\r\n");
}

}  // namespace
}  // namespace pavrix
