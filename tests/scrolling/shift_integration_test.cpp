// Scrolling downloads to the virtual panel program over a pty pair, through
// the serial entry point and through pavrix-send.
#include <gtest/gtest.h>

#include <QSerialPort>
#include <string>
#include <vector>

#include "core/settings.h"
#include "link/link_layer.h"
#include "scrolling/shift_file.h"
#include "scrolling/shift_transmission.h"
#include "tests/support/await_task.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

using testing::SendResult;
using testing::Wire;

// The raw string keeps \r\n as four visible characters, which is how the panel's log spells the CR
// LF that ends the frame. Display 10 becomes 0A, and the colour tags and outer blanks stay because
// its settings line says Tri.
const char* const kFrame = R"(<ID0A><L2> <SA><CA>HI <CB>X \r\n)";

class ShiftIntegrationTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(m_wired.ok()) << m_wired.Problem();
        WriteFile(QStringLiteral("a.srl"),
                  std::string(kSrlFileHeader) + "\r\n <SA><CA>HI <CB>X \r\n");
    }

    // Starts the panel as displays 0 and 10 with the fault options and writes a
    // settings file whose SendMode names TCP/IP: scrolling goes by serial all the same.
    void StartPanel(const QStringList& options = {}) {
        ASSERT_TRUE(m_wired.Start(QStringList{"--id", "0", "--id", "10"} + options))
            << m_wired.Problem();
        std::string link = m_wired.LinkSections({"Delay Period=100"});
        // 14 is the length of SendMode=RS232, so exactly that text is swapped. If the sections
        // lacked it, find would give npos and replace would throw rather than leave the mode
        // unchanged.
        link.replace(link.find("SendMode=RS232"), 14, "SendMode=TCPIP");
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID000=2x080,Tri\r\nID010=2x080,Tri\r\n" + link);
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        // Loaded last, once the file exists and its path is set: Send works from the settings in
        // memory, while SendScroll passes the same file by its path.
        LoadSettings();
    }

    // The serial entry point over the pty, with ticks kWireTickMs apart.
    bool Send(int id) {
        // The port and the timer are declared before the link that is given pointers to them, so
        // they outlive it, and AwaitBlocking returns before they go out of scope.
        QSerialPort port;
        TransferTimer timer;
        timer.setInterval(testing::kWireTickMs);
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function returning bool.
        EXPECT_TRUE(OpenSerialPort(port));
        SerialLink link(&port, &timer);
        const bool sent = AwaitBlocking(SendSrlFile(
            link, [this](const QString& text) { m_status.push_back(text); },
            Path(QStringLiteral("a.srl")), id, 2));
        CloseSerialPort(port);
        return sent;
    }

    SendResult SendScroll(const QStringList& options) {
        return testing::RunSender(QStringList{"--settings", Path(QStringLiteral("pavrix.ini")),
                                              "--tick-ms", QString::number(testing::kWireTickMs),
                                              "scroll", Path(QStringLiteral("a.srl")), "--id",
                                              "10"} +
                                  options);
    }

    std::string Log() { return m_wired.panel().Lines().join('\n').toStdString(); }

    testing::WiredPanel m_wired{Wire::Pty};
    std::vector<QString> m_status;
};

TEST_F(ShiftIntegrationTest, ThePanelAcknowledgesTheRow) {
    StartPanel();
    EXPECT_TRUE(Send(10));
    EXPECT_EQ(m_wired.ReceivedOnce(1), QStringList{kFrame}) << Log();
    EXPECT_EQ(m_wired.Summaries(1).front(),
              QStringLiteral(R"(scroll row 2: " <SA><CA>HI <CB>X ")"));
    EXPECT_EQ(m_status, (std::vector<QString>{"Sending --->", "<--- Ack"}));
}

// Four ignored frames use up all attempts but the last, so success here, together with the failure
// after five frames below, pins the limit from both sides.
TEST_F(ShiftIntegrationTest, TheFifthAttemptStillCounts) {
    StartPanel({"--ignore-first", "4"});
    EXPECT_TRUE(Send(10));
    EXPECT_EQ(m_wired.Received(5), QStringList(5, kFrame)) << Log();
}

TEST_F(ShiftIntegrationTest, ASilentPanelGetsTheFrameFiveTimes) {
    StartPanel({"--silent"});
    EXPECT_FALSE(Send(10));
    // A sixth frame, had one gone, would show within the wait.
    EXPECT_EQ(m_wired.Received(6, 300), QStringList(5, kFrame)) << Log();
    // The text is reported once for the whole download, not once per attempt, and no Ack line
    // follows.
    EXPECT_EQ(m_status, std::vector<QString>{"Sending --->"});
}

// Display 0 never answers, and is not waited for.
TEST_F(ShiftIntegrationTest, DisplayZeroCountsAsAcknowledgedAtOnce) {
    StartPanel({"--silent"});
    EXPECT_TRUE(Send(0));
    // Asking for two frames with a short wait shows that only one was sent: success without an
    // answer ends the attempts.
    EXPECT_EQ(m_wired.Received(2, 300), QStringList{R"(<ID00><L2> <SA><CA>HI <CB>X \r\n)"})
        << Log();
}

TEST_F(ShiftIntegrationTest, PavrixSendScrollGoesBySerial) {
    StartPanel();
    const SendResult run = SendScroll({"--row", "2"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "Transmission finished!\n");
    // Progress goes to the error stream and the closing result to standard output, so the result
    // can be read alone.
    EXPECT_EQ(run.err, "Sending --->\n<--- Ack\n");
    EXPECT_EQ(m_wired.ReceivedOnce(1), QStringList{kFrame}) << Log();
}

TEST_F(ShiftIntegrationTest, PavrixSendScrollToASilentPanelFails) {
    StartPanel({"--silent"});
    const SendResult run = SendScroll({"--row", "2"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    EXPECT_EQ(run.out, "Transmission failure!\n");
    EXPECT_EQ(m_wired.Received(6, 300), QStringList(5, kFrame)) << Log();
}

TEST_F(ShiftIntegrationTest, PavrixSendScrollWithoutItsPortFails) {
    StartPanel();
    // Unplugged after StartPanel, so that the settings name a port which is gone by the time the
    // sender opens it.
    m_wired.Unplug();
    const SendResult run = SendScroll({});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    EXPECT_EQ(run.out, "Fail to initialize communication port!\n");
    // The cause follows on errors, as the dialogs show it below the message.
    EXPECT_NE(run.err.find("pavrix-send: The device "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" does not exist"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace pavrix
