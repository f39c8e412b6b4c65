/*
 * Checks how a stored message page turns into panel frames and how those frames are sent. The
 * first tests take the text steps alone: colour tags removed, date, time and graphic fields
 * replaced, a frame put together. The SendMsgFile tests then write a message file, enter a display
 * in the shared table and run the whole download on a scripted link, whose event list shows the
 * exact order of discards, sends, waits and pauses. The last fixture repeats the download over a
 * loopback socket. File, display and requested size have to agree, or no frame leaves.
 */
#include "pages/page_transmission.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "core/settings.h"
#include "link/link_layer.h"
#include "tests/support/await_task.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/scripted_link.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using ScriptedLink = testing::ScriptedAsyncLink;
using testing::AwaitScripted;

// The header line that a message file must start with. With its CR LF it is 29 bytes long, which
// is the whole of "tiny.msg" further down.
const std::string kHead = "*** Pavrix Message File ***\r\n";

// A colour tag is "<C", exactly one character and ">". "<C>" has no letter and "<CAB>" has two, so
// both stay. The text is gone through once: taking "<CA>" out of "<C<CA>A>" leaves a new "<CA>"
// that is not looked at again.
TEST(StripColorTagsTest, RemovesWholeColourTagsOnly) {
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"", ""},
        {"<SA><CA>HI", "<SA>HI"},
        {"<CA>", ""},
        {"<C>", "<C>"},
        {"ab", "ab"},
        {"<C<CA>A>", "<CA>"},  // a tag formed by a removal stays
        {"<CAB>x<CB>", "<CAB>x"},
        {"HI<CA", "HI<CA"},
        {"<CA><CB><CC>x<CD>", "x"},
        {"x<C", "x<C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripColorTags(c.text), c.stripped) << c.text;
    }
}

