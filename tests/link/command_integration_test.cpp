// Commands against the virtual panel program, over loopback TCP and over a
// pty pair, sent by pavrix-send and by the command dialog.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <memory>

#include "core/settings.h"
#include "link/frm_command.h"
#include "tests/support/panel_process.h"
#include "tests/support/pty_pair.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::PanelProcess;

// Runs pavrix-send and the command dialog against a panel in its own process, over TCP and over a
// pty, and checks exit status, text and the frames that arrived. Each test first calls StartPanel,
// which starts the panel and then writes the settings file that leads to it. Send and the dialog
// work from that file, while Received reads back what the panel logged. GetParam() picks the
// arguments, the settings and the few messages that differ between the two wires.
enum class Wire { Tcp, Pty };

struct SendResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A panel program and a settings file that reaches it for display 10 (and 0).
class CommandIntegrationTest : public testing::ProgramDirTest,
                               public ::testing::WithParamInterface<Wire> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        if (GetParam() == Wire::Pty) {
            m_pty = std::make_unique<testing::PtyPair>();
            ASSERT_TRUE(m_pty->ok());
        }
    }

    // Starts the panel with the fault options and writes the settings file.
    void StartPanel(QStringList options = {}) {
        QStringList arguments{"--id", "10", "--id", "0"};
        std::string address = "127.0.0.1:1";
        if (GetParam() == Wire::Tcp) {
            // Port 0 lets the system pick a free port. The number is known only once the panel is
            // ready, so the settings file has to be written after the start.
            arguments << "--tcp"
                      << "0";
        } else {
            arguments << "--serial" << m_pty->second();
        }
        m_panel = std::make_unique<PanelProcess>(arguments + options);
        ASSERT_TRUE(m_panel->ready()) << m_panel->ErrorOutput().toStdString();
        if (GetParam() == Wire::Tcp) {
            address = "127.0.0.1:" + std::to_string(m_panel->tcpPort());
        }
        // COM4 has to agree with ComPort=4 below: one names the port, the other maps it to the
        // pty's first end. Over TCP the section stays empty.
        const std::string serial =
            GetParam() == Wire::Pty ? "COM4=" + m_pty->first().toStdString() : "";
        WriteFile(
            QStringLiteral("pavrix.ini"),
            "[Dimension Config]\r\nID000=2x080,Tri," + address + "\r\nID010=2x080,Tri," + address +
                "\r\n[Communication]\r\nSendMode=" + (GetParam() == Wire::Tcp ? "TCPIP" : "RS232") +
                "\r\nBaudrate=9600\r\nComPort=4\r\n[Serial Devices]\r\n" + serial + "\r\n");
    }

    // pavrix-send with ticks 20 ms apart: a time-out costs 220 ms, a pause 60.
    SendResult Send(const QStringList& command) {
        QProcess process;
        process.start(
            QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
            QStringList{"--settings", Path(QStringLiteral("pavrix.ini")), "--tick-ms", "20"} +
                command);
        // Five unanswered attempts take at most 5 x 220 + 5 x 60 = 1400 ms, so 30 s is reached
        // only by a program that hangs.
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // The frames the panel received, escaped, in order.
    QStringList Received(int expected) {
        // The panel logs from another process and may lag behind the sender's exit, so this waits
        // up to 5 s for the expected count. Surplus frames already logged are returned too.
        m_panel->WaitForFrames(expected, 5000);
        QStringList frames;
        for (const QString& line : m_panel->FrameLines()) {
            // Takes the text between the first two quotes of the log line. CR and LF stand there
            // as written escapes, so the tests compare with \\r\\n.
            frames << line.section('"', 1, 1);
        }
        return frames;
    }

    // Members are destroyed in reverse order, so the panel goes before the pty it was started on.
    std::unique_ptr<testing::PtyPair> m_pty;
    std::unique_ptr<PanelProcess> m_panel;
};

