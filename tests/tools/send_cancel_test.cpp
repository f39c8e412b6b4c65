// pavrix-send stopped by SIGINT or SIGTERM while a panel keeps silent, over
// loopback TCP and a pty pair: it writes no further frame, says so and ends
// with the shell's status of the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <string>
#include <tuple>

#include "scrolling/shift_file.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

using testing::Wire;

class SendCancelTest : public testing::ProgramDirTest,
                       public ::testing::WithParamInterface<std::tuple<Wire, int>> {
protected:
    Wire wire() const { return std::get<0>(GetParam()); }
    int signal() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(m_wired.ok());
        ASSERT_TRUE(m_wired.Start({"--id", "10", "--silent"})) << m_wired.Problem();
        const std::string address =
            wire() == Wire::Tcp ? std::string(",").append(m_wired.Address()) : "";
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID010=2x080,Tri" + address +
                                                    "\r\n" + m_wired.LinkSections());
        WriteFile(QStringLiteral("a.srl"), std::string(kSrlFileHeader) + "\r\n<SA><CA>HELLO\r\n");
    }

    // Starts pavrix-send with the arguments after the settings (the windows'
    // 100 ms ticks), signals it once the panel has the first frame, and gives
    // what it did.
    testing::SendResult SignalledAtFirstFrame(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
                      QStringList{"--settings", Path(QStringLiteral("pavrix.ini"))} + arguments);
        if (!process.waitForStarted(5000) || !m_wired.panel().WaitForFrames(1, 10000)) {
            process.kill();
            process.waitForFinished(5000);
            return {-1, "", "no frame reached the panel"};
        }
        ::kill(pid_t(process.processId()), signal());
        const bool ended = process.waitForFinished(5000);
        if (!ended) {
            process.kill();
            process.waitForFinished(5000);
        }
        const int status =
            ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return {status, process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    testing::WiredPanel m_wired{wire()};
};

TEST_P(SendCancelTest, TheTransferStopsAtOnceAndTheStatusNamesTheSignal) {
    const QStringList requests[] = {
        {"poll", "--id", "10"},
        {"scroll", Path(QStringLiteral("a.srl")), "--id", "10", "--row", "1"},
    };
    for (const QStringList& request : requests) {
        if (request[0] == "scroll" && wire() == Wire::Tcp) {
            continue;  // scrolling messages go by serial only
        }
        const testing::SendResult result = SignalledAtFirstFrame(request);
        EXPECT_EQ(result.status, 128 + signal()) << result.err;
        EXPECT_NE(result.out.find("Transfer cancelled!"), std::string::npos) << result.out;
        // The first attempt was waiting for its answer: no second one went.
        EXPECT_EQ(m_wired.panel().FrameLines().size(), 1) << request.join(' ').toStdString();
        ASSERT_TRUE(m_wired.Start({"--id", "10", "--silent"})) << m_wired.Problem();
        WriteFile(
            QStringLiteral("pavrix.ini"),
            "[Dimension Config]\r\nID010=2x080,Tri" +
                (wire() == Wire::Tcp ? std::string(",").append(m_wired.Address()) : std::string()) +
                "\r\n" + m_wired.LinkSections());
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SendCancelTest,
                         ::testing::Combine(::testing::Values(Wire::Tcp, Wire::Pty),
                                            ::testing::Values(SIGINT, SIGTERM)),
                         [](const ::testing::TestParamInfo<std::tuple<Wire, int>>& info) {
                             return std::string(std::get<0>(info.param) == Wire::Tcp ? "Tcp"
                                                                                     : "Pty") +
                                    (std::get<1>(info.param) == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
}  // namespace pavrix
