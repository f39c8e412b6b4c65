/*
 * Checks the text of the command frames, the exchange that sends a frame until it is acknowledged,
 * and the report that tells the outcome, all without a real connection. PageDigits and ClockDigits
 * supply the digits that CommandFrame puts between the brackets; RunCommand sends such a frame and
 * words the result. A scripted link takes its answers from a list of booleans and logs its steps
 * as text, so tests compare whole event lists, order included. The pause after a failure comes
 * from the shared LinkSettings, which must be set before the exchange starts.
 */
#include "link/commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "tests/support/scripted_link.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::ProgramDirTest;
using ScriptedLink = testing::ScriptedAsyncLink;
using testing::AwaitScripted;

// Text that reads as a number is rounded and padded to three digits, with a half going to the even
// neighbour: 2.5 gives 002 and 3.5 gives 004. The sign stands outside the padding, and a longer
// number keeps its digits. Other text passes through unchanged, and blanks alone give an empty
// text.
TEST(PageDigitsTest, NumbersGetThreeDigitsAndOtherTextIsKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"5", "005"},   {"120", "120"}, {"1234", "1234"}, {" 7 ", "007"},
        {"2.5", "002"}, {"3.5", "004"}, {"-5", "-005"},   {"abc", "abc"},
        {"7a", "7a"},   {"", ""},       {"  ", ""},
    };
    for (const auto& [text, digits] : cases) {
        EXPECT_EQ(PageDigits(text), digits) << '"' << text << '"';
    }
}

// The digits are two each for year, month and day, one for the weekday, then two each for hour,
// minute and second. Friday 15 March 2024 at 14:30:05 gives 240315, 5 and 143005. Sunday counts as
// 0 and Saturday as 6.
TEST(ClockDigitsTest, CountsWeekdaysFromSunday) {
    const std::pair<QDateTime, const char*> cases[] = {
        {QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)), "2403155143005"},    // Friday
        {QDateTime(QDate(2024, 3, 17), QTime(0, 0, 0)), "2403170000000"},      // Sunday
        {QDateTime(QDate(2099, 12, 19), QTime(23, 59, 59)), "9912196235959"},  // Saturday
        {QDateTime(QDate(2000, 1, 3), QTime(9, 5, 7)), "0001031090507"},       // Monday
    };
    for (const auto& [moment, digits] : cases) {
        EXPECT_EQ(ClockDigits(moment), digits) << moment.toString().toStdString();
    }
}

// The display number is written as two upper-case hexadecimal digits, so 255 becomes FF and 16
// becomes 10. The clock frame has no display number, and an empty page leaves its place in the
// frame empty.
TEST(CommandFrameTest, BuildsEachCommandsFrame) {
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 30, 5));
    const struct {
        Command command;
        int id;
        const char* page;
        const char* frame;
    } cases[] = {
        {Command::Polling, 10, "", "<ID0A><?>\r\n"},
        {Command::DeleteAll, 255, "", "<IDFF><D*>\r\n"},
        {Command::DeletePage, 1, "7", "<ID01><D007>\r\n"},
        {Command::RunPage, 16, "120", "<ID10><RP120>\r\n"},
        {Command::RunPage, 16, "", "<ID10><RP>\r\n"},
        {Command::SetClock, 10, "", "<T2403155143005>\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandFrame(c.command, c.id, c.page, now), c.frame) << c.frame;
    }
}

// A page text with a control character would end the frame early; CR LF
// would put a frame of its own behind it. Such a text has no frame at all.
TEST(CommandFrameTest, APageTextWithAControlCharacterHasNoFrame) {
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 30, 5));
    // The text with a NUL is built with its length, since a plain literal would end at the NUL and
    // leave the harmless text "1". 7F lies above the printable ASCII range and is refused like the
    // codes below the blank.
    for (const std::string& text :
         {std::string("001\r\n<ID02><D*"), std::string("7\t"), std::string("\x7f"),
          std::string("1\0", 2), std::string("\n")}) {
        EXPECT_FALSE(CommandFrame(Command::DeletePage, 1, text, now)) << text;
        EXPECT_FALSE(CommandFrame(Command::RunPage, 1, text, now)) << text;
        EXPECT_TRUE(CommandFrame(Command::Polling, 1, text, now)) << "takes no page";
        // The link is ready to acknowledge, so the failure can come from nothing but the missing
        // frame. Not even a discard is logged, which shows that the link is left alone.
        ScriptedLink link(LinkKind::Tcp, {true});
        const CommandReport report =
            AwaitScripted(RunCommand(link, Command::RunPage, 1, text, now));
        EXPECT_FALSE(report.success);
        EXPECT_EQ(report.text, QStringLiteral("Transmission error!"));
        EXPECT_TRUE(link.events.empty()) << "nothing is sent";
    }
}

