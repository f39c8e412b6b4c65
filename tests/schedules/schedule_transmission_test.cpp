/*
 * Checks the way from the text of a schedule file to the frames on the wire, in three stages. The
 * parsing and formatting functions are first called with literal input, where SchText and MsgText
 * build the files. SendSchFile then runs against a scripted link that plays back a list of answers
 * and records each discard, send, wait and pause, so order and retries can be compared exactly.
 * Last, the same download runs over a loopback connection. The fixture fills the global link
 * settings and display table beforehand, and its status and notice lists keep growing until a test
 * clears them.
 */
#include "schedules/schedule_transmission.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/link_frames.h"
#include "link/link_layer.h"
#include "tests/support/await_task.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/scripted_link.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using ScriptedLink = testing::ScriptedAsyncLink;

// The defaults let a test write {path} alone when delay and effect do not matter; such an entry
// comes out as 01A after its page number.
struct Entry {
    std::string path;  // Windows-1252 bytes, as the file holds them
    int delay = 1;
    std::string feature = "Appear";
};

// Only ever lengthens: the larger of the two sizes wins, so an overlong path is kept whole and can
// be used to test the reader's limits.
std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

// A schedule file as the editor writes it: 7 lines, then 3 per entry.
std::string SchText(const std::string& week, const std::string& hour, const std::string& minute,
                    const std::string& rows, const std::string& columns,
                    const std::vector<Entry>& entries) {
    // The values are put straight after the equals sign, so a caller decides on the blank (" 2" or
    // "3") and can pass text that is empty or no number. The count is taken from the entries;
    // tests that need a wrong one change the text afterwards.
    std::string text = "*** Pavrix Schedule File ***\r\nWeek =" + week + "\r\nHour =" + hour +
                       "\r\nMin =" + minute + "\r\nRow =" + rows + "\r\nCol =" + columns +
                       "\r\nNo of Sequence = " + std::to_string(entries.size()) + "\r\n";
    for (const Entry& entry : entries) {
        text += Padded(entry.path, 100) + "\r\n" + std::to_string(entry.delay) + "\r\n" +
                Padded(entry.feature, 20) + "\r\n";
    }
    return text;
}

// A message file whose line n reads "<tag> <n>".
std::string MsgText(int rows, int columns, const std::string& tag) {
    // The line tag is built with a fixed leading zero, so rows must stay below 10.
    std::string text = "*** Pavrix Message File ***\r\nRow = " + std::to_string(rows) +
                       "\r\nCol = " + std::to_string(columns) + "\r\n";
    for (int line = 1; line <= rows; ++line) {
        text += "<L0" + std::to_string(line) + ">" + tag + " " + std::to_string(line) + "\r\n";
    }
    return text;
}

TEST(ScheduleBlockOfTest, OneLetterAToJInEitherCase) {
    // Each block spans twelve pages, so the first page is 12 times the letter's position plus 1: C
    // is 2 * 12 + 1 = 25 and J is 9 * 12 + 1 = 109, which leaves 120 as the highest page.
    const struct {
        const char* text;
        char letter;
        int firstPage;
    } blocks[] = {{"A", 'A', 1},  {"a", 'A', 1},   {"B", 'B', 13}, {"c", 'C', 25},
                  {"I", 'I', 97}, {"J", 'J', 109}, {"j", 'J', 109}};
    for (const auto& c : blocks) {
        const auto block = ScheduleBlockOf(c.text);
        ASSERT_TRUE(block) << c.text;
        EXPECT_EQ(block->letter, c.letter) << c.text;
        EXPECT_EQ(block->firstPage, c.firstPage) << c.text;
    }
    // Blanks are not trimmed here, unlike in feature names and times. The last case is a byte
    // above 127, which is negative where char is signed.
    for (const char* refused : {"K", "k", "AB", "", " A", "A ", "@", "1", "\xC4"}) {
        EXPECT_FALSE(ScheduleBlockOf(refused)) << refused;
    }
}

TEST(FeatureLetterTest, TheEnglishNamesTrimmedInAnyCase) {
    // Blanks and tabs around a name are dropped, but the inside must match: "WIPE  LEFT" with two
    // blanks and the bare "Wipe" are unknown, and unknown names fall back to A like the empty one.
    const struct {
        const char* name;
        char letter;
    } cases[] = {
        {"Appear", 'A'},     {"FLIP", 'B'},        {"open", 'C'},
        {"Wipe Right", 'D'}, {" wipe left ", 'E'}, {"Fall                ", 'F'},
        {"\tSlide", 'G'},    {"shift", 'H'},       {"Fade", 'A'},
        {"", 'A'},           {"WIPE  LEFT", 'A'},  {"Wipe", 'A'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FeatureLetter(c.name), c.letter) << c.name;
    }
}

TEST(ScheduleItemTest, PageOfThreeDigitsDelayOfAtLeastTwo) {
    // Page and delay are padded with zeros, never shortened. Page 13 for 5 seconds gives 013, 05,
    // A, while a delay of 100 takes three digits and makes the item one character longer.
    EXPECT_EQ(ScheduleItem(13, 5, 'A'), "01305A");
    EXPECT_EQ(ScheduleItem(1, 99, 'E'), "00199E");
    EXPECT_EQ(ScheduleItem(120, 10, 'H'), "12010H");
    EXPECT_EQ(ScheduleItem(7, 0, 'B'), "00700B");
    EXPECT_EQ(ScheduleItem(7, 100, 'B'), "007100B");
}

