// Commands against the virtual panel program, over loopback TCP and over a
// pty pair, sent by pavrix-send and by the command dialog.
#include <gtest/gtest.h>

#include <QTest>
#include <ostream>
#include <string>
#include <tuple>

#include "core/settings.h"
#include "link/link_factory.h"
#include "tests/support/controls.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"
#include "tests/support/wired_panel.h"
#include "transfer/frm_command.h"

namespace pavrix {
namespace {

using testing::SendResult;
using testing::Wire;

// A panel program and a settings file that reaches it for display 10 (and 0).
class WiredCommandTest : public testing::ProgramDirTest {
protected:
    // The wire comes in as an argument because this base has no test parameter of its own; the
    // parameterised fixtures below pass theirs on.
    explicit WiredCommandTest(Wire wire) : m_wired(wire) {}

    void SetUp() override {
        ProgramDirTest::SetUp();
        // A wire that could not be made is a fatal failure in the set-up, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(m_wired.ok()) << m_wired.Problem();
    }

    // Starts the panel with the fault options and writes the settings file.
    void StartPanel(QStringList options = {}) {
        // Answering for both ids lets one panel serve tests that wait for an acknowledgement and
        // the one for display 0. The fault options follow the ids.
        ASSERT_TRUE(m_wired.Start(QStringList{"--id", "10", "--id", "0"} + options))
            << m_wired.Problem();
        // Only over TCP do the entries carry the panel's own address. Over the pty they hold a
        // fixed loopback one, and LinkSections() has to lead to the panel.
        const std::string address =
            m_wired.wire() == Wire::Tcp ? m_wired.Address() : std::string("127.0.0.1:1");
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

    // Each test gets a new fixture and so a panel of its own: faults, frames and an unplugged wire
    // do not carry over to the next test.
    testing::WiredPanel m_wired;
};

// Inside pavrix a plain testing:: means the support code's namespace, so GoogleTest's own names
// need the leading colons. WithParamInterface adds only GetParam(); the test itself comes from the
// other base.
class CommandIntegrationTest : public WiredCommandTest, public ::testing::WithParamInterface<Wire> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can be read
    // this early.
    CommandIntegrationTest() : WiredCommandTest(GetParam()) {}
};

// Each command and the frame it leaves, over each wire: the case's name, the
// command, its message (over TCP, over the pty) and the frame.
struct CommandCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    QStringList command;
    // Without the line end, which the test adds. The two texts differ for the clock alone: "Set
    // Clock Finished!" over TCP, "Set clock is done!" over the pty.
    const char* tcpMessage;
    const char* ptyMessage;
    QString frame;  // as the panel prints it; the clock's digits vary, only their count
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

// Each type occurs once in the tuple, so std::get can pick the wire or the case by type rather
// than by position.
class EveryCommandTest : public WiredCommandTest,
                         public ::testing::WithParamInterface<std::tuple<Wire, CommandCase>> {
protected:
    EveryCommandTest() : WiredCommandTest(std::get<Wire>(GetParam())) {}
};

TEST_P(EveryCommandTest, ReachesThePanel) {
    const CommandCase& c = std::get<CommandCase>(GetParam());
    StartPanel();
    const SendResult result = Send(c.command);
    const char* message = m_wired.wire() == Wire::Tcp ? c.tcpMessage : c.ptyMessage;
    EXPECT_EQ(result.status, 0) << message << result.err;
    EXPECT_EQ(result.out, std::string(message) + "\n");
    const QStringList frames = m_wired.Received(1);
    // Fatal, since frames[0] is read below and an empty list has none. The panel's whole output
    // goes into the failure to show what came instead.
    ASSERT_EQ(frames.size(), 1) << m_wired.panel().Lines().join('\n').toStdString();
    // The clock frame carries the time, which the table cannot know, so only its start and its
    // length are compared; an equal length means the right count of digits. It also bears no
    // <ID..> part, although the command names display 10.
    if (c.frame.startsWith(QStringLiteral("<T"))) {
        EXPECT_TRUE(frames[0].startsWith(QStringLiteral("<T"))) << frames[0].toStdString();
        EXPECT_EQ(frames[0].size(), c.frame.size());
    } else {
        EXPECT_EQ(frames[0], c.frame);
    }
}

// Two wires by five commands make ten tests. The frames show how numbers are written: the display
// in two hex digits, so 10 becomes 0A, and the page in three decimal digits, so 7 becomes D007.
INSTANTIATE_TEST_SUITE_P(
    Links, EveryCommandTest,
    ::testing::Combine(::testing::Values(Wire::Tcp, Wire::Pty),
                       ::testing::Values(CommandCase{"Poll",
                                                     {"poll", "--id", "10"},
                                                     "Command is sent successfully!",
                                                     "Command is sent successfully!",
                                                     "<ID0A><?>\\r\\n"},
                                         CommandCase{"DeleteAll",
                                                     {"delete-all", "--id", "10"},
                                                     "All pages are deleted!",
                                                     "All pages are deleted!",
                                                     "<ID0A><D*>\\r\\n"},
                                         CommandCase{"DeletePage",
                                                     {"delete-page", "--id", "10", "--page", "7"},
                                                     "Page 7 is deleted.",
                                                     "Page 7 is deleted.",
                                                     "<ID0A><D007>\\r\\n"},
                                         CommandCase{"RunPage",
                                                     {"run-page", "--id", "10", "--page", "120"},
                                                     "Page 120 is running.",
                                                     "Page 120 is running.",
                                                     "<ID0A><RP120>\\r\\n"},
                                         CommandCase{"Clock",
                                                     {"clock", "--id", "10"},
                                                     "Set Clock Finished!",
                                                     "Set clock is done!",
                                                     "<T0000000000000>\\r\\n"})),
    [](const auto& info) {
        return testing::WireName(std::get<Wire>(info.param)) +
               std::get<CommandCase>(info.param).name;
    });

// A poll against each fault of the panel: the frames it sent and how it ended.
struct FaultCase {
    const char* name;
    QStringList fault;
    // Counts every attempt, the first included: five when no attempt is acknowledged.
    int framesSent;
    // The exit status, 0 or 1; the test also derives the expected text from it.
    int status;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class CommandFaultTest : public WiredCommandTest,
                         public ::testing::WithParamInterface<std::tuple<Wire, FaultCase>> {
protected:
    CommandFaultTest() : WiredCommandTest(std::get<Wire>(GetParam())) {}
};

// Late50 and IgnoreFirst4 end in success despite the test's name: an acknowledgement within the
// wait, or to a later attempt, is enough. The status of the row decides which message is expected.
TEST_P(CommandFaultTest, EndsInTheFailureMessage) {
    const FaultCase& c = std::get<FaultCase>(GetParam());
    StartPanel(c.fault);
    const SendResult result = Send({"poll", "--id", "10"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.status == 0 ? "Command is sent successfully!\n" : "Polling error!\n");
    EXPECT_EQ(m_wired.Received(c.framesSent).size(), c.framesSent);
}

// The rows mark the edges of five attempts at 220 ms each. An answer 50 ms late falls within the
// first wait, so one frame goes out. Ignoring four frames leaves the fifth to be answered;
// ignoring five leaves none. Five time-outs come to 1100 ms, which 3000 ms clearly outlasts.
INSTANTIATE_TEST_SUITE_P(
    Links, CommandFaultTest,
    ::testing::Combine(::testing::Values(Wire::Tcp, Wire::Pty),
                       ::testing::Values(FaultCase{"Silent", {"--silent"}, 5, 1},
                                         FaultCase{"AckAs11", {"--ack-as", "11"}, 5, 1},
                                         FaultCase{"Garbage", {"--garbage"}, 5, 1},
                                         FaultCase{"Nine", {"--nine"}, 5, 1},
                                         FaultCase{"Late50", {"--late", "50"}, 1, 0},
                                         // Later than the whole exchange: an answer that comes
                                         // during a later attempt's wait would be taken as that
                                         // attempt's acknowledgement.
                                         FaultCase{"Late3000", {"--late", "3000"}, 5, 1},
                                         FaultCase{"IgnoreFirst4", {"--ignore-first", "4"}, 5, 0},
                                         FaultCase{"IgnoreFirst5", {"--ignore-first", "5"}, 5, 1})),
    [](const auto& info) {
        return testing::WireName(std::get<Wire>(info.param)) + std::get<FaultCase>(info.param).name;
    });

TEST_P(CommandIntegrationTest, DisplayZeroIsNeverWaitedFor) {
    // With a silent panel no acknowledgement can come, so a send that waited for one would repeat
    // its frame and fail. Status 0 and a single frame show that it did not wait.
    StartPanel({"--silent"});
    const SendResult result = Send({"delete-all", "--id", "0"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "All pages are deleted!\n");
    EXPECT_EQ(m_wired.Received(1), QStringList{"<ID00><D*>\\r\\n"});
}

TEST_P(CommandIntegrationTest, ALinkThatCannotOpenFailsAtOnce) {
    StartPanel();
    // The panel was started first so that the settings describe a real wire; it is taken away
    // before anything is sent.
    m_wired.Unplug();
    const SendResult result = Send({"poll", "--id", "10"});
    EXPECT_EQ(result.status, 1);
    // The text depends on the kind of link that failed to open, and it is not the "Polling error!"
    // of a display that does not answer.
    EXPECT_EQ(result.out, m_wired.wire() == Wire::Tcp ? "Cannot create TCP link!\n"
                                                      : "Fail to initialize communication port!\n");
}

TEST_P(CommandIntegrationTest, TheDialogPollsThePanelAndSurvivesAClosedLink) {
    StartPanel({"--close-after", "1"});
    // The path must be set before LoadSettings() reads the file, and both must come before
    // FromSettings() builds the factory for the dialog.
    SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
    LoadSettings();
    frmCommand dialog(LinkFactory::FromSettings(20));
    dialog.show();
    testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
    // Exactly one box for the poll; fatal because its text is read next.
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(m_prompts.messages()[0].text, QStringLiteral("Command is sent successfully!"));
    // The button is enabled again and no transfer is left running, so the operator could send once
    // more.
    EXPECT_TRUE(testing::Control<QPushButton>(dialog, "butSend")->isEnabled());
    EXPECT_FALSE(dialog.transferRunning());
}

INSTANTIATE_TEST_SUITE_P(Links, CommandIntegrationTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
