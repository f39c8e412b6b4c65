/*
 * Checks how a scrolling download builds its frame, reads a row number and runs its attempts, with
 * no real port involved. The frame and row tests run tables of input through one function each.
 * The download tests fill the shared display table and link settings, write a file, and give
 * SendSrlFile a scripted link that holds the coming acknowledgements and records its discards,
 * sends, pauses and waits as text. Comparing those events fixes both the content of the frame and
 * the order of the steps, while status texts gather in the fixture.
 */
#include "scrolling/shift_transmission.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/settings.h"
#include "scrolling/shift_file.h"
#include "tests/support/scripted_link.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using ScriptedLink = testing::ScriptedAsyncLink;

std::string SrlFile(const std::string& content) {
    return std::string(kSrlFileHeader) + "\r\n" + content + "\r\n";
}

// The id is two upper-case hex digits, so 26 gives 1A, and the row is plain decimal with its sign
// and no padding. For a mono display the colour tags go first and outer blanks are trimmed after,
// so blanks that stood behind a tag go too. In <Cb<C>>c the first < starts no tag, as its fourth
// character is not >, but <C>> is one, which leaves <Cbc.
TEST(ScrollFrameTest, AddressRowAndTheContentAsTheDisplayTakesIt) {
    const struct {
        int id;
        std::int16_t row;
        const char* content;
        bool mono;
        const char* frame;
    } cases[] = {
        {5, 2, "<SA><CA>HELLO", false, "<ID05><L2><SA><CA>HELLO\r\n"},
        {0, 1, "x", false, "<ID00><L1>x\r\n"},
        {15, 1, "x", false, "<ID0F><L1>x\r\n"},
        {16, 1, "x", false, "<ID10><L1>x\r\n"},
        {26, 12, "x", false, "<ID1A><L12>x\r\n"},
        {255, 1, "x", false, "<IDFF><L1>x\r\n"},
        {5, 0, "x", false, "<ID05><L0>x\r\n"},
        {5, -3, "x", false, "<ID05><L-3>x\r\n"},
        {5, -32768, "x", false, "<ID05><L-32768>x\r\n"},
        {5, 32767, "x", false, "<ID05><L32767>x\r\n"},
        {5, 2, "", false, "<ID05><L2>\r\n"},
        {5, 2, "", true, "<ID05><L2>\r\n"},
        // Tri-colour: as stored, blanks included; mono: no colour tags, no blanks around.
        {5, 2, " <SA><CA> HI <CB>X  ", false, "<ID05><L2> <SA><CA> HI <CB>X  \r\n"},
        {5, 2, " <SA><CA> HI <CB>X  ", true, "<ID05><L2><SA> HI X\r\n"},
        {5, 2, "<SE><CP>a<Cb<C>>c", true, "<ID05><L2><SE>a<Cbc\r\n"},
        {5, 2, "\t<CA> \t", true, "<ID05><L2>\r\n"},
        {5, 2, "<CA> x<CB> ", true, "<ID05><L2>x\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollFrame(c.id, c.row, c.content, c.mono), c.frame) << c.frame;
    }
}

// As the line field of the send dialog reads its text: a whole number from 0,
// and no other text (a negative, fractional or lettered row names no row).
TEST(ShiftRowNumberTest, AWholeNumberFromZeroThatFitsSixteenBits) {
    const struct {
        const char* text;
        int row;
    } rows[] = {
        {"1", 1},   {" 2", 2},        {"2 \t", 2},          {"0", 0}, {"-0", 0}, {"+3", 3},
        {"007", 7}, {"32767", 32767}, {"\t032767 ", 32767},
    };
    for (const auto& c : rows) {
        const auto row = ShiftRowNumber(c.text);
        ASSERT_TRUE(row) << c.text;
        EXPECT_EQ(*row, c.row) << c.text;
    }
    // Refusal is an empty result, not row 0, which is itself accepted. Blanks may stand around the
    // number but not inside it, and 32768 is the first value too large for 16 signed bits.
    for (const char* refused :
         {"abc", "", " ", "-", "+", "-5", "-1", "-32768", "12x", "1 2", "2.5", "2.0", "-0.4", ".5",
          "32768", "40000", "-40000", "99999999999999999999"}) {
        EXPECT_FALSE(ShiftRowNumber(refused)) << refused;
    }
}

// The download of a.srl over a scripted link; displays 0, 15, 16 and 255 tri-colour,
// 7 mono.
class SendSrlFileTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // 250 differs from the pause of 300 that follows a send, so the two can be told apart in
        // the events.
        LinkSettings.DelayPeriod = 250;
        for (int id : {0, 15, 16, 255}) {
            DisplayTable[std::size_t(id)] = {2, 80, 1, ""};
        }
        DisplayTable[7] = {1, 96, 0, ""};
        WriteFile(QStringLiteral("a.srl"), SrlFile(" <SA><CA>HI <CB>X "));
    }

    bool Send(ScriptedLink& link, int id, std::int16_t row = 1,
              const QString& file = QStringLiteral("a.srl")) {
        return testing::AwaitScripted(SendSrlFile(
            link, [this](const QString& text) { m_status.push_back(text); }, Path(file), id, row));
    }

    std::vector<QString> m_status;
};