// Text that the editor's check lets through but that is no number ("", "5x")
// goes as its number: the panel reads two characters.
TEST(ScheduleTimeDigitsTest, NumbersGetTwoDigitsAndOnlyTwoStarsStay) {
    // Fractions are rounded with halves going to the even number, so 8.5 gives 08 and 9.5 gives
    // 10. Of "5x" the leading number counts, text without one counts as 0, and 123 keeps its three
    // digits.
    const struct {
        const char* text;
        const char* digits;
    } cases[] = {{"8", "08"},   {" 7 ", "07"}, {"23", "23"},  {"0", "00"},    {"**", "**"},
                 {"8.5", "08"}, {"9.5", "10"}, {"008", "08"}, {" ** ", "**"}, {"123", "123"},
                 {"", "00"},    {"5x", "05"},  {" 7 x", "07"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScheduleTimeDigits(c.text), c.digits) << c.text;
    }
}

// The week, hour and minute as the frame carries them, read from the file.
TEST(ScheduleFrameTest, WeekHourAndMinuteFromTheFile) {
    // The day in the frame is one less than the week value, and week 0 becomes a star for every
    // day. In the last row 6.4 rounds to 6 and gives day 5, 12.5 rounds to 12 and 0.6 to 01, hence
    // 51201.
    const struct {
        const char* week;
        const char* hour;
        const char* minute;
        const char* time;  // what follows the schedule tag
    } cases[] = {
        {" 0", "**", "**", "*****"},      {" 1", "8", "30", "00830"},  {" 2", "8", "30", "10830"},
        {" 7", "23", "5", "62305"},       {" 4", " 7", "**", "307**"}, {"3", "0", "0", "20000"},
        {" 6.4", "12.5", "0.6", "51201"},
    };
    const ScheduleBlock block{'D', 37};
    for (const auto& c : cases) {
        // The plan is made from text alone, so /x.msg is only a name and need not exist. Its
        // default entry on the block's first page, 37, gives the constant tail 03701A.
        const auto plan =
            ReadSchedulePlan(SchText(c.week, c.hour, c.minute, " 2", " 80", {{"/x.msg"}}));
        ASSERT_TRUE(plan) << c.week;
        // The address is hexadecimal, so display 255 appears as FF.
        EXPECT_EQ(ScheduleFrame(255, block, *plan),
                  std::string("<IDFF><TD>") + c.time + "03701A\r\n")
            << c.week << ' ' << c.hour << ' ' << c.minute;
    }
}

TEST(ScheduleFrameTest, OnlyTheFirstTwelveEntriesBecomeItems) {
    std::vector<Entry> entries;
    // Odd entries use x and even ones y, so the pages in the frame alternate between 1 and 2. The
    // delay equals the entry's number, which shows in the frame which entries were taken; the last
    // has 99 to be told apart in the plan.
    for (int k = 1; k <= 20; ++k) {
        entries.push_back({k % 2 ? "/x.msg" : "/y.msg", k == 20 ? 99 : k, "Flip"});
    }
    const auto plan = ReadSchedulePlan(SchText(" 0", "**", "**", " 2", " 80", entries));
    ASSERT_TRUE(plan);
    // Reading keeps all twenty entries; the cut to twelve happens only when the frame is built.
    EXPECT_EQ(plan->items.size(), 20u);
    EXPECT_EQ(plan->msgFiles, (std::vector<std::string>{"/x.msg", "/y.msg"}));
    EXPECT_EQ(plan->items[19].delaySeconds, 99);
    EXPECT_EQ(ScheduleFrame(1, {'A', 1}, *plan),
              "<ID01><TA>*****"
              "00101B,00202B,00103B,00204B,00105B,00206B,"
              "00107B,00208B,00109B,00210B,00111B,00212B\r\n");
}

TEST(ReadSchedulePlanTest, MessageFilesAreListedTrimmedInOrderOfFirstUse) {
    const auto plan = ReadSchedulePlan(SchText(
        " 0", "**", "**", " 2", " 80",
        {{"/b.msg", 3, "Open"}, {"/a.msg", 4, "Fall"}, {" /b.msg", 5, "Shift"}, {"/c.msg"}}));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->msgFiles, (std::vector<std::string>{"/b.msg", "/a.msg", "/c.msg"}));
    ASSERT_EQ(plan->items.size(), 4u);
    // Each item refers to its file by position in msgFiles. The third path has a leading blank, is
    // trimmed to /b.msg and so shares index 0 with the first.
    const int files[] = {0, 1, 0, 2};
    const int delays[] = {3, 4, 5, 1};
    const char features[] = {'C', 'F', 'H', 'A'};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(plan->items[k].file, files[k]) << k;
        EXPECT_EQ(plan->items[k].delaySeconds, delays[k]) << k;
        EXPECT_EQ(plan->items[k].feature, features[k]) << k;
    }
    EXPECT_EQ(plan->rows, 2);
    EXPECT_EQ(plan->columns, 80);
}

TEST(ReadSchedulePlanTest, ThirtyTwoEntriesAndTwentySixFilesAreTheMost) {
    std::vector<Entry> entries;
    // With k % 26 the first 26 entries name different files and the last six repeat files 0 to 5,
    // which reaches both limits at once.
    for (int k = 0; k < 32; ++k) {
        entries.push_back({"/m" + std::to_string(k % 26) + ".msg"});
    }
    const auto plan = ReadSchedulePlan(SchText(" 0", "**", "**", " 2", " 80", entries));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->items.size(), 32u);
    EXPECT_EQ(plan->msgFiles.size(), 26u);
    // Entry 31 was a repeat of m5, which entry 5 still names, so this change adds a 27th file
    // without altering the number of entries.
    entries[31].path = "/m26.msg";
    EXPECT_FALSE(ReadSchedulePlan(SchText(" 0", "**", "**", " 2", " 80", entries)));
}