// A field counts only in one unbroken piece, so a tag inside "HH:MM" or a missing last "Y" leaves
// the text alone. In "~~A" the first "~" takes the second as its letter, giving "<G~>A"; the
// search goes on at that inner "~", which takes the ">" and gives "<G<G>>A". A "~" at the very end
// has no letter and becomes "<G>".
TEST(ReplacePageFieldsTest, FieldsBecomePanelTagsOnlyWhenWhole) {
    const struct {
        const char* record;
        const char* replaced;
    } cases[] = {
        {"<L01>DD MMM YYYY and DD MMM YYYY", "<L01><DD> and <DD>"},
        {"<L01>HH:MM", "<L01><DT>"},
        {"<L01>HH<CB>:MM", "<L01>HH<CB>:MM"},
        {"<L01>DD MMM YYYYHH:MM~B", "<L01><DD><DT><GB>"},
        {"<L01>~", "<L01><G>"},
        {"<L01>DD MMM YYY", "<L01>DD MMM YYY"},
        // Date, time, then graphic: the "~" takes the first character of a
        // field tag as its letter.
        {"<L01>~DD MMM YYYY", "<L01><G<>DD>"},
        {"<L01>~HH:MM", "<L01><G<>DT>"},
        // Each search goes on from the character after the hit, inside what
        // the replacement put there.
        {"<L01>~~A", "<L01><G<G>>A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplacePageFields(c.record), c.replaced) << c.record;
    }
}

// Date, then time, then graphic fields; after a graphic field the search goes
// on from its letter, which may itself be a "~".
TEST(ReplacePageFieldsTest, FieldsInTheirOrderAndGraphicsFromTheNextCharacter) {
    // A match may start inside a run of equal letters: in "DDD MMM YYYY" the first D is left over
    // and the date begins at the second.
    const struct {
        const char* record;
        const char* replaced;
    } cases[] = {
        {"~DD MMM YYYY", "<G<>DD>"},
        {"~HH:MM", "<G<>DT>"},
        {"~~~A~", "<G<G>><GA><G>"},
        {"~~", "<G<G>>"},
        {"DD MMM YYYYDD MMM YYYYHH:MMHH:MM", "<DD><DD><DT><DT>"},
        {"DDD MMM YYYY HHH:MM", "D<DD> H<DT>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplacePageFields(c.record), c.replaced) << c.record;
    }
    // Each pair of characters becomes four, so 200000 characters grow to 400000 and every later
    // field moves. The search position has to follow that growth, or fields would be skipped or
    // replaced twice.
    std::string line;
    for (int i = 0; i < 100000; ++i) {
        line += "~A";
    }
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        expected += "<GA>";
    }
    EXPECT_EQ(ReplacePageFields(line), expected);
}

// The id is written as two upper-case hexadecimal digits, 26 as "1A". The page tag goes in between
// the record's line tag and its content, and one blank and CR LF close the frame. For a mono
// display "<L04><CA> x<CB> " first loses its colour tags, leaving " x ", then the outer blanks,
// leaving "x", and then gets the closing blank.
TEST(PageLineFrameTest, FramesOfTriAndMonoDisplays) {
    const struct {
        int id;
        const char* record;
        bool mono;
        std::string frame;
    } cases[] = {
        {1, "<L01><SA><CA>HI", false, "<ID01><L01><P001><SA><CA>HI \r\n"},
        {1, "<L01><SA><CA>HI", true, "<ID01><L01><P001><SA>HI \r\n"},
        {1, "<L02><SA><CB>DD MMM YYYY ~A", false, "<ID01><L02><P001><SA><CB><DD> <GA> \r\n"},
        {26, "<L03>", false, "<ID1A><L03><P001> \r\n"},
        {26, "<L03>", true, "<ID1A><L03><P001> \r\n"},
        // Blanks around the content go for mono only.
        {255, "<L04> <CC>x ", false, "<IDFF><L04><P001> <CC>x  \r\n"},
        {255, "<L04> <CC>x ", true, "<IDFF><L04><P001>x \r\n"},
        // Colour tags go before the blanks: the blank after a leading tag goes too.
        {255, "<L04><CA> x<CB> ", true, "<IDFF><L04><P001>x \r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageLineFrame(c.id, c.record, "001", c.mono), c.frame) << c.record;
    }
    // The page name is copied into its tag as it stands; it need not be a number.
    EXPECT_EQ(PageLineFrame(1, "<L12>x", "abc", false), "<ID01><L12><Pabc>x \r\n");
    // The reader takes a one-digit tag for its line; the panel reads two digits.
    EXPECT_EQ(PageLineFrame(1, "<L1><SA><CA>HI", "001", false), "<ID01><L01><P001><SA><CA>HI \r\n");
    EXPECT_EQ(PageLineFrame(1, "<L2>", "001", true), "<ID01><L02><P001> \r\n");
}

// A message file in the program folder and a display configured for it.
class SendMsgFileTest : public testing::ProgramDirTest {
protected:
    // The delay of 300 returns as "pause 300" in the link's events. Display 1 and "page.msg" agree
    // on 2 rows and 80 columns, the basis from which the tests depart.
    void SetUp() override {
        ProgramDirTest::SetUp();
        LinkSettings.DelayPeriod = 300;
        Configure(1, 2, 80, 1);
        WriteMsg("page.msg", "Row = 2\r\nCol = 80\r\n<L01><SA><CA>HI\r\n<L02>\r\n");
    }
    // The id is used directly as the table index, and colour type 0 makes the display mono. The
    // address leads nowhere, because these tests hand SendMsgFile a link that is ready for use.
    void Configure(int id, std::int16_t rows, std::int16_t columns, std::int16_t colorType) {
        DisplayTable[std::size_t(id)] = {rows, columns, colorType, "127.0.0.1:1"};
    }
    void WriteMsg(const char* name, const std::string& afterHeader) {
        WriteFile(QString::fromLatin1(name), kHead + afterHeader);
    }
    // Runs the download to its end before returning, so the local frame store lives long enough
    // when the caller passes none. Status texts pile up in m_status until a test clears them.
    bool Send(AsyncLink& link, int id, std::int16_t rows, std::int16_t columns,
              const char* name = "page.msg", PageFrameStore* store = nullptr) {
        PageFrameStore own;
        return AwaitScripted(SendMsgFile(
            link, [this](const QString& text) { m_status.push_back(text); },
            Path(QString::fromLatin1(name)), id, "001", rows, columns, store ? *store : own));
    }

    std::vector<QString> m_status;
};

TEST_F(SendMsgFileTest, SendsOneAcknowledgedFramePerLineThenPauses) {
    ScriptedLink link(LinkKind::Tcp, {true, true});
    ASSERT_TRUE(Send(link, 1, 2, 80));
    // Old input is discarded before each frame, so a late answer cannot pass for the answer to the
    // next line. The pause comes once, after the last line.
    EXPECT_EQ(link.events, (std::vector<std::string>{
                               "discard", "send <ID01><L01><P001><SA><CA>HI \r\n", "wait 1",
                               "discard", "send <ID01><L02><P001> \r\n", "wait 1", "pause 300"}));
    const QString path = Path(QStringLiteral("page.msg"));
    EXPECT_EQ(m_status, (std::vector<QString>{"Reading " + path, " Sending Line 1", " <--- Ack",
                                              " Sending Line 2", " <--- Ack"}));
}

TEST_F(SendMsgFileTest, AMonoDisplayGetsNoColourTags) {
    Configure(2, 2, 80, 0);
    ScriptedLink link(LinkKind::Serial, {true, true});
    ASSERT_TRUE(Send(link, 2, 2, 80));
    EXPECT_EQ(link.events[1], "send <ID02><L01><P001><SA>HI \r\n");
}

TEST_F(SendMsgFileTest, NothingIsSentForAFileThatDoesNotFit) {
    // Displays 3 to 6 get the same size that their files state, so those cases are refused for the
    // size itself and not for a mismatch.
    Configure(3, 4, 4, 1);
    Configure(4, 0, 80, 1);
    Configure(5, 13, 80, 1);
    Configure(6, -3, 80, 1);
    WriteMsg("col4.msg", "Row = 4\r\nCol = 4\r\n<L01>\r\n<L02>\r\n<L03>\r\n<L04>\r\n");
    WriteMsg("row0.msg", "Row = 0\r\nCol = 80\r\n");
    WriteMsg("negative.msg", "Row = -3\r\nCol = 80\r\n<L01>A\r\n");
    WriteMsg("row13.msg", "Row = 13\r\nCol = 80\r\n" + std::string(13 * 7, '\n'));
    WriteMsg("short.msg", "Row = 3\r\nCol = 80\r\n<L01>A\r\n<L02>B\r\n");
    // A hand-made record with a bare CR would split its frame; a tab is a control too.
    WriteMsg("cr.msg", "Row = 2\r\nCol = 80\r\n<L01>A\r<ID02><D*\r\n<L02>B\r\n");
    WriteMsg("tab.msg", "Row = 2\r\nCol = 80\r\n<L01>A\r\n<L02>\tB\r\n");
    WriteFile(QStringLiteral("tiny.msg"), kHead);
    WriteFile(QStringLiteral("other.msg"),
              "*** Pavrix Schedule File ***\r\nRow = 2\r\nCol = 80\r\n<L01>\r\n<L02>\r\n");
    const struct {
        const char* what;
        const char* file;
        int id;
        // The size handed to SendMsgFile, apart from the table entry. In the first two cases
        // display 1 is still 2x80 in the table while the caller asks for 3x80 or 2x96.
        std::int16_t rows;
        std::int16_t columns;
    } cases[] = {
        {"3x80 display", "page.msg", 1, 3, 80},
        {"2x96 display", "page.msg", 1, 2, 96},
        {"Col 4 on a 4-column display", "col4.msg", 3, 4, 4},
        {"Row 0", "row0.msg", 4, 0, 80},
        {"Row -3 on a display of -3 rows", "negative.msg", 6, -3, 80},
        {"13 rows", "row13.msg", 5, 13, 80},
        {"fewer records than rows", "short.msg", 1, 3, 80},
        {"a CR inside a record", "cr.msg", 1, 2, 80},
        {"a tab in the last record", "tab.msg", 1, 2, 80},
        {"29 bytes", "tiny.msg", 1, 2, 80},
        {"another header", "other.msg", 1, 2, 80},
        {"no such file", "missing.msg", 1, 2, 80},
        {"display ID out of range", "page.msg", 256, 2, 80},
    };
    // A refusal must come before the link is touched at all, even by a discard. The single
    // "Reading" status shows that the file is announced first, also when it is missing or the id
    // is 256.
    for (const auto& c : cases) {
        ScriptedLink link(LinkKind::Tcp, {true, true, true, true});
        m_status.clear();
        EXPECT_FALSE(Send(link, c.id, c.rows, c.columns, c.file)) << c.what;
        EXPECT_TRUE(link.events.empty()) << c.what;
        ASSERT_EQ(m_status.size(), 1u) << c.what;
        EXPECT_TRUE(m_status[0].startsWith(QStringLiteral("Reading "))) << c.what;
    }
}

TEST_F(SendMsgFileTest, ASilentPanelGetsFiveImmediateAttemptsOfLineOne) {
    ScriptedLink link(LinkKind::Serial);
    EXPECT_FALSE(Send(link, 1, 2, 80));
    std::vector<std::string> expected;
    for (int attempt = 0; attempt < 5; ++attempt) {
        expected.push_back("discard");
        expected.push_back("send <ID01><L01><P001><SA><CA>HI \r\n");
        expected.push_back("wait 1");
    }
    EXPECT_EQ(link.events, expected);  // no pause between attempts, none after the page
    EXPECT_EQ(m_status.back(), QStringLiteral(" Sending Line 1"));
    EXPECT_EQ(std::count(m_status.begin(), m_status.end(), QStringLiteral(" Sending Line 1")), 5);
}

TEST_F(SendMsgFileTest, AFrameThatCannotBeWrittenIsAFailedAttempt) {
    // The last argument makes each send fail. An unwritten frame has no answer to wait for, so the
    // wait is skipped, yet the attempt still counts towards the five.
    ScriptedLink link(LinkKind::Tcp, {true, true}, false);
    EXPECT_FALSE(Send(link, 1, 2, 80));
    EXPECT_EQ(
        std::count(link.events.begin(), link.events.end(), "send <ID01><L01><P001><SA><CA>HI \r\n"),
        5);
    EXPECT_EQ(std::count(link.events.begin(), link.events.end(), "wait 1"), 0);
}

TEST_F(SendMsgFileTest, ALineThatFailsStopsThePage) {
    WriteMsg("three.msg", "Row = 3\r\nCol = 80\r\n<L01>a\r\n<L02>b\r\n<L03>c\r\n");
    Configure(1, 3, 80, 1);
    ScriptedLink link(LinkKind::Tcp, {true, false, false, false, true, true});
    EXPECT_TRUE(Send(link, 1, 3, 80, "three.msg")) << "line 2 on its fourth attempt";
    ScriptedLink failing(LinkKind::Tcp, {true, false, false, false, false, false, true});
    EXPECT_FALSE(Send(failing, 1, 3, 80, "three.msg"));
    for (const std::string& event : failing.events) {
        EXPECT_EQ(event.find("<L03>"), std::string::npos);
        EXPECT_EQ(event.find("pause"), std::string::npos);
    }
}

// Notes the frame store when the first frame leaves.
class StoreWatchingLink : public ScriptedLink {
public:
    StoreWatchingLink() : ScriptedLink(LinkKind::Tcp, {true, true, true}) {}
    // Copies the store before passing the frame on. The test gives SendMsgFile this same store, so
    // the copy holds whatever had been built when the first frame left.
    Task<bool> Send(std::string frame) override {
        if (atFirstSend.empty()) {
            atFirstSend.assign(store.begin(), store.end());
        }
        return ScriptedLink::Send(std::move(frame));
    }
    std::vector<std::string> atFirstSend;
    PageFrameStore store;
};

TEST_F(SendMsgFileTest, EveryFrameIsBuiltBeforeTheFirstIsSent) {
    Configure(1, 3, 80, 1);
    WriteMsg("three.msg", "Row = 3\r\nCol = 80\r\n<L01>a\r\n<L02>HH:MM\r\n<L03>~Z\r\n");
    StoreWatchingLink link;
    // A leftover from an earlier page. The expected store is blank from its fourth entry on, so
    // building a page has to clear the lines it does not fill.
    link.store[5] = "left from another page";
    ASSERT_TRUE(Send(link, 1, 3, 80, "three.msg", &link.store));
    std::vector<std::string> expected(kPageLineCount);
    expected[0] = "<ID01><L01><P001>a \r\n";
    expected[1] = "<ID01><L02><P001><DT> \r\n";
    expected[2] = "<ID01><L03><P001><GZ> \r\n";
    EXPECT_EQ(link.atFirstSend, expected);
}

// The same download over a real loopback connection with fast ticks.
class SendMsgFileOverTcpTest : public SendMsgFileTest {
protected:
    // The client connects to the panel's own port here; the address in the display table plays no
    // part. The base class goes first because it writes the page and configures display 1.
    void SetUp() override {
        SendMsgFileTest::SetUp();
        ASSERT_TRUE(m_panel.listening());
        m_timer.setInterval(1);
        ASSERT_TRUE(OpenTcpLink(m_client, QStringLiteral("127.0.0.1"), m_panel.port()));
    }
    void TearDown() override {
        CloseTcpLink(m_client);
        SendMsgFileTest::TearDown();
    }
    bool SendTcp(int id) {
        TcpLink link(&m_client, &m_timer);
        PageFrameStore store;
        return AwaitBlocking(SendMsgFile(
            link, [this](const QString& text) { m_status.push_back(text); },
            Path(QStringLiteral("page.msg")), id, "001", 2, 80, store));
    }

    testing::LoopbackPanel m_panel;
    QTcpSocket m_client;
    TransferTimer m_timer;
};

TEST_F(SendMsgFileOverTcpTest, AnsweredLinesReachThePanelInOrder) {
    ASSERT_TRUE(SendTcp(1));
    EXPECT_EQ(m_panel.frames(), (std::vector<std::string>{"<ID01><L01><P001><SA><CA>HI \r\n",
                                                          "<ID01><L02><P001> \r\n"}));
}

TEST_F(SendMsgFileOverTcpTest, ASilentPanelReceivesLineOneFiveTimes) {
    m_panel.Silence();
    EXPECT_FALSE(SendTcp(1));
    // The sender can finish before the panel has read the last frame from its socket, so the test
    // gives it time to arrive before comparing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_panel.frames().size() >= 5; }, 2000));
    EXPECT_EQ(m_panel.frames(), std::vector<std::string>(5, "<ID01><L01><P001><SA><CA>HI \r\n"));
}

// For display 0 no answer is awaited: the panel is silent and the download still succeeds, with
// one frame per line. The extra 50 ms would let a repeated frame show up.
TEST_F(SendMsgFileOverTcpTest, DisplayZeroGetsEachLineOnce) {
    Configure(0, 2, 80, 1);
    m_panel.Silence();
    ASSERT_TRUE(SendTcp(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_panel.frames().size() >= 2; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(m_panel.frames(), (std::vector<std::string>{"<ID00><L01><P001><SA><CA>HI \r\n",
                                                          "<ID00><L02><P001> \r\n"}));
}

}  // namespace
}  // namespace pavrix
