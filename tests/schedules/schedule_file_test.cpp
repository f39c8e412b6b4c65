/*
 * Checks the schedule file code from both sides: schedules are turned into text and files, and
 * texts, good and bad, are read back. The helpers at the top build file text line by line, so a
 * case can spoil one value and keep the rest valid. Reading is tested as all or nothing: callers
 * start with marked values, and a refusal must leave them as they were. Further tests cover the
 * list of distinct message files, the check of hour and minute, the quick header check, and
 * inserting and deleting entries by position.
 */
#include "schedules/schedule_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// 28 characters long, so the header with a single line feed makes the 29-byte cases below.
const std::string kHeader = "*** Pavrix Schedule File ***";

// The lines, each ended by CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Lines 1 to 7 of a file with the given dimension and entry count.
std::string Head(const std::string& count, const std::string& rows = " 2",
                 const std::string& columns = " 96", const std::string& week = " 0") {
    // Nothing is put between "=" and the value, so the caller supplies the blank or the sign: " 2"
    // gives "Row = 2" and "-2" gives "Row =-2".
    return Lines({kHeader, "Week =" + week, "Hour =**", "Min =**", "Row =" + rows,
                  "Col =" + columns, "No of Sequence =" + count});
}

// An entry takes three lines: the path padded to 100 characters, the delay as plain digits, and
// the feature name padded to 20. This is the layout the writer produces.
std::string EntryLines(const std::string& path, int delay = 5,
                       const std::string& feature = "Appear") {
    return Lines({FixedWidth(path, kMsgFileWidth), std::to_string(delay),
                  FixedWidth(feature, kFeatureNameWidth)});
}

// Entries naming `distinct` different files, the first of them again up to `count`.
std::string EntriesNaming(int distinct, int count) {
    // EntriesNaming(26, 32) gives page0 to page25 and then page0 six more times, so the number of
    // entries and the number of different files can be tested apart.
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += EntryLines("/msg/page" + std::to_string(k < distinct ? k : 0) + ".msg");
    }
    return text;
}

// WeekIndex keeps its default, which the test below expects to be written as "Week = 0".
Schedule EveryMoment() {
    Schedule schedule;
    schedule.HourText = "**";
    schedule.MinuteText = "**";
    schedule.Rows = 2;
    schedule.Columns = 96;
    schedule.Entries = {MakeScheduleEntry("/msg/open.msg", 5, "Appear")};
    return schedule;
}

// A schedule and list that no file would give, to see that a failed read keeps them.
Schedule Sentinel() {
    Schedule schedule;
    schedule.WeekIndex = 6;
    schedule.HourText = "sentinel";
    schedule.Entries = {MakeScheduleEntry("kept.msg", 9, "Flip")};
    return schedule;
}

// For the tests that write files of their own; those that work on text in memory use plain TEST.
class ScheduleFileTest : public testing::ProgramDirTest {};