// The downloads of a schedule over a scripted link: message files x.msg and
// y.msg for 2x80, display 1 and 16 configured tri-colour.
class SendSchFileTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // This value comes back in the recorded events as "pause 300".
        LinkSettings.DelayPeriod = 300;
        // Display 0 is needed by the loopback test below, and 16 is the first id whose hexadecimal
        // address has two significant digits.
        for (int id : {0, 1, 16}) {
            DisplayTable[std::size_t(id)] = {2, 80, 1, "127.0.0.1:1"};
        }
        WriteFile(QStringLiteral("x.msg"), MsgText(2, 80, "X"));
        WriteFile(QStringLiteral("y.msg"), MsgText(2, 80, "Y"));
    }

    std::string Msg(const char* name) const {
        return Path(QString::fromLatin1(name)).toStdString();
    }
    void WriteSch(const std::string& text, const char* name = "s.sch") {
        WriteFile(QString::fromLatin1(name), text);
    }
    // Runs one download to its end on the given link and returns the result. Status texts and
    // notices are added to the fixture's lists, so a test with several sends clears them in
    // between.
    ScheduleSendResult Send(AsyncLink& link, const char* number, int id = 1,
                            const char* name = "s.sch") {
        return testing::AwaitScripted(SendSchFile(
            link, [this](const QString& text) { m_status.push_back(text); },
            [this](const QString& text) { m_notices.push_back(text); },
            Path(QString::fromLatin1(name)), id, number));
    }

    // What the link sees of one page of MsgText(2, 80, tag): each line
    // acknowledged at once, then the pause.
    static std::vector<std::string> PageEvents(int id, const std::string& page,
                                               const std::string& tag) {
        // Two lines of three events and one pause make seven events per page. The sent address is
        // hexadecimal while the wait names the decimal id: display 16 gives "<ID10>" and "wait
        // 16".
        std::vector<std::string> events;
        for (int line = 1; line <= 2; ++line) {
            events.push_back("discard");
            events.push_back("send " + AddressPrefix(id) + "<L0" + std::to_string(line) + "><P" +
                             page + ">" + tag + " " + std::to_string(line) + " \r\n");
            events.push_back("wait " + std::to_string(id));
        }
        events.push_back("pause 300");
        return events;
    }
    static void Append(std::vector<std::string>& events, const std::vector<std::string>& more) {
        events.insert(events.end(), more.begin(), more.end());
    }
    // Used for the pauses around the schedule frame: three before it, which follow the one that
    // ends the last page, and four after its acknowledgement.
    static std::vector<std::string> Pauses(int times) {
        return std::vector<std::string>(std::size_t(times), "pause 300");
    }

    std::vector<QString> m_status;
    std::vector<QString> m_notices;
};

// One answer is used per sent frame, so a test needs two for each page and one for the schedule.
// The refusals come after all the acknowledgements.
std::deque<bool> Answers(std::size_t yes, std::size_t no = 0) {
    std::deque<bool> answers(yes, true);
    answers.insert(answers.end(), no, false);
    return answers;
}

