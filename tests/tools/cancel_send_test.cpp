// pavrix-send stopped by SIGINT or SIGTERM while a poll or a page waits for a
// panel that never answers, over loopback TCP and a pty: it says the transfer
// was cancelled, exits with 128 plus the signal's number, and the far end
// sees the link closed.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <string>
#include <tuple>

#include "tests/support/hostile_peer.h"
#include "tests/support/plain_page.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

using testing::Wire;

struct Stop {
    int signal;
    int status;
    const char* name;
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

constexpr Stop kStops[] = {{SIGINT, 130, "Sigint"}, {SIGTERM, 143, "Sigterm"}};

class CancelSendTest : public testing::ProgramDirTest,
                       public ::testing::WithParamInterface<std::tuple<std::string, Wire, Stop>> {
protected:
    const std::string& subcommand() const { return std::get<0>(GetParam()); }
    Wire wire() const { return std::get<1>(GetParam()); }
    const Stop& stop() const { return std::get<2>(GetParam()); }

    // Display 1 on the peer's wire; the page, when there is one, fits it.
    QStringList Arguments(const testing::SilentPeer& peer) {
        const bool tcp = wire() == Wire::Tcp;
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID001=2x080,Tri" +
                      (tcp ? ",127.0.0.1:" + std::to_string(peer.port()) : std::string()) +
                      "\r\n[Communication]\r\nSendMode=" + (tcp ? "TCPIP" : "RS232") +
                      "\r\nComPort=1\r\nBaudrate=9600\r\n[Serial Devices]\r\nCOM1=" +
                      peer.device().toStdString() + "\r\n");
        QStringList arguments{"--settings", Path(QStringLiteral("pavrix.ini"))};
        if (subcommand() == "page") {
            EXPECT_EQ(testing::WritePlainPage(Path(QStringLiteral("page.msg")), 2, 80),
                      FileError::None);
            return arguments + QStringList{"page", Path(QStringLiteral("page.msg")), "--id", "1"};
        }
        return arguments + QStringList{"poll", "--id", "1"};
    }
};

// The 100 ms timer at its real pace: the first frame's five attempts take
// seconds, so the signal comes while the transfer waits.
TEST_P(CancelSendTest, TheSignalCancelsTheTransferAndClosesTheLink) {
    testing::SilentPeer peer(wire());
    ASSERT_TRUE(peer.ok());
    QProcess sender;
    sender.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"), Arguments(peer));
    ASSERT_TRUE(sender.waitForStarted(5000));
    ASSERT_TRUE(peer.WaitForBytes(5000)) << "the first frame did not come";
    ASSERT_EQ(::kill(pid_t(sender.processId()), stop().signal), 0);
    ASSERT_TRUE(sender.waitForFinished(5000));
    EXPECT_EQ(sender.exitStatus(), QProcess::NormalExit) << "killed by the signal, not cancelled";
    EXPECT_EQ(sender.exitCode(), stop().status);
    EXPECT_EQ(sender.readAllStandardOutput().toStdString(), "Transfer cancelled!\n")
        << sender.readAllStandardError().toStdString();
    EXPECT_TRUE(peer.WaitForClose(1000)) << "the link stayed open";
}

INSTANTIATE_TEST_SUITE_P(Transfers, CancelSendTest,
                         ::testing::Combine(::testing::Values("poll", "page"),
                                            ::testing::Values(Wire::Tcp, Wire::Pty),
                                            ::testing::ValuesIn(kStops)),
                         [](const auto& info) {
                             return std::get<0>(info.param) +
                                    testing::WireName(std::get<1>(info.param)) +
                                    std::get<2>(info.param).name;
                         });

}  // namespace
}  // namespace pavrix
