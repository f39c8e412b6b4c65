// Page downloads to the virtual panel program over loopback TCP and over a pty
// pair: the transmission itself and pavrix-send page.
#include <gtest/gtest.h>

#include <QSerialPort>
#include <QTcpSocket>

#include "core/settings.h"
#include "link/link_layer.h"
#include "pages/page_transmission.h"
#include "tests/support/await_task.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

using testing::SendResult;
using testing::Wire;

// Stores this three-line page as a file, downloads it to the virtual panel and compares the lines
// the panel reports. One test calls SendMsgFile on a link it opens itself; the others run
// pavrix-send. Each test calls StartPanel first, since that writes and loads the settings through
// which the panel is reached, and its options make the panel ignore frames. All tests run over
// both wires.
const std::string kPage =
    "*** Pavrix Message File ***\r\nRow = 3\r\nCol = 80\r\n<L01><SA><CA>HI\r\n"
    "<L02><SB><CB>DD MMM YYYY HH:MM ~C\r\n<L03>\r\n";

// What the panel reports of the three lines of kPage in page 7.
const QStringList kReported = {
    R"(page 7 line 1: "<SA><CA>HI")",
    R"(page 7 line 2: "<SB><CB><DD> <DT> <GC>")",
    R"(page 7 line 3: "")",
};

class PageIntegrationTest : public testing::ProgramDirTest,
                            public ::testing::WithParamInterface<Wire> {
protected:
    // The panel is not started here, because each test passes its own fault options to StartPanel.
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(m_wired.ok()) << m_wired.Problem();
        WriteFile(QStringLiteral("page.msg"), kPage);
    }

    // Starts the panel as display 10 with the fault options, writes a settings
    // file that reaches it and loads it.
    void StartPanel(QStringList options = {}) {
        ASSERT_TRUE(m_wired.Start(QStringList{"--id", "10"} + options)) << m_wired.Problem();
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID010=3x080,Tri," +
                                                    m_wired.Address() + "\r\n" +
                                                    m_wired.LinkSections({"Delay Period=100"}));
        // The path has to be set before loading. This serves the test that sends from its own
        // code; pavrix-send is given the same file through --settings.
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        LoadSettings();
    }

    // pavrix-send with ticks 20 ms apart.
    SendResult SendPage(const QStringList& options) {
        // The caller's options come last, after the page command and its file. Without --page the
        // page goes out as number 1, as the silent panel test shows.
        return testing::RunSender(QStringList{"--settings", Path(QStringLiteral("pavrix.ini")),
                                              "--tick-ms", "20", "page",
                                              Path(QStringLiteral("page.msg")), "--id", "10"} +
                                  options);
    }

    testing::WiredPanel m_wired{GetParam()};
};

TEST_P(PageIntegrationTest, TheTransmissionWritesEveryLineOfThePage) {
    StartPanel();
    QSerialPort port;
    QTcpSocket client;
    TransferTimer timer;
    timer.setInterval(testing::kWireTickMs);
    std::vector<QString> status;
    const SendStatus record = [&status](const QString& text) { status.push_back(text); };
    const QString path = Path(QStringLiteral("page.msg"));
    bool sent = false;
    PageFrameStore store;
    // The link holds pointers to the socket or port and to the timer, so these are declared
    // outside the branches and outlive it. AwaitBlocking finishes the transfer before the
    // connection is closed. The arguments 3 and 80 match Row and Col in kPage.
    if (GetParam() == Wire::Tcp) {
        ASSERT_TRUE(OpenTcpLink(client, QStringLiteral("127.0.0.1"),
                                std::int16_t(m_wired.panel().tcpPort())));
        TcpLink link(&client, &timer);
        sent = AwaitBlocking(SendMsgFile(link, record, path, 10, "007", 3, 80, store));
        CloseTcpLink(client);
    } else {
        ASSERT_TRUE(OpenSerialPort(port));
        SerialLink link(&port, &timer);
        sent = AwaitBlocking(SendMsgFile(link, record, path, 10, "007", 3, 80, store));
        CloseSerialPort(port);
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(m_wired.Summaries(3), kReported) << m_wired.panel().Lines().join('\n').toStdString();
    // The last status text is an acknowledgement, so the transfer ended on an answered frame and
    // not on a retry.
    EXPECT_EQ(status.back(), QStringLiteral(" <--- Ack"));
}

TEST_P(PageIntegrationTest, TheSenderDownloadsThePage) {
    StartPanel();
    const SendResult result = SendPage({"--page", "7"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Transmission finished!\n");
    EXPECT_EQ(m_wired.Summaries(3), kReported) << m_wired.panel().Lines().join('\n').toStdString();
}

TEST_P(PageIntegrationTest, APanelThatNeverAnswersGetsLineOneFiveTimes) {
    StartPanel({"--silent"});
    const SendResult result = SendPage({});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Transmission failure!\n");
    EXPECT_EQ(m_wired.Summaries(5), QStringList(5, R"(page 1 line 1: "<SA><CA>HI")"));
}

// Two ignored frames and one answered make three sends per line, so three lines give 3 * 3 = 9
// reports. They come grouped by line, since the next line waits for the answer to the one before.
TEST_P(PageIntegrationTest, EachLineIsRetriedUntilItIsAnswered) {
    StartPanel({"--ignore-first", "2"});  // of every distinct frame
    const SendResult result = SendPage({"--page", "7"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Transmission finished!\n");
    QStringList expected;
    for (const QString& line : kReported) {
        expected << line << line << line;
    }
    EXPECT_EQ(m_wired.Summaries(9), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, PageIntegrationTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
