// Page downloads to the virtual panel program over loopback TCP and over a pty
// pair: the transmission itself and pavrix-send page.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <memory>

#include "core/settings.h"
#include "link/link_layer.h"
#include "pages/page_transmission.h"
#include "tests/support/panel_process.h"
#include "tests/support/pty_pair.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::PanelProcess;

enum class Wire { Tcp, Pty };

const std::string kPage =
    "*** Pavrix Message File ***\r\nRow = 3\r\nCol = 80\r\n<L01><SA><CA>HI\r\n"
    "<L02><SB><CB>DD MMM YYYY HH:MM ~C\r\n<L03>\r\n";

// What the panel reports of the three lines of kPage in page 7.
const QStringList kReported = {
    R"(page 7 line 1: "<SA><CA>HI")",
    R"(page 7 line 2: "<SB><CB><DD> <DT> <GC>")",
    R"(page 7 line 3: "")",
};

struct SendResult {
    int status = -1;
    std::string out;
    std::string err;
};

class PageIntegrationTest : public testing::ProgramDirTest,
                            public ::testing::WithParamInterface<Wire> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        if (GetParam() == Wire::Pty) {
            m_pty = std::make_unique<testing::PtyPair>();
            ASSERT_TRUE(m_pty->ok());
        }
        WriteFile(QStringLiteral("page.msg"), kPage);
    }

    // Starts the panel as display 10 with the fault options, writes a settings
    // file that reaches it and loads it.
    void StartPanel(QStringList options = {}) {
        QStringList arguments{"--id", "10"};
        if (GetParam() == Wire::Tcp) {
            arguments << "--tcp"
                      << "0";
        } else {
            arguments << "--serial" << m_pty->second();
        }
        m_panel = std::make_unique<PanelProcess>(arguments + options);
        ASSERT_TRUE(m_panel->ready()) << m_panel->ErrorOutput().toStdString();
        const std::string address =
            GetParam() == Wire::Tcp ? "127.0.0.1:" + std::to_string(m_panel->tcpPort()) : "";
        const std::string serial =
            GetParam() == Wire::Pty ? "COM4=" + m_pty->first().toStdString() : "";
        WriteFile(
            QStringLiteral("pavrix.ini"),
            "[Dimension Config]\r\nID010=3x080,Tri," + address +
                "\r\n[Communication]\r\nSendMode=" + (GetParam() == Wire::Tcp ? "TCPIP" : "RS232") +
                "\r\nBaudrate=9600\r\nComPort=4\r\nDelay Period=100\r\n"
                "[Serial Devices]\r\n" +
                serial + "\r\n");
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        LoadSettings();
    }

    // pavrix-send with ticks 20 ms apart.
    SendResult SendPage(const QStringList& options) {
        QProcess process;
        process.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
                      QStringList{"--settings", Path(QStringLiteral("pavrix.ini")), "--tick-ms",
                                  "20", "page", Path(QStringLiteral("page.msg")), "--id", "10"} +
                          options);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // The panel's summary of each frame it received ("page 7 line 1: ..."), in order.
    QStringList Reported(int expected) {
        m_panel->WaitForFrames(expected, 5000);
        QStringList summaries;
        for (const QString& line : m_panel->FrameLines()) {
            summaries
                << line.section(QStringLiteral("\" "), 1).section(QStringLiteral(" | "), 0, 0);
        }
        return summaries;
    }

    std::unique_ptr<testing::PtyPair> m_pty;
    std::unique_ptr<PanelProcess> m_panel;
};

TEST_P(PageIntegrationTest, TheTransmissionWritesEveryLineOfThePage) {
    StartPanel();
    QSerialPort port;
    QTcpSocket client;
    TransferTimer timer;
    timer.setInterval(5);
    std::vector<QString> status;
    const SendStatus record = [&status](const QString& text) { status.push_back(text); };
    const QString path = Path(QStringLiteral("page.msg"));
    bool sent = false;
    if (GetParam() == Wire::Tcp) {
        ASSERT_TRUE(
            OpenTcpLink(client, QStringLiteral("127.0.0.1"), std::int16_t(m_panel->tcpPort())));
        sent = SendMsgFileTcp(client, timer, record, path, 10, "007", 3, 80);
        CloseTcpLink(client);
    } else {
        ASSERT_TRUE(OpenSerialPort(port));
        sent = SendMsgFileSerial(port, timer, record, path, 10, "007", 3, 80);
        CloseSerialPort(port);
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(Reported(3), kReported) << m_panel->Lines().join('\n').toStdString();
    EXPECT_EQ(status.back(), QStringLiteral(" <--- Ack"));
}

TEST_P(PageIntegrationTest, TheSenderDownloadsThePage) {
    StartPanel();
    const SendResult result = SendPage({"--page", "7"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Transmission finished!\n");
    EXPECT_EQ(Reported(3), kReported) << m_panel->Lines().join('\n').toStdString();
}

TEST_P(PageIntegrationTest, APanelThatNeverAnswersGetsLineOneFiveTimes) {
    StartPanel({"--silent"});
    const SendResult result = SendPage({});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Transmission failure!\n");
    EXPECT_EQ(Reported(5), QStringList(5, R"(page 1 line 1: "<SA><CA>HI")"));
}

TEST_P(PageIntegrationTest, EachLineIsRetriedUntilItIsAnswered) {
    StartPanel({"--ignore-first", "2"});  // of every distinct frame
    const SendResult result = SendPage({"--page", "7"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Transmission finished!\n");
    QStringList expected;
    for (const QString& line : kReported) {
        expected << line << line << line;
    }
    EXPECT_EQ(Reported(9), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, PageIntegrationTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         [](const auto& info) {
                             return info.param == Wire::Tcp ? std::string("Tcp")
                                                            : std::string("Pty");
                         });

}  // namespace
}  // namespace pavrix