// The discard has to come before the send, since afterwards it could drop the answer itself. The
// last pause is DelayPeriod and comes only after an acknowledgement.
TEST_F(SendSrlFileTest, OneFrameAPauseTheWaitAndTheDelayPeriodAfterTheAck) {
    const struct {
        int id;
        std::int16_t row;
        const char* frame;
    } cases[] = {
        {16, 1, "<ID10><L1> <SA><CA>HI <CB>X \r\n"},
        {15, 0, "<ID0F><L0> <SA><CA>HI <CB>X \r\n"},
        {255, -2, "<IDFF><L-2> <SA><CA>HI <CB>X \r\n"},
        {0, 2, "<ID00><L2> <SA><CA>HI <CB>X \r\n"},
        {7, 3, "<ID07><L3><SA>HI X\r\n"},
    };
    for (const auto& c : cases) {
        ScriptedLink link(LinkKind::Serial, {true});
        // The fixture's list would otherwise still hold the texts of the previous case.
        m_status.clear();
        EXPECT_TRUE(Send(link, c.id, c.row)) << c.frame;
        EXPECT_EQ(link.events,
                  (std::vector<std::string>{"discard", std::string("send ") + c.frame, "pause 300",
                                            "wait " + std::to_string(c.id), "pause 250"}));
        EXPECT_EQ(m_status, (std::vector<QString>{"Sending --->", "<--- Ack"})) << c.frame;
    }
}

TEST_F(SendSrlFileTest, FiveAttemptsWithoutPausesBetweenThem) {
    const std::vector<std::string> attempt = {"discard", "send <ID10><L1> <SA><CA>HI <CB>X \r\n",
                                              "pause 300", "wait 16"};
    // No answers are scripted, so each wait ends without an acknowledgement.
    ScriptedLink silent(LinkKind::Serial);
    EXPECT_FALSE(Send(silent, 16));
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        expected.insert(expected.end(), attempt.begin(), attempt.end());
    }
    EXPECT_EQ(silent.events, expected);
    EXPECT_EQ(m_status, std::vector<QString>{"Sending --->"});

    ScriptedLink fifth(LinkKind::Serial, {false, false, false, false, true});
    EXPECT_TRUE(Send(fifth, 16));
    // The twenty events of five attempts are the same as before; the acknowledgement adds only the
    // delay period.
    expected.push_back("pause 250");
    EXPECT_EQ(fifth.events, expected);
}