TEST_F(SendSchFileTest, TwoFilesOfThreeEntriesGoToPages13And14ThenTheFrame) {
    // Three entries but two files: the first and third share page 13, so four page lines and one
    // schedule frame need the five answers below.
    WriteSch(SchText(
        " 2", "8", "30", " 2", " 80",
        {{Msg("x.msg"), 5, "Appear"}, {Msg("y.msg"), 10, "Flip"}, {Msg("x.msg"), 3, "Fall"}}));
    ScriptedLink link(LinkKind::Tcp, Answers(5));
    EXPECT_EQ(Send(link, "B"), ScheduleSendResult::Sent);
    std::vector<std::string> expected = PageEvents(1, "013", "X");
    Append(expected, PageEvents(1, "014", "Y"));
    Append(expected, Pauses(3));
    Append(expected, {"discard", "send <ID01><TB>1083001305A,01410B,01303F\r\n", "wait 1"});
    Append(expected, Pauses(4));
    EXPECT_EQ(link.events, expected);
    const QString x = Path(QStringLiteral("x.msg"));
    const QString y = Path(QStringLiteral("y.msg"));
    // Each file is announced once with its full path. The texts of the page lines begin with a
    // blank, those of the schedule frame do not.
    EXPECT_EQ(m_status, (std::vector<QString>{"Reading " + x, " Sending Line 1", " <--- Ack",
                                              " Sending Line 2", " <--- Ack", "Reading " + y,
                                              " Sending Line 1", " <--- Ack", " Sending Line 2",
                                              " <--- Ack", "Schedule--->", "<--- Ack"}));
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(SendSchFileTest, EveryDayEveryHourAndMinuteToDisplay16) {
    // Week 0 and the two pairs of stars together become the five stars of the frame.
    WriteSch(SchText(" 0", "**", "**", " 2", " 80", {{Msg("x.msg"), 1, "Appear"}}));
    ScriptedLink link(LinkKind::Serial, Answers(3));
    EXPECT_EQ(Send(link, "A", 16), ScheduleSendResult::Sent);
    std::vector<std::string> expected = PageEvents(16, "001", "X");
    Append(expected, Pauses(3));
    Append(expected, {"discard", "send <ID10><TA>*****00101A\r\n", "wait 16"});
    Append(expected, Pauses(4));
    EXPECT_EQ(link.events, expected);
}

TEST_F(SendSchFileTest, LowerCaseCUsesPages25OnAndTagTC) {
    // Pages follow the order of first use in the schedule, not the names, so y.msg gets page 25
    // and x.msg page 26.
    WriteSch(SchText(" 0", "**", "**", " 2", " 80",
                     {{Msg("y.msg"), 2, "Open"}, {Msg("x.msg"), 4, "wipe right"}}));
    ScriptedLink link(LinkKind::Tcp, Answers(5));
    EXPECT_EQ(Send(link, "c"), ScheduleSendResult::Sent);
    std::vector<std::string> expected = PageEvents(1, "025", "Y");
    Append(expected, PageEvents(1, "026", "X"));
    Append(expected, Pauses(3));
    Append(expected, {"discard", "send <ID01><TC>*****02502C,02604D\r\n", "wait 1"});
    Append(expected, Pauses(4));
    EXPECT_EQ(link.events, expected);
}

TEST_F(SendSchFileTest, TwentyEntriesSendTheirFilesAndTwelveItems) {
    std::vector<Entry> entries;
    // All twenty entries draw on two files, so just pages 109 and 110 are sent. The delay again
    // numbers the entries, and the frame must end with entry 12.
    for (int k = 1; k <= 20; ++k) {
        entries.push_back({Msg(k % 2 ? "x.msg" : "y.msg"), k, "Slide"});
    }
    WriteSch(SchText(" 0", "**", "**", " 2", " 80", entries));
    ScriptedLink link(LinkKind::Tcp, Answers(5));
    EXPECT_EQ(Send(link, "J"), ScheduleSendResult::Sent);
    std::vector<std::string> expected = PageEvents(1, "109", "X");
    Append(expected, PageEvents(1, "110", "Y"));
    Append(expected, Pauses(3));
    Append(expected, {"discard",
                      "send <ID01><TJ>*****10901G,11002G,10903G,11004G,10905G,11006G,"
                      "10907G,11008G,10909G,11010G,10911G,11012G\r\n",
                      "wait 1"});
    Append(expected, Pauses(4));
    EXPECT_EQ(link.events, expected);
}

TEST_F(SendSchFileTest, AWrongScheduleNumberIsRefusedBeforeTheFileIsLookedAt) {
    WriteSch(SchText(" 0", "**", "**", " 2", " 80", {{Msg("x.msg")}}));
    for (const char* number : {"K", "AB", "", " A", "A ", "0"}) {
        // The notice is the same for a file that does not exist, which shows that the number is
        // checked first.
        for (const char* file : {"s.sch", "missing.sch"}) {
            // The link would acknowledge ten frames, so anything sent by mistake would get through
            // and show up in its events.
            ScriptedLink link(LinkKind::Tcp, Answers(10));
            m_notices.clear();
            EXPECT_EQ(Send(link, number, 1, file), ScheduleSendResult::Refused) << number;
            EXPECT_EQ(m_notices, std::vector<QString>{"Please enter A-J"}) << number;
            EXPECT_TRUE(link.events.empty()) << number;
            EXPECT_TRUE(m_status.empty()) << number;
        }
    }
}

TEST_F(SendSchFileTest, AMessageFileThatDoesNotFitRefusesTheWholeSchedule) {
    WriteFile(QStringLiteral("wide.msg"), MsgText(2, 96, "W"));
    WriteFile(QStringLiteral("tall.msg"), MsgText(3, 80, "T"));
    WriteFile(QStringLiteral("other.msg"),
              "*** Pavrix Schedule File ***\r\nRow = 2\r\nCol = 80\r\n<L01>\r\n<L02>\r\n");
    WriteFile(QStringLiteral("tiny.msg"), "*** Pavrix Message File ***");
    // A directory with the name of a message file is to be reported as not found, not as one that
    // fails to open.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("folder.msg"))));
    const QString missing = Path(QStringLiteral("missing.msg"));
    // Twelve good files, then one that does not fit and would never be sent.
    std::vector<std::string> thirteen;
    // A block holds twelve pages, so the thirteenth file would get none. It is examined
    // nevertheless, and its wrong height refuses the whole schedule.
    for (int k = 1; k <= 12; ++k) {
        const QString name = QStringLiteral("p%1.msg").arg(k);
        WriteFile(name, MsgText(2, 80, "P"));
        thirteen.push_back(Path(name).toStdString());
    }
    thirteen.push_back(Msg("tall.msg"));
    // Every file is examined before the first frame goes, so a bad second file must leave the link
    // and the status list empty even though the first is good. Exactly one notice appears, for the
    // first misfit in list order: a file that is too wide is named ahead of a later one that is
    // missing.
    const struct {
        const char* what;
        std::vector<std::string> files;  // the entries, in order
        QString notice;
    } cases[] = {
        {"a missing file after a good one",
         {Msg("x.msg"), Msg("missing.msg")},
         "File not found: " + missing},
        {"an empty path", {Msg("x.msg"), ""}, QStringLiteral("File not found: ")},
        {"a folder", {Msg("folder.msg")}, "File not found: " + Path(QStringLiteral("folder.msg"))},
        {"another header",
         {Msg("other.msg")},
         "Error in opening file: " + Path(QStringLiteral("other.msg"))},
        {"29 bytes",
         {Msg("x.msg"), Msg("tiny.msg")},
         "Error in opening file: " + Path(QStringLiteral("tiny.msg"))},
        {"more columns",
         {Msg("y.msg"), Msg("wide.msg")},
         "Dimension Not Match: " + Path(QStringLiteral("wide.msg"))},
        {"more rows",
         {Msg("tall.msg")},
         "Dimension Not Match: " + Path(QStringLiteral("tall.msg"))},
        {"the first misfit in list order is named",
         {Msg("x.msg"), Msg("wide.msg"), Msg("missing.msg"), Msg("wide.msg")},
         "Dimension Not Match: " + Path(QStringLiteral("wide.msg"))},
        {"a misfit past the twelve files that are sent", thirteen,
         "Dimension Not Match: " + Path(QStringLiteral("tall.msg"))},
    };
    for (const auto& c : cases) {
        std::vector<Entry> entries;
        for (const std::string& file : c.files) {
            entries.push_back({file});
        }
        WriteSch(SchText(" 0", "**", "**", " 2", " 80", entries));
        ScriptedLink link(LinkKind::Tcp, Answers(20));
        // The lists belong to the fixture and would otherwise carry the previous case's notice
        // into this one.
        m_status.clear();
        m_notices.clear();
        EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Refused) << c.what;
        EXPECT_EQ(m_notices, std::vector<QString>{c.notice}) << c.what;
        EXPECT_TRUE(link.events.empty()) << c.what;
        EXPECT_TRUE(m_status.empty()) << c.what;
    }
}