// Ten lines are the seven of the head plus three for the one entry. The path has 13 characters and
// gets 87 blanks, the feature has 6 and gets 14.
TEST_F(ScheduleFileTest, EveryDayHourAndMinuteWithOneEntryIsTenLinesByteForByte) {
    const QString path = Path(QStringLiteral("every.sch"));
    ASSERT_EQ(WriteSchFile(EveryMoment(), path), FileError::None);
    const std::string expected = kHeader +
                                 "\r\nWeek = 0\r\nHour =**\r\nMin =**\r\nRow = 2\r\nCol = 96\r\n"
                                 "No of Sequence = 1\r\n/msg/open.msg" +
                                 std::string(87, ' ') + "\r\n5\r\nAppear" + std::string(14, ' ') +
                                 "\r\n";
    const std::string written = ReadFile(QStringLiteral("every.sch"));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 10);

    Schedule read;
    MsgFileList files;
    // Starts as Other, so that None afterwards proves the reader has set it.
    FileError error = FileError::Other;
    ASSERT_TRUE(ReadSchFile(path, read, files, &error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(read, EveryMoment());
    // The list holds the path in its padded form, not as it was typed.
    EXPECT_EQ(files, MsgFileList{FixedWidth("/msg/open.msg", kMsgFileWidth)});

    std::int16_t rows = 0;
    std::int16_t columns = 0;
    // The header check has to find the same dimension as the full read of the same file.
    EXPECT_TRUE(CheckSchFileHeader(path, rows, columns, &error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 96);
}

// Covers the writer's formatting. Hour and minute lose the blanks and tabs around them, week,
// rows, columns and count keep one place for a sign (" 3" but "-2"), and the delay has no such
// place. A path of 130 characters is cut to 100 and a feature name to 20, which ends it at
// "longe".
TEST(SchFileTextTest, TimesTrimmedNumbersWithSignPositionFieldsCutAndPadded) {
    Schedule schedule;
    schedule.WeekIndex = 3;
    schedule.HourText = " 7 ";
    schedule.MinuteText = "\t30 ";
    schedule.Rows = -2;
    schedule.Columns = 160;
    const std::string longPath(130, 'p');
    schedule.Entries = {MakeScheduleEntry(longPath, 99, "Appear"),
                        MakeScheduleEntry("b.msg", 1, "A feature name longer than twenty")};
    EXPECT_EQ(schedule.Entries[0].MsgFile, std::string(100, 'p'));
    const std::string text = SchFileText(schedule);
    EXPECT_EQ(text, Lines({kHeader, "Week = 3", "Hour =7", "Min =30", "Row =-2", "Col = 160",
                           "No of Sequence = 2", std::string(100, 'p'), "99",
                           "Appear" + std::string(14, ' '), "b.msg" + std::string(95, ' '), "1",
                           "A feature name longe"}));

    // Read back: the hour and minute as written, the dimension and entries as made.
    schedule.Rows = 2;
    Schedule read;
    MsgFileList files;
    ASSERT_TRUE(ParseSchFileText(SchFileText(schedule), read, files));
    EXPECT_EQ(read.HourText, "7");
    EXPECT_EQ(read.MinuteText, "30");
    EXPECT_EQ(read.WeekIndex, 3);
    EXPECT_EQ(read.Columns, 160);
    EXPECT_EQ(read.Entries, schedule.Entries);
    EXPECT_EQ(files.size(), 2u);
}

// A line break in a field would shift every later line and leave a file that no
// reader takes; the layout of 7 + 3n lines holds whatever the fields hold.
TEST(SchFileTextTest, LineBreaksInsideFieldsAreWrittenAsBlanks) {
    // A break is replaced one character for one: CR LF inside the path becomes two blanks. The one
    // after the hour becomes a blank at the end, which trimming removes, so "5" comes back.
    Schedule schedule = EveryMoment();
    schedule.HourText = "5\n";
    schedule.Entries = {MakeScheduleEntry("/msg/a\r\nb.msg", 5, "Flip\n")};
    const std::string text = SchFileText(schedule);
    // Still 7 + 3 line feeds, so no field has added a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    Schedule read;
    MsgFileList files;
    ASSERT_TRUE(ParseSchFileText(text, read, files));
    EXPECT_EQ(read.HourText, "5");
    EXPECT_EQ(read.Entries[0].MsgFile, FixedWidth("/msg/a  b.msg", kMsgFileWidth));
    EXPECT_EQ(read.Entries[0].FeatureName, FixedWidth("Flip", kFeatureNameWidth));
}

// Edited by hand: LF line ends, blanks after "=" and around the header, the
// values after the first "=", a short path, a feature without its padding.
TEST(ReadSchFileTest, AHandEditedFileReadsAsItsTextSays) {
    Schedule read;
    MsgFileList files;
    FileError error = FileError::Other;
    ASSERT_TRUE(
        ReadSchFile(QStringLiteral(PAVRIX_FIXTURES "/hand_edited.sch"), read, files, &error));
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(read.WeekIndex, 3);
    // The reader keeps the blanks around hour and minute; it is the writer that trims them.
    EXPECT_EQ(read.HourText, " 7");
    EXPECT_EQ(read.MinuteText, " 5 ");
    EXPECT_EQ(read.Rows, 2);
    EXPECT_EQ(read.Columns, 96);
    // The short path and feature come back padded to their widths, as MakeScheduleEntry makes
    // them, and the second feature fills its 20 characters exactly.
    const std::vector<ScheduleEntry> entries = {
        MakeScheduleEntry("/panels/shop/open.msg", 5, "Flip"),
        MakeScheduleEntry("/panels/shop/open.msg", 12, "Wipe Left and then s")};
    EXPECT_EQ(read.Entries, entries);
    // Both entries name the same file, so it is listed once.
    EXPECT_EQ(files, MsgFileList{FixedWidth("/panels/shop/open.msg", kMsgFileWidth)});
}

TEST(ParseSchFileTextTest, RefusesTheFileAsAWholeAndKeepsWhatTheCallerHeld) {
    // A valid entry, so that a case with a bad head is refused for its head and not for what
    // follows.
    const std::string one = EntryLines("/msg/a.msg");
    // Each case breaks one rule: the exact header, all 7 + 3n lines present, a count from 1 to 32,
    // a dimension that is not 0, a weekday from 0 to 7, and at most 26 different files. The 33
    // entries name one file, so only their count is too high; the 27 different files come with a
    // count that is allowed.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"29 bytes", kHeader + "\n"},
        {"message file header", Lines({"*** Pavrix Message File ***", "Week = 0", "Hour =**",
                                       "Min =**", "Row = 2", "Col = 96", "No of Sequence = 1"}) +
                                    one},
        {"header in other case", Lines({"*** PAVRIX Schedule File ***", "Week = 0", "Hour =**",
                                        "Min =**", "Row = 2", "Col = 96", "No of Sequence = 1"}) +
                                     one},
        {"ends before line 7",
         Lines({kHeader, "Week = 0", "Hour =**", "Min =**", "Row = 2", "Col = 96"})},
        {"no entry lines", Head(" 1")},
        {"ends after the last path", Head(" 1") + Lines({FixedWidth("/msg/a.msg", 100)})},
        {"ends after the last delay", Head(" 1") + Lines({FixedWidth("/msg/a.msg", 100), "5"})},
        {"one entry of two", Head(" 2") + one},
        {"count 0", Head(" 0") + one},
        {"count -1", Head("-1") + one},
        {"count of letters", Head(" x") + one},
        {"count 33", Head(" 33") + EntriesNaming(1, 33)},
        {"count 10^9", Head(" 1000000000") + EntriesNaming(1, 33)},
        {"rows 0", Head(" 1", " 0") + one},
        {"columns of letters", Head(" 1", " 2", " abc") + one},
        {"weekday 8", Head(" 1", " 2", " 96", " 8") + one},
        {"weekday -1", Head(" 1", " 2", " 96", "-1") + one},
        {"27 different message files", Head(" 27") + EntriesNaming(27, 27)},
        {"a path line of a megabyte",
         Head(" 1") + Lines({std::string(1 << 20, 'p'), "5", "Appear"})},
    };
    for (const auto& c : cases) {
        // Set anew for every case, so that a change made by one cannot hide in the next. The
        // checks after the call compare the whole schedule and list, which catches a parser that
        // fills them before it has seen the last line.
        Schedule schedule = Sentinel();
        MsgFileList files = {"kept"};
        EXPECT_FALSE(ParseSchFileText(c.bytes, schedule, files)) << c.name;
        EXPECT_EQ(schedule, Sentinel()) << c.name;
        EXPECT_EQ(files, MsgFileList{"kept"}) << c.name;
    }
}

TEST(ParseSchFileTextTest, AcceptsTheLimits) {
    // The counterparts of the refusals above: 32 entries pass where 33 fail, 26 files where 27
    // fail, weekday 7 where 8 fails. Rows may be negative, only 0 is refused.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t entries;
        std::size_t files;
    } cases[] = {
        {"32 entries of 26 files", Head(" 32") + EntriesNaming(26, 32), 32, 26},
        {"weekday 7, negative rows", Head(" 1", "-2", " 96", " 7") + EntryLines("a"), 1, 1},
        // Letter case makes two paths different.
        {"A.msg and a.msg",
         Head(" 3") + EntryLines("A.msg") + EntryLines("a.msg") + EntryLines("A.msg"), 3, 2},
    };
    for (const auto& c : cases) {
        Schedule schedule = Sentinel();
        // The old element must be gone after a successful read. If the parser added to the list,
        // the first case would end with 27 files and not 26.
        MsgFileList files = {"old"};
        ASSERT_TRUE(ParseSchFileText(c.bytes, schedule, files)) << c.name;
        EXPECT_EQ(schedule.Entries.size(), c.entries) << c.name;
        EXPECT_EQ(files.size(), c.files) << c.name;
    }
    Schedule schedule;
    MsgFileList files;
    // The last feature line may end with the text itself; a line end after it is not required.
    std::string bare = Head(" 1") + EntryLines("a");
    bare.resize(bare.size() - 2);  // the last line without CR LF
    ASSERT_TRUE(ParseSchFileText(bare, schedule, files));
    EXPECT_EQ(schedule.Entries[0].FeatureName, FixedWidth("Appear", kFeatureNameWidth));
}

