// Commands against the virtual panel program, over loopback TCP and over a
// pty pair, sent by pavrix-send and by the command dialog.
#include <gtest/gtest.h>

#include <QTest>

#include "core/settings.h"
#include "link/link_factory.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"
#include "tests/support/wired_panel.h"
#include "transfer/frm_command.h"

namespace pavrix {
namespace {

using testing::SendResult;
using testing::Wire;

// A panel program and a settings file that reaches it for display 10 (and 0).
class CommandIntegrationTest : public testing::ProgramDirTest,
                               public ::testing::WithParamInterface<Wire> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(m_wired.ok()) << m_wired.Problem();
    }

    // Starts the panel with the fault options and writes the settings file.
    void StartPanel(QStringList options = {}) {
        ASSERT_TRUE(m_wired.Start(QStringList{"--id", "10", "--id", "0"} + options))
            << m_wired.Problem();
        const std::string address =
            GetParam() == Wire::Tcp ? m_wired.Address() : std::string("127.0.0.1:1");
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID000=2x080,Tri," + address +
                                                    "\r\nID010=2x080,Tri," + address + "\r\n" +
                                                    m_wired.LinkSections());
    }

    // pavrix-send with ticks 20 ms apart: a time-out costs 220 ms, a pause 60.
    SendResult Send(const QStringList& command) {
        return testing::RunSender(
            QStringList{"--settings", Path(QStringLiteral("pavrix.ini")), "--tick-ms", "20"} +
            command);
    }

    testing::WiredPanel m_wired{GetParam()};
};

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
    const QStringList frames = m_wired.Received(5);
    ASSERT_EQ(frames.size(), 5) << m_wired.panel().Lines().join('\n').toStdString();
    EXPECT_EQ(frames.mid(0, 4), (QStringList{"<ID0A><?>\\r\\n", "<ID0A><D*>\\r\\n",
                                             "<ID0A><D007>\\r\\n", "<ID0A><RP120>\\r\\n"}));
    EXPECT_TRUE(frames[4].startsWith(QStringLiteral("<T")));
    EXPECT_EQ(frames[4].size(), QString("<T0000000000000>\\r\\n").size());
}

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
        EXPECT_EQ(m_wired.Received(c.framesSent).size(), c.framesSent) << what;
        m_wired.StopPanel();
    }
}

TEST_P(CommandIntegrationTest, DisplayZeroIsNeverWaitedFor) {
    StartPanel({"--silent"});
    const SendResult result = Send({"delete-all", "--id", "0"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "All pages are deleted!\n");
    EXPECT_EQ(m_wired.Received(1), QStringList{"<ID00><D*>\\r\\n"});
}

TEST_P(CommandIntegrationTest, ALinkThatCannotOpenFailsAtOnce) {
    StartPanel();
    m_wired.Unplug();
    const SendResult result = Send({"poll", "--id", "10"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, GetParam() == Wire::Tcp ? "Cannot create TCP link!\n"
                                                  : "Fail to initialize communication port!\n");
}

TEST_P(CommandIntegrationTest, TheDialogPollsThePanelAndSurvivesAClosedLink) {
    StartPanel({"--close-after", "1"});
    SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
    LoadSettings();
    frmCommand dialog(LinkFactory::FromSettings(20));
    dialog.show();
    testing::ClickAndWait(dialog, dialog.butSend);
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, QStringLiteral("Command is sent successfully!"));
    EXPECT_TRUE(dialog.butSend->isEnabled());
    EXPECT_FALSE(dialog.transferRunning());
}

INSTANTIATE_TEST_SUITE_P(Links, CommandIntegrationTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