TEST_F(SendSchFileTest, AnUnacknowledgedScheduleFrameIsSentFiveTimesAfterThePages) {
    // Week 1 gives day 0, followed by 1200. Block E starts at page 4 * 12 + 1 = 49, so the item is
    // 04907H.
    WriteSch(SchText(" 1", "12", "0", " 2", " 80", {{Msg("x.msg"), 7, "Shift"}}));
    // Both page lines are acknowledged, then all five attempts of the schedule frame are refused.
    ScriptedLink link(LinkKind::Serial, Answers(2, 5));
    EXPECT_EQ(Send(link, "E"), ScheduleSendResult::Failed);
    std::vector<std::string> expected = PageEvents(1, "049", "X");
    Append(expected, Pauses(3));
    for (int attempt = 0; attempt < 5; ++attempt) {
        Append(expected, {"discard", "send <ID01><TE>0120004907H\r\n", "wait 1"});
    }
    EXPECT_EQ(link.events, expected);  // no pause between attempts, none after them
    EXPECT_EQ(m_status.back(), QStringLiteral("Schedule--->"));
    // The status text is shown once for the frame, not once per attempt. Unlike a failed page, a
    // failed schedule frame gives no notice; the result alone tells of it.
    EXPECT_EQ(std::count(m_status.begin(), m_status.end(), QStringLiteral("Schedule--->")), 1);
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(SendSchFileTest, AScheduleFrameAnsweredOnItsThirdAttemptIsSent) {
    WriteSch(SchText(" 1", "12", "0", " 2", " 80", {{Msg("x.msg"), 7, "Shift"}}));
    // Two answers for the page, two refusals, then the acknowledgement of the third attempt.
    ScriptedLink link(LinkKind::Tcp, {true, true, false, false, true});
    EXPECT_EQ(Send(link, "E"), ScheduleSendResult::Sent);
    EXPECT_EQ(std::count(link.events.begin(), link.events.end(), "send <ID01><TE>0120004907H\r\n"),
              3);
    EXPECT_EQ(m_status.back(), QStringLiteral("<--- Ack"));
    // One pause after the page, three before the frame and four after it. The two repeats add
    // none.
    EXPECT_EQ(std::count(link.events.begin(), link.events.end(), "pause 300"), 1 + 3 + 4);
}

TEST_F(SendSchFileTest, APageThatFailsStopsTheDownload) {
    WriteSch(
        SchText(" 0", "**", "**", " 2", " 80", {{Msg("x.msg")}, {Msg("y.msg")}, {Msg("x.msg")}}));
    // Page 001 whole, then line 1 of page 002 five times unanswered.
    ScriptedLink link(LinkKind::Tcp, Answers(2, 5));
    // The third entry repeats x.msg, which is already on page 001, so y.msg is the last file to
    // send and its failure must keep the schedule frame back.
    EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Failed);
    std::vector<std::string> expected = PageEvents(1, "001", "X");
    for (int attempt = 0; attempt < 5; ++attempt) {
        Append(expected, {"discard", "send <ID01><L01><P002>Y 1 \r\n", "wait 1"});
    }
    EXPECT_EQ(link.events, expected);
    EXPECT_EQ(m_notices,
              std::vector<QString>{"Error in sending " + Path(QStringLiteral("y.msg")) + "!"});

    // A first page that fails: nothing of the second one goes.
    ScriptedLink silent(LinkKind::Tcp);
    m_notices.clear();
    EXPECT_EQ(Send(silent, "A"), ScheduleSendResult::Failed);
    EXPECT_EQ(silent.events.size(), 5u * 3);
    EXPECT_EQ(m_notices,
              std::vector<QString>{"Error in sending " + Path(QStringLiteral("x.msg")) + "!"});
}