TEST_F(ScheduleFileTest, ReadRefusesShortLargeAndMissingFiles) {
    WriteFile(QStringLiteral("short.sch"), kHeader + "\n");
    // A valid schedule pushed past the cap by trailing bytes after its entries.
    std::string large = Head(" 1") + EntryLines("a");
    // Brings the text to exactly one byte above kMaxSchFileBytes. Dropping one byte further down
    // leaves it at the cap, which is accepted, so size alone decides between the two.
    large += std::string(kMaxSchFileBytes + 1 - large.size(), '\n');
    WriteFile(QStringLiteral("large.sch"), large);
    // The result and the error say different things. A file that can be opened but holds no
    // acceptable schedule gives false with FileError::None; other error values are for a file that
    // cannot be reached, with a missing folder told apart from a missing file.
    const struct {
        const char* name;
        FileError error;
    } cases[] = {
        {"short.sch", FileError::None},
        {"large.sch", FileError::None},
        {"missing.sch", FileError::NotFound},
        {"no/such/folder.sch", FileError::PathNotValid},
    };
    for (const auto& c : cases) {
        Schedule schedule = Sentinel();
        MsgFileList files = {"kept"};
        FileError error = FileError::Other;
        EXPECT_FALSE(ReadSchFile(Path(QString::fromLatin1(c.name)), schedule, files, &error))
            << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(schedule, Sentinel()) << c.name;
        EXPECT_EQ(files, MsgFileList{"kept"}) << c.name;
    }
    // The same bytes one short of the cap are a schedule.
    large.pop_back();
    WriteFile(QStringLiteral("large.sch"), large);
    Schedule schedule;
    MsgFileList files;
    EXPECT_TRUE(ReadSchFile(Path(QStringLiteral("large.sch")), schedule, files));
}