// Display 10 goes out in hex as 0A, and page 7 is padded to D007. One panel serves all five runs,
// so the frames come in the order of the cases.
TEST_P(CommandIntegrationTest, EveryCommandReachesThePanel) {
    StartPanel();
    const struct {
        QStringList command;
        const char* message;
    } cases[] = {
        {{"poll", "--id", "10"}, "Command is sent successfully!"},
        {{"delete-all", "--id", "10"}, "All pages are deleted!"},
        {{"delete-page", "--id", "10", "--page", "7"}, "Page 7 is deleted."},
        {{"run-page", "--id", "10", "--page", "120"}, "Page 120 is running."},
        {{"clock", "--id", "10"},
         GetParam() == Wire::Tcp ? "Set Clock Finished!" : "Set clock is done!"},
    };
    for (const auto& c : cases) {
        const SendResult result = Send(c.command);
        EXPECT_EQ(result.status, 0) << c.message << result.err;
        EXPECT_EQ(result.out, std::string(c.message) + "\n");
    }
    const QStringList frames = Received(5);
    ASSERT_EQ(frames.size(), 5) << m_panel->Lines().join('\n').toStdString();
    EXPECT_EQ(frames.mid(0, 4), (QStringList{"<ID0A><?>\\r\\n", "<ID0A><D*>\\r\\n",
                                             "<ID0A><D007>\\r\\n", "<ID0A><RP120>\\r\\n"}));
    // The clock frame has no display ID and its digits change with the time of the run, so only
    // its start and its length are compared.
    EXPECT_TRUE(frames[4].startsWith(QStringLiteral("<T")));
    EXPECT_EQ(frames[4].size(), QString("<T0000000000000>\\r\\n").size());
}

// A poll makes at most five attempts, each of them one frame. With --late 50 the answer beats the
// 220 ms time-out, so one frame is enough. With --ignore-first 4 the fifth attempt is answered and
// the poll succeeds; with 5 no attempt is left.
TEST_P(CommandIntegrationTest, FaultsEndInTheFailureMessage) {
    const struct {
        QStringList fault;
        int framesSent;
        int status;
    } cases[] = {
        {{"--silent"}, 5, 1},
        {{"--ack-as", "11"}, 5, 1},
        {{"--garbage"}, 5, 1},
        {{"--nine"}, 5, 1},
        {{"--late", "50"}, 1, 0},
        // Later than the whole exchange: an answer that comes during a later
        // attempt's wait would be taken as that attempt's acknowledgement.
        {{"--late", "3000"}, 5, 1},
        {{"--ignore-first", "4"}, 5, 0},
        {{"--ignore-first", "5"}, 5, 1},
    };
    for (const auto& c : cases) {
        StartPanel(c.fault);
        const std::string what = c.fault.join(' ').toStdString();
        const SendResult result = Send({"poll", "--id", "10"});
        EXPECT_EQ(result.status, c.status) << what;
        EXPECT_EQ(result.out,
                  c.status == 0 ? "Command is sent successfully!\n" : "Polling error!\n")
            << what;
        EXPECT_EQ(Received(c.framesSent).size(), c.framesSent) << what;
        // Ends this panel before the next StartPanel. Assigning over m_panel would start the new
        // process while the old one still ran, both on the same pty end.
        m_panel.reset();
    }
}

// A silent panel costs display 10 five attempts and a failure, but display 0 gets one frame and
// success, because no acknowledgement is expected from it.
TEST_P(CommandIntegrationTest, DisplayZeroIsNeverWaitedFor) {
    StartPanel({"--silent"});
    const SendResult result = Send({"delete-all", "--id", "0"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "All pages are deleted!\n");
    EXPECT_EQ(Received(1), QStringList{"<ID00><D*>\\r\\n"});
}

TEST_P(CommandIntegrationTest, ALinkThatCannotOpenFailsAtOnce) {
    StartPanel();
    if (GetParam() == Wire::Tcp) {
        m_panel.reset();  // nothing listens on its port any more
    } else {
        m_pty->Stop();
    }
    const SendResult result = Send({"poll", "--id", "10"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, GetParam() == Wire::Tcp ? "Cannot create TCP link!\n"
                                                  : "Fail to initialize communication port!\n");
}

TEST_P(CommandIntegrationTest, TheDialogPollsThePanelAndSurvivesAClosedLink) {
    StartPanel({"--close-after", "1"});
    SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
    LoadSettings();
    frmCommand dialog;
    dialog.Timer1->setInterval(20);
    dialog.show();
    // The click runs the whole exchange before it returns, so the message can be checked straight
    // away.
    QTest::mouseClick(dialog.butSend, Qt::LeftButton);
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, QStringLiteral("Command is sent successfully!"));
    EXPECT_TRUE(dialog.butSend->isEnabled());
    EXPECT_FALSE(dialog.Comm1->isOpen());
    EXPECT_EQ(dialog.Winsock1->state(), QAbstractSocket::UnconnectedState);
}

INSTANTIATE_TEST_SUITE_P(Links, CommandIntegrationTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         [](const auto& info) {
                             return info.param == Wire::Tcp ? std::string("Tcp")
                                                            : std::string("Pty");
                         });

}  // namespace
}  // namespace pavrix