TEST_F(SendSchFileTest, ABadScheduleFileIsRefusedWithNothingSent) {
    const std::string x = Msg("x.msg");
    const std::string good = SchText(" 0", "**", "**", " 2", " 80", {{x, 5, "Flip"}});
    // The seven header lines with a count of 0, used below as a prefix to cut from.
    const std::string head7 = SchText(" 0", "**", "**", " 2", " 80", {});
    // Exchanges the text after the equals sign of the count line and leaves the entries alone, so
    // count and content can disagree. The deduced return type is a std::string by value, so the
    // reference that replace returns is copied before the local text is gone.
    const auto withCount = [&](const std::string& count) {
        std::string text = good;
        const std::size_t at = text.find("No of Sequence =");
        const std::size_t end = text.find("\r\n", at);
        return text.replace(at, end - at, "No of Sequence =" + count);
    };
    // Ends right after the path of its single entry. The next text adds the delay line, and the
    // feature line added at the end of this test makes the file complete.
    const std::string delayMissing =
        head7.substr(0, head7.find("No of")) + "No of Sequence = 1\r\n" + Padded(x, 100) + "\r\n";
    const std::string featureMissing = delayMissing + "5\r\n";
    // The cases sit just outside the accepted ranges: a count from 1 to 32, a week from 0 to 7,
    // rows and columns above 0, no more than 64 KiB in all. Cutting at the size of head7 works for
    // count 1 because " 1" and " 0" are equally long.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"29 bytes", std::string("*** Pavrix Schedule File ***\r")},
        {"ends after the Min line", head7.substr(0, head7.find("Row ="))},
        {"ends after the count", withCount(" 1").substr(0, head7.size())},
        {"another header", "*** Pavrix Message File ***" + good.substr(good.find("\r\n"))},
        {"count 0", withCount(" 0")},
        {"count 33", withCount(" 33")},
        {"count 10^9", withCount(" 1000000000")},
        {"count 2 with one entry", withCount(" 2")},
        {"count of letters", withCount("two")},
        {"rows 0", SchText(" 0", "**", "**", " 0", " 80", {{x}})},
        {"columns 0", SchText(" 0", "**", "**", " 2", "", {{x}})},
        {"negative rows", SchText(" 0", "**", "**", "-2", " 80", {{x}})},
        {"week 8", SchText(" 8", "**", "**", " 2", " 80", {{x}})},
        {"week -1", SchText("-1", "**", "**", " 2", " 80", {{x}})},
        {"a megabyte path line",
         SchText(" 0", "**", "**", " 2", " 80", {{std::string(1 << 20, 'p')}})},
        {"more than 64 KiB", good + std::string(64 * 1024, ' ')},
        {"the delay line missing", delayMissing},
        {"the feature line missing", featureMissing},
    };
    for (const auto& c : cases) {
        WriteSch(c.text);
        ScriptedLink link(LinkKind::Tcp, Answers(10));
        m_notices.clear();
        EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Refused) << c.what;
        EXPECT_TRUE(link.events.empty()) << c.what;
        // A file that cannot be read as a schedule is refused without a notice, unlike a wrong
        // number or a message file that does not fit.
        EXPECT_TRUE(m_notices.empty()) << c.what;
        EXPECT_TRUE(m_status.empty()) << c.what;
    }
    // The same file with its last line in place is good.
    WriteSch(featureMissing + "Flip\r\n");
    ScriptedLink link(LinkKind::Tcp, Answers(3));
    EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Sent);
    // The last six events are the send, its wait and four pauses, so this index is the schedule
    // frame however many events the pages made before it.
    EXPECT_EQ(link.events[link.events.size() - 6], "send <ID01><TA>*****00105B\r\n");
}

TEST_F(SendSchFileTest, NoScheduleFileIsRefusedWithoutAMessage) {
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("folder.sch"))));
    // Calls SendSchFile itself because the fixture's Send puts every name into the program
    // directory, which would hide the empty and the blank path.
    for (const QString& path :
         {QString(), QStringLiteral("   "), Path(QStringLiteral("no.sch")),
          Path(QStringLiteral("folder.sch")), Path(QStringLiteral("nofolder/s.sch"))}) {
        ScriptedLink link(LinkKind::Serial, Answers(10));
        const auto result = testing::AwaitScripted(SendSchFile(
            link, [this](const QString& text) { m_status.push_back(text); },
            [this](const QString& text) { m_notices.push_back(text); }, path, 1, "A"));
        EXPECT_EQ(result, ScheduleSendResult::Refused) << path.toStdString();
        EXPECT_TRUE(link.events.empty()) << path.toStdString();
    }
    // The notices are not cleared inside the loop, so this one check covers all five paths.
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(SendSchFileTest, ATwentySeventhMessageFileIsRefusedWithItsMessage) {
    std::vector<Entry> entries;
    for (int k = 0; k < 27; ++k) {
        // Appending 0 to 26 slashes gives 27 different texts. The limit is what gets reported, not
        // a file that cannot be opened, so the files are counted before they are looked at.
        entries.push_back({Msg("x.msg") + std::string(std::size_t(k), '/')});
    }
    WriteSch(SchText(" 0", "**", "**", " 2", " 80", entries));
    ScriptedLink link(LinkKind::Tcp, Answers(100));
    EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Refused);
    EXPECT_EQ(m_notices, std::vector<QString>{"Cannot exceed 26 message files!"});
    EXPECT_TRUE(link.events.empty());
}

TEST_F(SendSchFileTest, PathsDifferingInCaseAreOneFileOnlyWhereTheyNameOne) {
    // Two files whose names differ only in case, which needs a file system that tells them apart;
    // otherwise the second would overwrite the first.
    WriteFile(QStringLiteral("Intro.msg"), MsgText(2, 80, "Upper"));
    WriteFile(QStringLiteral("intro.msg"), MsgText(2, 80, "Lower"));
    // A hard link gives x.msg a second name for the same file. Both names must therefore share a
    // page, although their texts differ just as those of Intro.msg and intro.msg do.
    ASSERT_EQ(::link(QFile::encodeName(Path(QStringLiteral("x.msg"))).constData(),
                     QFile::encodeName(Path(QStringLiteral("X.MSG"))).constData()),
              0);
    WriteSch(SchText(" 0", "**", "**", " 2", " 80",
                     {{Msg("Intro.msg")},
                      {Msg("intro.msg")},
                      {"  " + Msg("Intro.msg")},
                      {Msg("x.msg")},
                      {Msg("X.MSG")}}));
    // Three pages of two lines and the schedule frame take seven answers.
    ScriptedLink link(LinkKind::Tcp, Answers(7));
    EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Sent);
    std::vector<std::string> expected = PageEvents(1, "001", "Upper");
    Append(expected, PageEvents(1, "002", "Lower"));
    Append(expected, PageEvents(1, "003", "X"));
    Append(expected, Pauses(3));
    // The third entry is Intro.msg again once its blanks are trimmed, so it returns to page 1;
    // X.MSG is found to be x.msg and takes page 3 with it.
    Append(expected,
           {"discard", "send <ID01><TA>*****00101A,00201A,00101A,00301A,00301A\r\n", "wait 1"});
    Append(expected, Pauses(4));
    EXPECT_EQ(link.events, expected);
}