TEST(MsgFileListTest, TwentySixDifferentPathsAtMost) {
    MsgFileList list;
    // Fills the list to its limit of 26, so that from here on only paths already listed can
    // succeed.
    for (int k = 0; k < 26; ++k) {
        ASSERT_TRUE(AddDistinctMsgFile(list, "/msg/" + std::to_string(k)));
    }
    // Kept to show that neither finding a listed path nor refusing a new one changes the list.
    const MsgFileList full = list;
    // A listed path is found as its 100-character text, padded or not.
    EXPECT_TRUE(AddDistinctMsgFile(list, FixedWidth("/msg/3", kMsgFileWidth)));
    EXPECT_TRUE(AddDistinctMsgFile(list, "/msg/25"));
    // Differs from "/msg/3" in case only, so it counts as a new path and the full list refuses it.
    EXPECT_FALSE(AddDistinctMsgFile(list, "/MSG/3"));
    EXPECT_EQ(list, full);
    EXPECT_EQ(list[3], FixedWidth("/msg/3", kMsgFileWidth));
    ClearMsgFileList(list);
    EXPECT_TRUE(list.empty());

    // The list keeps the order of first use: b, a, b gives b and then a.
    std::vector<ScheduleEntry> entries = {MakeScheduleEntry("b", 1, ""),
                                          MakeScheduleEntry("a", 1, ""),
                                          MakeScheduleEntry("b", 1, "")};
    EXPECT_EQ(MsgFileListOf(entries),
              (MsgFileList{FixedWidth("b", kMsgFileWidth), FixedWidth("a", kMsgFileWidth)}));
    entries.clear();
    // With 27 different names there is no list at all, rather than one cut to 26; taking one entry
    // away gives the full 26.
    for (int k = 0; k < 27; ++k) {
        entries.push_back(MakeScheduleEntry(std::to_string(k), 1, ""));
    }
    EXPECT_EQ(MsgFileListOf(entries), std::nullopt);
    entries.pop_back();
    EXPECT_EQ(MsgFileListOf(entries)->size(), 26u);
}