TEST_F(SendSrlFileTest, AFrameThatCannotBeWrittenIsAFailedAttempt) {
    // Five acknowledgements are ready but writing fails, so only the failed send can make the
    // result false. Each attempt still records its send and skips the wait.
    ScriptedLink gone(LinkKind::Serial, std::deque<bool>(5, true), false);
    EXPECT_FALSE(Send(gone, 16));
    EXPECT_EQ(
        std::count(gone.events.begin(), gone.events.end(), "send <ID10><L1> <SA><CA>HI <CB>X \r\n"),
        5);
    EXPECT_EQ(std::count(gone.events.begin(), gone.events.end(), "wait 16"), 0);
}

// However long the line, and whatever the display's width, it goes in one frame.
TEST_F(SendSrlFileTest, TheContentLineGoesWholeInOneFrame) {
    const std::string content = "<SA><CA>" + std::string(kMaxShiftChars, 'w');
    const struct {
        const char* file;
        std::string bytes;
        std::string content;
    } cases[] = {
        {"long.srl", SrlFile(content), content},
        {"empty.srl", SrlFile(""), ""},
        {"lf.srl", std::string(kSrlFileHeader) + "\nlf only\nnext\r\n", "lf only"},
        {"last.srl", "  " + std::string(kSrlFileHeader) + " \r\nno line end", "no line end"},
    };
    for (const auto& c : cases) {
        WriteFile(QString::fromLatin1(c.file), c.bytes);
        ScriptedLink link(LinkKind::Serial, {true});
        EXPECT_TRUE(Send(link, 16, 1, QString::fromLatin1(c.file))) << c.file;
        ASSERT_FALSE(link.events.empty());
        // Event 0 is the discard, so the frame is event 1.
        EXPECT_EQ(link.events.at(1), "send <ID10><L1>" + c.content + "\r\n") << c.file;
    }
}

TEST_F(SendSrlFileTest, AFileItRefusesSendsNothing) {
    // The cap covers both lines with their ends, and 4 is the two CR LF pairs, so fits + 1 in
    // over.srl is one byte beyond it.
    const std::size_t fits = kMaxSrlFileBytes - kSrlFileHeader.size() - 4;
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"short.srl", std::string(kSrlFileHeader).substr(0, 29)},
        {"header.srl", "*** Pavrix Message File ***\r\nRow = 1\r\nCol = 80\r\n<L01>x\r\n"},
        {"alone.srl", std::string(kSrlFileHeader) + "\r\n"},
        {"bare.srl", std::string(kSrlFileHeader)},
        {"over.srl", SrlFile(std::string(fits + 1, 'x'))},
        {"huge.srl", SrlFile(std::string(10 << 20, 'x'))},
        {"binary.srl", std::string(4096, '\xC3')},
        // A hand-made line whose bare CR (or any control character) would split the frame.
        {"cr.srl", SrlFile("<SA><CA>HI\r<ID02><D*")},
        {"tab.srl", SrlFile("<SA><CA>HI\tX")},
    };
    for (const auto& c : cases) {
        WriteFile(QString::fromLatin1(c.file), c.bytes);
        // An acknowledgement is ready, so a frame that did go out would turn the result true.
        ScriptedLink link(LinkKind::Serial, {true});
        EXPECT_FALSE(Send(link, 16, 1, QString::fromLatin1(c.file))) << c.file;
        EXPECT_TRUE(link.events.empty()) << c.file;
    }
    ScriptedLink link(LinkKind::Serial, {true});
    EXPECT_FALSE(Send(link, 16, 1, QStringLiteral("none.srl")));
    EXPECT_FALSE(Send(link, 16, 1, QString()));
    // The file is a good one here, so the refusal comes from the id: -1 and 256 lie just outside
    // the range 0 to 255 that two hex digits hold.
    EXPECT_FALSE(Send(link, -1));
    EXPECT_FALSE(Send(link, 256));
    EXPECT_TRUE(link.events.empty());
    // Nothing clears the list in this test, so none of the refusals got as far as the first status
    // text.
    EXPECT_TRUE(m_status.empty());
}

}  // namespace
}  // namespace pavrix