// These tests change the shared link and language settings and write a language file, so they need
// the program directory of the base fixture.
class ExchangeTest : public ProgramDirTest {};

// Each attempt drops the input that waits before its frame: an answer that
// came before the frame does not answer it.
TEST_F(ExchangeTest, TriesFiveTimesWithAPauseAfterEachFailure) {
    LinkSettings.DelayPeriod = 250;
    // A link without scripted answers lets each wait fail, so all five attempts run. The last
    // failure is followed by a pause too, which makes 5 x 4 = 20 events.
    ScriptedLink silent(LinkKind::Tcp);
    EXPECT_FALSE(AwaitScripted(ExchangeFrame(silent, 3, "F")));
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        expected.insert(expected.end(), {"discard", "send F", "wait 3", "pause 250"});
    }
    EXPECT_EQ(silent.events, expected);

    // Success ends the exchange without a further pause: two failed attempts of four events and a
    // last one of three.
    ScriptedLink third(LinkKind::Serial, {false, false, true});
    EXPECT_TRUE(AwaitScripted(ExchangeFrame(third, 3, "F")));
    EXPECT_EQ(third.events, (std::vector<std::string>{"discard", "send F", "wait 3", "pause 250",
                                                      "discard", "send F", "wait 3", "pause 250",
                                                      "discard", "send F", "wait 3"}));
}

TEST_F(ExchangeTest, AFrameThatCannotBeWrittenIsAFailedAttempt) {
    // The final false makes writing fail. The scripted acknowledgements stay unused, because an
    // attempt whose frame was not written goes straight to its failure without a wait.
    ScriptedLink gone(LinkKind::Tcp, {true, true, true, true, true}, false);
    EXPECT_FALSE(AwaitScripted(ExchangeFrame(gone, 3, "F")));
    EXPECT_EQ(std::count(gone.events.begin(), gone.events.end(), "send F"), 5);
    EXPECT_EQ(std::count(gone.events.begin(), gone.events.end(), "wait 3"), 0);
}

// The pause between a frame and its wait; a frame that could not be written
// is not waited for, so it is not paused for either.
TEST_F(ExchangeTest, APauseBeforeTheWaitFollowsEachWrittenFrame) {
    LinkSettings.DelayPeriod = 250;
    ScriptedLink second(LinkKind::Serial, {false, true});
    // The last argument sets the pauses. Its first member switches the pause after a failure, here
    // off, so no "pause 250" stands between the two attempts; its last member is the pause of 300
    // before a wait.
    EXPECT_TRUE(AwaitScripted(ExchangeFrame(second, 3, "F", kFrameAttempts, {false, {}, 300})));
    EXPECT_EQ(second.events,
              (std::vector<std::string>{"discard", "send F", "pause 300", "wait 3", "discard",
                                        "send F", "pause 300", "wait 3"}));

    ScriptedLink gone(LinkKind::Serial, {true, true}, false);
    // With the pause after a failure switched on and two attempts allowed, the log shows "pause
    // 250" twice and no "pause 300", since neither frame was written.
    EXPECT_FALSE(AwaitScripted(ExchangeFrame(gone, 3, "F", 2, {true, {}, 300})));
    EXPECT_EQ(gone.events, (std::vector<std::string>{"discard", "send F", "pause 250", "discard",
                                                     "send F", "pause 250"}));
}

