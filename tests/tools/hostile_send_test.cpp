// pavrix-send against peers that misbehave, over loopback TCP and a pty pair:
// one that streams bytes without end, and one whose answer came first.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSerialPort>
#include <memory>

#include "link/link_frames.h"
#include "link/link_layer.h"
#include "tests/support/hostile_peer.h"
#include "tests/support/low_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

using testing::Wire;

class HostileSendTest : public testing::ProgramDirTest, public ::testing::WithParamInterface<Wire> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(pty.ok());
    }
    // Display 1 on the wire of the test: the TCP port, or the pty's first end.
    void WriteSettings(int tcpPort) {
        const bool tcp = GetParam() == Wire::Tcp;
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID001=2x080,Tri" +
                      (tcp ? ",127.0.0.1:" + std::to_string(tcpPort) : std::string()) +
                      "\r\n[Communication]\r\nSendMode=" + (tcp ? "TCPIP" : "RS232") +
                      "\r\nComPort=1\r\nBaudrate=9600\r\n[Serial Devices]\r\nCOM1=" +
                      pty.first().toStdString() + "\r\n");
    }
    // A poll that nobody answers, for the memory that pavrix-send needs anyway;
    // 0 when it did not fail as it should.
    std::int64_t PeakOfAnUnansweredPoll() {
        int listener = -1;
        int port = 0;
        if (GetParam() == Wire::Tcp) {
            // Listening is enough: the system completes the connection.
            listener = ::socket(AF_INET, SOCK_STREAM, 0);
            port = testing::BindLowPort(listener);
            ::listen(listener, 4);
        }
        WriteSettings(port);
        const testing::WatchedSend quiet = testing::RunSenderWatchingMemory(Poll());
        if (listener >= 0) {
            ::close(listener);
        }
        return quiet.result.status == kExitFailed ? quiet.peakKib : 0;
    }
    QStringList Poll() const {
        return {"--settings", Path(QStringLiteral("pavrix.ini")),
                "--tick-ms",  QString::number(testing::kWireTickMs),
                "poll",       "--id",
                "1"};
    }

    testing::PtyPair pty;
};

// Memory stays within a few MB of what an unanswered poll takes, however
// much the peer sends; the poll fails as against a silent panel.
TEST_P(HostileSendTest, AFloodingPeerFailsThePollWithinBoundedMemory) {
    const std::int64_t idleKib = PeakOfAnUnansweredPoll();
    ASSERT_GT(idleKib, 0);

    const auto peer = GetParam() == Wire::Tcp
                          ? std::make_unique<testing::FloodingPeer>()
                          : std::make_unique<testing::FloodingPeer>(pty.second());
    ASSERT_TRUE(peer->ok());
    WriteSettings(peer->port());
    const testing::WatchedSend flooded = testing::RunSenderWatchingMemory(Poll());
    EXPECT_EQ(flooded.result.status, kExitFailed) << flooded.result.err;
    EXPECT_EQ(flooded.result.out, "Polling error!\n");
    EXPECT_GT(peer->sent(), 4 * kLinkInputBufferBytes) << "the peer did flood";
    EXPECT_LT(flooded.peakKib - idleKib, 16 * 1024)
        << "peak " << flooded.peakKib << " KiB, unanswered poll " << idleKib << " KiB";
}

// An acknowledgement that the panel's end wrote before the program opened the
// device answers no frame of the poll. (Over TCP nothing can arrive before the
// program has the connection and writes its frame: tests/link covers that wire.)
using GreetingSendTest = HostileSendTest;

TEST_P(GreetingSendTest, AnAnswerWaitingBeforeThePollDoesNotCount) {
    QSerialPort panel;
    panel.setPortName(pty.second());
    ASSERT_TRUE(panel.open(QIODevice::ReadWrite));
    const std::string ack = AckFrame(1);
    panel.write(ack.data(), qint64(ack.size()));
    ASSERT_TRUE(panel.waitForBytesWritten(2000));
    WriteSettings(0);
    const testing::SendResult run = testing::RunSender(Poll());
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    EXPECT_EQ(run.out, "Polling error!\n");
}

INSTANTIATE_TEST_SUITE_P(Wires, HostileSendTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());
INSTANTIATE_TEST_SUITE_P(Wires, GreetingSendTest, ::testing::Values(Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