// Pins down how the typed times are judged. "**" with blanks or tabs around it is accepted,
// otherwise the number at the start counts, rounded: "5x" is 5, "23.6" is 24 and refused, "-0.4"
// is 0. Text without a number is 0. Hours go from 0 to 23 and minutes from 0 to 59.
TEST(ScheduleTimeRefusalTest, HourThenMinute) {
    const struct {
        const char* hour;
        const char* minute;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {"24", "0", "Hour Format Wrong!"},
        {"-1", "0", "Hour Format Wrong!"},
        {"23.6", "0", "Hour Format Wrong!"},  // rounds to 24
        {"24", "75", "Hour Format Wrong!"},   // the hour is checked first
        {"0", "60", "Minute Format Wrong!"},
        {"**", "75", "Minute Format Wrong!"},
        {"* *", "0", nullptr},  // no number: 0
        {"", "", nullptr},
        {"5x", "**", nullptr},
        {" 23 ", "59", nullptr},
        {" ** ", "\t**", nullptr},
        {"0", "-0.4", nullptr},
    };
    for (const auto& c : cases) {
        Schedule schedule;
        schedule.HourText = c.hour;
        schedule.MinuteText = c.minute;
        const std::optional<const char*> refusal = ScheduleTimeRefusal(schedule);
        // A null refusal in the table means that the time is accepted. The texts are compared with
        // STREQ, as comparing the pointers would say nothing about the words.
        if (c.refusal) {
            ASSERT_TRUE(refusal.has_value()) << c.hour << " " << c.minute;
            EXPECT_STREQ(*refusal, c.refusal) << c.hour << " " << c.minute;
        } else {
            EXPECT_FALSE(refusal.has_value()) << c.hour << " " << c.minute;
        }
    }
}

// A file whose Col line starts 3 bytes before the end of the 64 KiB head.
std::string CutColLine() {
    // The lines between Week and Col are fixed first, because their length decides how many blanks
    // the Week line needs.
    const std::string tail = "\r\nHour =**\r\nMin =**\r\nRow = 2\r\n";
    std::string head = kHeader + "\r\nWeek = 0";
    // Makes head and tail together kMaxSchFileBytes - 3 bytes long. The three letters "Col" are
    // then the last bytes inside the limit, and " = 96" lies beyond it.
    head += std::string(kMaxSchFileBytes - 3 - head.size() - tail.size(), ' ');
    return head + tail + "Col = 96\r\nNo of Sequence = 1\r\n";
}