TEST_F(SendSchFileTest, PathsAreWindows1252) {
    const QString name = QStringLiteral("caf\u00e9.msg");
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(MsgText(2, 80, "C")));
    file.close();
    // The byte E9 is é in Windows-1252 and would not be valid UTF-8 here. The first name must be
    // found on disk under its Unicode name, so the complaint is about the second, and its notice
    // must show the accent correctly.
    WriteSch(SchText(" 0", "**", "**", " 2", " 80",
                     {{Path(QStringLiteral("caf")).toStdString() + "\xE9.msg"},
                      {Path(QStringLiteral("gon")).toStdString() + "\xE9.msg"}}));
    ScriptedLink link(LinkKind::Tcp, Answers(10));
    EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Refused);
    EXPECT_EQ(m_notices,
              std::vector<QString>{"File not found: " + Path(QStringLiteral("gon\u00e9.msg"))});
    WriteSch(SchText(" 0", "**", "**", " 2", " 80",
                     {{Path(QStringLiteral("caf")).toStdString() + "\xE9.msg"}}));
    // The same link can be used again because the refused download took none of its answers and
    // recorded no events; event 0 is therefore the discard and event 1 the first send.
    EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Sent);
    EXPECT_EQ(link.events[1], "send <ID01><L01><P001>C 1 \r\n");
}

// A file keeps its effects whichever language is on: the translated names
// first, then the English ones; a name of neither plays Appear.
TEST_F(SendSchFileTest, TheNamesOfEitherLanguageKeepTheirEffectsWhicheverIsOn) {
    // The number in List(n) is the position of the effect, so 0, 1 and 4 name the effects A, B and
    // E. Positions left out, such as that of Open, are still found by their English names.
    WriteFile(QStringLiteral("langSetting.INI"),
              "[frmDelay]\r\nListFeature.List(0)=Erscheinen\r\nListFeature.List(1)=Kippen\r\n"
              "ListFeature.List(4)=Wischen links\r\n");
    for (const bool on : {false, true}) {
        LanguageOn = on;
        // Adds the language to the failure output, which otherwise would not tell the two passes
        // apart.
        SCOPED_TRACE(on ? "second language" : "first language");
        EXPECT_EQ(FeatureLetter("Flip"), 'B');
        EXPECT_EQ(FeatureLetter(" Kippen "), 'B');
        EXPECT_EQ(FeatureLetter("wipe left"), 'E');
        EXPECT_EQ(FeatureLetter("Wischen links"), 'E');
        EXPECT_EQ(FeatureLetter("Open"), 'C');
        EXPECT_EQ(FeatureLetter("Unbekannt"), 'A');
        EXPECT_EQ(FeatureLetter(""), 'A');
    }
}

TEST_F(SendSchFileTest, WithTheSecondLanguageTheLanguageFileNamesTheFeatures) {
    // The a-umlaut is the two bytes C3 A4 in this file and the single byte E4 in the schedule
    // below. The name is found only if both are decoded before they are compared; position 5 then
    // gives F.
    WriteFile(QStringLiteral("langSetting.INI"),
              "[frmDelay]\r\nListFeature.List(0)=Erscheinen\r\nListFeature.List(1)=Kippen\r\n"
              "ListFeature.List(4)=Wischen links\r\nListFeature.List(5)=Schr\xC3\xA4g\r\n");
    LanguageOn = true;
    EXPECT_EQ(FeatureLetter("  Kippen "), 'B');
    EXPECT_EQ(FeatureLetter("Wischen links"), 'E');
    // The schedule file holds Windows-1252, this language file UTF-8.
    WriteSch(SchText(" 0", "**", "**", " 2", " 80",
                     {{Msg("x.msg"), 9, "Schr\xE4g"}, {Msg("x.msg"), 8, "Erscheinen"}}));
    // Both entries use x.msg, so two page lines and the schedule frame need three answers.
    ScriptedLink link(LinkKind::Tcp, Answers(3));
    EXPECT_EQ(Send(link, "A"), ScheduleSendResult::Sent);
    EXPECT_EQ(link.events[link.events.size() - 6], "send <ID01><TA>*****00109F,00108A\r\n");
}

TEST_F(SendSchFileTest, ThirteenFilesFillTheTwelvePagesOfTheBlockAndNoMore) {
    std::vector<Entry> entries;
    std::vector<std::string> expected;
    for (int k = 1; k <= 13; ++k) {
        const QString name = QStringLiteral("p%1.msg").arg(k);
        // Each file has its own tag, so a page filled from the wrong file would show in the
        // events.
        const std::string tag = std::string("P").append(std::to_string(k));
        WriteFile(name, MsgText(2, 80, tag));
        entries.push_back({Path(name).toStdString(), 2, "Flip"});
        // File k goes to page 108 + k, so the twelfth takes page 120, the last of block J. The
        // thirteenth passes the checks but gets neither a page nor an item, and the result is
        // still Sent.
        if (k <= 12) {
            Append(expected, PageEvents(1, std::to_string(108 + k), tag));
        }
    }
    WriteSch(SchText(" 0", "**", "**", " 2", " 80", entries));
    // Far more answers than needed, so a thirteenth page would be acknowledged and appear among
    // the events.
    ScriptedLink link(LinkKind::Tcp, Answers(100));
    EXPECT_EQ(Send(link, "J"), ScheduleSendResult::Sent);
    Append(expected, Pauses(3));
    Append(expected, {"discard",
                      "send <ID01><TJ>*****10902B,11002B,11102B,11202B,11302B,11402B,"
                      "11502B,11602B,11702B,11802B,11902B,12002B\r\n",
                      "wait 1"});
    Append(expected, Pauses(4));
    EXPECT_EQ(link.events, expected);
}