TEST_F(ExchangeTest, ReportsTellTheOutcomeOfEachCommand) {
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 30, 5));
    const struct {
        Command command;
        bool acknowledged;
        const char* text;
        const char* title;
        PromptIcon icon;
    } cases[] = {
        {Command::Polling, true, "Command is sent successfully!", "Command",
         PromptIcon::Information},
        {Command::Polling, false, "Polling error!", "Command", PromptIcon::Warning},
        {Command::DeleteAll, true, "All pages are deleted!", "Command", PromptIcon::Information},
        {Command::DeleteAll, false, "Transmission error!", "Command", PromptIcon::Warning},
        {Command::DeletePage, true, "Page 7 is deleted.", "Command", PromptIcon::Information},
        {Command::DeletePage, false, "Transmission error!", "Command", PromptIcon::Warning},
        {Command::RunPage, true, "Page 7 is running.", "Run page", PromptIcon::Information},
        {Command::RunPage, false, "Transmission error!", "Command", PromptIcon::Warning},
    };
    for (const auto& c : cases) {
        // Five equal answers cover the five attempts a failing command makes; an acknowledged one
        // uses the first and stops. Of the eight outcomes, a page that runs is the one with a
        // title of its own.
        ScriptedLink link(LinkKind::Tcp, std::deque<bool>(5, c.acknowledged));
        const CommandReport report = AwaitScripted(RunCommand(link, c.command, 1, "7", now));
        EXPECT_TRUE(report.shown);
        EXPECT_EQ(report.success, c.acknowledged) << c.text;
        EXPECT_EQ(report.text.toStdString(), c.text);
        EXPECT_EQ(report.title.toStdString(), c.title) << c.text;
        EXPECT_EQ(report.icon, c.icon) << c.text;
    }
}

TEST_F(ExchangeTest, SetClockWaitsOnlyOnTheSerialLink) {
    const QDateTime now(QDate(2024, 3, 17), QTime(8, 0, 0));
    // The one answer is a refusal, yet the clock is reported as done and the frame is not
    // repeated: over the serial line the wait is a single one and its result does not count.
    ScriptedLink serial(LinkKind::Serial, {false});
    const CommandReport done = AwaitScripted(RunCommand(serial, Command::SetClock, 4, "", now));
    EXPECT_EQ(serial.events,
              (std::vector<std::string>{"discard", "send <T2403170080000>\r\n", "wait 4"}));
    EXPECT_EQ(done.text.toStdString(), "Set clock is done!") << "whatever the answer";

    // Over TCP the clock command ends once its frame is sent. The different wording of the message
    // lets a reader tell the two paths apart.
    ScriptedLink tcp(LinkKind::Tcp);
    EXPECT_EQ(AwaitScripted(RunCommand(tcp, Command::SetClock, 4, "", now)).text.toStdString(),
              "Set Clock Finished!");
    EXPECT_EQ(tcp.events, (std::vector<std::string>{"discard", "send <T2403170080000>\r\n"}));

    // Without a link there is nothing to tell the user, so the report is marked as not shown and
    // no event is logged.
    ScriptedLink none(LinkKind::None);
    EXPECT_FALSE(AwaitScripted(RunCommand(none, Command::SetClock, 4, "", now)).shown);
    EXPECT_TRUE(none.events.empty());
}

TEST_F(ExchangeTest, MessagesComeFromTheLanguageFileButThePageAsTyped) {
    // The file is read as single bytes, where F6 stands for the o with two dots that the report
    // must contain.
    WriteFile(QStringLiteral("langSetting.INI"),
              "[Message]\r\nmsgPage=Seite\r\nmsgDPOK=ist gel\xf6scht.\r\n");
    LanguageOn = true;
    ScriptedLink link(LinkKind::Tcp, {true});
    const CommandReport report =
        AwaitScripted(RunCommand(link, Command::DeletePage, 1, " 7", QDateTime::currentDateTime()));
    // The message keeps the page as typed, with its leading blank, so two blanks follow "Seite".
    // The frame takes the digits made from it, 007.
    EXPECT_EQ(report.text, QStringLiteral("Seite  7 ist gel\u00f6scht."));
    // Event 0 is the discard, so the frame is event 1.
    EXPECT_EQ(link.events.at(1), "send <ID01><D007>\r\n");
}

}  // namespace
}  // namespace pavrix