TEST_F(ScheduleFileTest, HeaderCheckReadsTheDimensionOnly) {
    const std::string pad(40, ' ');
    // Only the header and the lines up to Col count here, so this check accepts files that the
    // full reader refuses: a count of 0, or a dimension in letters, which is reported as 0 by 0.
    // Either kind of line end will do, and the Col line may end with the file.
    const struct {
        const char* name;
        std::string bytes;
        bool ok;
        std::int16_t rows;
        std::int16_t columns;
    } cases[] = {
        {"29 bytes", kHeader + "\n", false, 0, 0},
        {"blanks around the header",
         Lines({"  " + kHeader + "\t", "Week = 0", "Hour =**", "Min =**", "Row = 2", "Col = 96"}),
         true, 2, 96},
        // No entries, and an entry count that the reader refuses: not looked at.
        {"Row =2 and a count of 0", Head(" 0", "2"), true, 2, 96},
        {"letters give 0", Head(" 1", " ab", "x96"), true, 0, 0},
        {"bare LF, no line end after Col",
         kHeader + "\nWeek = 0\nHour =**\nMin =**\nRow = 3\nCol = 80", true, 3, 80},
        {"ends before the Col line",
         Lines({kHeader, "Week = 0", "Hour =**", "Min =**", "Row = 2" + pad}), false, 0, 0},
        {"message file header", Lines({"*** Pavrix Message File ***", "Row = 2", "Col = 96"}) + pad,
         false, 0, 0},
        // The head read stops inside the Col line, which must not read as "Col".
        {"lines 1 to 5 fill 64 KiB", CutColLine(), false, 0, 0},
        {"a first line of 100 KiB", std::string(100 * 1024, '*') + "\r\n" + Head(" 1"), false, 0,
         0},
    };
    const QString path = Path(QStringLiteral("check.sch"));
    for (const auto& c : cases) {
        WriteFile(QStringLiteral("check.sch"), c.bytes);
        // A value that no case expects, so the checks below can tell outputs left alone from
        // outputs set to 0. A refusal must leave both at -7, while "letters give 0" must really
        // store 0.
        std::int16_t rows = -7;
        std::int16_t columns = -7;
        FileError error = FileError::Other;
        EXPECT_EQ(CheckSchFileHeader(path, rows, columns, &error), c.ok) << c.name;
        // Holds for refused contents too: the file could be read, so there is no file error to
        // report.
        EXPECT_EQ(error, FileError::None) << c.name;
        EXPECT_EQ(rows, c.ok ? c.rows : -7) << c.name;
        EXPECT_EQ(columns, c.ok ? c.columns : -7) << c.name;
    }
    // A file far above the schedule size is told by its head alone.
    WriteFile(QStringLiteral("check.sch"), Head(" 1") + std::string(1 << 20, 'p'));
    // The file written above is over a megabyte, which ReadSchFile would refuse for its size; the
    // header check still accepts it.
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    EXPECT_TRUE(CheckSchFileHeader(path, rows, columns));
    FileError error = FileError::None;
    EXPECT_FALSE(CheckSchFileHeader(Path(QStringLiteral("missing.sch")), rows, columns, &error));
    EXPECT_EQ(error, FileError::NotFound);
}

// The entries differ in their path only, so comparing two lists compares the order of the names.
std::vector<ScheduleEntry> Named(std::initializer_list<const char*> names) {
    std::vector<ScheduleEntry> entries;
    for (const char* name : names) {
        entries.push_back(MakeScheduleEntry(name, 1, "Appear"));
    }
    return entries;
}