TEST_F(SendSchFileTest, TheSerialEntryPointReportsFalseAfterTheMessage) {
    WriteSch(SchText(" 0", "**", "**", " 2", " 80", {{Msg("x.msg")}}));
    // The first page line cannot be written to a closed port, so the download must end with the
    // notice for its file instead of hanging.
    QSerialPort port;  // never opened: every frame fails to go
    TransferTimer timer;
    timer.setInterval(1);
    std::vector<QString> notices;
    const SendNotice notice = [&](const QString& text) { notices.push_back(text); };
    const SendStatus status = [](const QString&) {};
    const QString path = Path(QStringLiteral("s.sch"));
    SerialLink link(&port, &timer);
    EXPECT_FALSE((AwaitBlocking(SendSchFile(link, status, notice, path, 1, "A")) ==
                  ScheduleSendResult::Sent));
    EXPECT_EQ(notices, std::vector<QString>{"Error in sending " +
                                            QString::fromStdString(Msg("x.msg")) + "!"});
    notices.clear();
    // The refusal of the number does not depend on the port, so its own notice comes here and not
    // the sending error.
    EXPECT_FALSE((AwaitBlocking(SendSchFile(link, status, notice, path, 1, "Q")) ==
                  ScheduleSendResult::Sent));
    EXPECT_EQ(notices, std::vector<QString>{"Please enter A-J"});
}

// The same download over a real loopback connection with fast ticks.
class SendSchFileOverTcpTest : public SendSchFileTest {
protected:
    void SetUp() override {
        // The base writes x.msg and y.msg and sets up the displays; the schedule written below
        // names these files.
        SendSchFileTest::SetUp();
        // Checked before connecting, because the port number is of use only once the panel
        // listens.
        ASSERT_TRUE(m_panel.listening());
        m_timer.setInterval(1);
        ASSERT_TRUE(OpenTcpLink(m_client, QStringLiteral("127.0.0.1"), m_panel.port()));
        WriteSch(SchText(" 3", "6", "45", " 2", " 80",
                         {{Msg("x.msg"), 5, "Fall"}, {Msg("y.msg"), 6, "Open"}}));
    }
    void TearDown() override {
        // Disconnects before the base class tears down what it set up.
        CloseTcpLink(m_client);
        SendSchFileTest::TearDown();
    }
    bool SendTcp(int id) {
        // A new link for each send over the fixture's socket and timer, which outlive it.
        TcpLink link(&m_client, &m_timer);
        return (AwaitBlocking(SendSchFile(
                    link, [this](const QString& text) { m_status.push_back(text); },
                    [this](const QString& text) { m_notices.push_back(text); },
                    Path(QStringLiteral("s.sch")), id, "A")) == ScheduleSendResult::Sent);
    }
    // The four page frames of a download in which each is sent once: x.msg on page 1 and y.msg on
    // page 2 of block A.
    static std::vector<std::string> PageFrames(int id) {
        const std::string prefix = AddressPrefix(id);
        return {prefix + "<L01><P001>X 1 \r\n", prefix + "<L02><P001>X 2 \r\n",
                prefix + "<L01><P002>Y 1 \r\n", prefix + "<L02><P002>Y 2 \r\n"};
    }

    // Declared before the socket, so it is destroyed after it.
    testing::LoopbackPanel m_panel;
    QTcpSocket m_client;
    TransferTimer m_timer;
};

TEST_F(SendSchFileOverTcpTest, APanelThatAnswersOnlyPagesGetsTheScheduleFrameFiveTimes) {
    // Schedule frames are the ones that contain "<T"; for them the reply is empty, while page
    // frames get the acknowledgement of display 1.
    m_panel.SetReply([](const std::string& frame) {
        return frame.find("<T") == std::string::npos ? AckFrame(1) : std::string();
    });
    EXPECT_FALSE(SendTcp(1));
    std::vector<std::string> expected = PageFrames(1);
    // Week 3 gives day 2, then 0645. Four page frames and five copies of this one make nine
    // frames.
    expected.insert(expected.end(), 5, "<ID01><TA>2064500105F,00206C\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_panel.frames().size() >= expected.size(); }, 2000));
    // The wait above ends as soon as enough frames are there; this short extra time lets a surplus
    // one arrive and fail the exact comparison.
    QTest::qWait(20);
    EXPECT_EQ(m_panel.frames(), expected);
    EXPECT_EQ(m_status.back(), QStringLiteral("Schedule--->"));
}

TEST_F(SendSchFileOverTcpTest, DisplayZeroIsNeverWaitedFor) {
    // The panel answers nothing, yet the download to display 0 must succeed with each frame sent
    // once. The status still ends with "<--- Ack", so for this display that text does not show
    // that an answer came.
    m_panel.Silence();
    EXPECT_TRUE(SendTcp(0));
    std::vector<std::string> expected = PageFrames(0);
    expected.push_back("<ID00><TA>2064500105F,00206C\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_panel.frames().size() >= expected.size(); }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(m_panel.frames(), expected);
    EXPECT_EQ(m_status.back(), QStringLiteral("<--- Ack"));
}

}  // namespace
}  // namespace pavrix