// Positions count from 1. An insert puts the entry before the one at that position, and n + 1
// appends; with two entries, 1 to 3 work while 0 and 4 change nothing. An empty list takes the
// entry whatever the position, here 7.
TEST(EntryListTest, InsertAndDeleteByPositionFromOne) {
    const ScheduleEntry x = MakeScheduleEntry("x", 1, "Appear");
    const struct {
        const char* name;
        std::vector<ScheduleEntry> before;
        int position;
        std::vector<ScheduleEntry> after;
    } inserts[] = {
        {"into none, any position", {}, 7, Named({"x"})},
        {"first", Named({"a", "b"}), 1, Named({"x", "a", "b"})},
        {"middle", Named({"a", "b"}), 2, Named({"a", "x", "b"})},
        {"append at n + 1", Named({"a", "b"}), 3, Named({"a", "b", "x"})},
        {"position 0", Named({"a", "b"}), 0, Named({"a", "b"})},
        {"position n + 2", Named({"a", "b"}), 4, Named({"a", "b"})},
    };
    for (const auto& c : inserts) {
        std::vector<ScheduleEntry> entries = c.before;
        InsertEntry(entries, c.position, x);
        EXPECT_EQ(entries, c.after) << c.name;
    }
    // Position 1 is valid here, so it is the full list alone that stops the insert, and the first
    // entry has to stay "a".
    std::vector<ScheduleEntry> full(kMaxFileEntries, MakeScheduleEntry("a", 1, "Appear"));
    InsertEntry(full, 1, x);
    EXPECT_EQ(full.size(), std::size_t(kMaxFileEntries));
    EXPECT_EQ(full[0].MsgFile, FixedWidth("a", kMsgFileWidth));

    // An entry made by hand gets its widths.
    std::vector<ScheduleEntry> entries;
    // Built without MakeScheduleEntry, so path and feature are still short; InsertEntry has to pad
    // them, or the entry would not equal a made one.
    InsertEntry(entries, 1, ScheduleEntry{"short", 3, "Flip"});
    EXPECT_EQ(entries, std::vector{MakeScheduleEntry("short", 3, "Flip")});

    // Deleting accepts 1 to n only: of three entries 1 and 3 go, while 0, 4 and -1 leave the list
    // as it was.
    const struct {
        int position;
        std::vector<ScheduleEntry> after;
    } deletes[] = {
        {0, Named({"a", "b", "c"})}, {1, Named({"b", "c"})},       {3, Named({"a", "b"})},
        {4, Named({"a", "b", "c"})}, {-1, Named({"a", "b", "c"})},
    };
    for (const auto& c : deletes) {
        std::vector<ScheduleEntry> list = Named({"a", "b", "c"});
        DeleteEntry(list, c.position);
        EXPECT_EQ(list, c.after) << c.position;
    }
    std::vector<ScheduleEntry> none;
    // Position 1 does not exist in an empty list, so the call must do nothing.
    DeleteEntry(none, 1);
    EXPECT_TRUE(none.empty());
}

// A write that fails midway must not cost the user the earlier file, so the old bytes are compared
// after each kind of failure.
TEST_F(ScheduleFileTest, AFailedWriteKeepsWhatWasThere) {
    const QString path = Path(QStringLiteral("kept.sch"));
    ASSERT_EQ(WriteSchFile(EveryMoment(), path), FileError::None);
    const std::string before = ReadFile(QStringLiteral("kept.sch"));
    Schedule longer = EveryMoment();
    longer.Entries.push_back(MakeScheduleEntry("/msg/second.msg", 9, "Flip"));
    {
        // The first file has 225 bytes, so the limit is 235. The second entry adds 127 bytes and
        // takes the new text to 352, which makes the write fail partway. The block ends the limit
        // before the files below are written.
        testing::FileSizeLimit limit(before.size() + 10);
        // Without a working limit the write would succeed and the test would prove nothing.
        ASSERT_TRUE(limit.active());
        EXPECT_NE(WriteSchFile(longer, path), FileError::None);
    }
    EXPECT_EQ(ReadFile(QStringLiteral("kept.sch")), before);

    // A folder in the way of the file stays a folder, with what it holds.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("folder.sch")));
    WriteFile(QStringLiteral("folder.sch/inside.msg"), "inside");
    EXPECT_NE(WriteSchFile(EveryMoment(), Path(QStringLiteral("folder.sch"))), FileError::None);
    EXPECT_EQ(ReadFile(QStringLiteral("folder.sch/inside.msg")), "inside");

    // The writer does not create missing folders; it reports the same error as the reader does for
    // such a path.
    EXPECT_EQ(WriteSchFile(EveryMoment(), Path(QStringLiteral("no/such/folder.sch"))),
              FileError::PathNotValid);
}

}  // namespace
}  // namespace pavrix
