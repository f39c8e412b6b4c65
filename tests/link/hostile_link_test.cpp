// The link against peers that misbehave, over loopback TCP and a pty pair: one
// that streams bytes without end, and one whose answer came before the question.
#include <gtest/gtest.h>

#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "core/settings.h"
#include "link/async_link.h"
#include "link/commands.h"
#include "link/link_frames.h"
#include "link/link_layer.h"
#include "tests/support/await_task.h"
#include "tests/support/hostile_peer.h"
#include "tests/support/low_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

using testing::Wire;

const std::string kPoll = AddressPrefix(1) + "<?>\r\n";

// The program's end of the link: a TCP client or a serial port, opened by the
// link layer as a transfer opens it, and the frame link over it.
class HostileLinkTest : public testing::ProgramDirTest, public ::testing::WithParamInterface<Wire> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // Ticks that count 100 ms each, 20 ms apart: a time-out costs 220 ms.
        timer.setInterval(20);
        LinkSettings.DelayPeriod = 300;
        ASSERT_TRUE(pty.ok());
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Serial Devices]\r\nCOM1=" + pty.first().toStdString() + "\r\n");
        LinkSettings.ComPort = 1;
    }
    void TearDown() override {
        CloseTcpLink(client);
        CloseSerialPort(port);
        ProgramDirTest::TearDown();
    }

    bool OpenLink(int tcpPort) {
        if (GetParam() == Wire::Tcp) {
            link = std::make_unique<TcpLink>(&client, &timer);
            return OpenTcpLink(client, QStringLiteral("127.0.0.1"), std::int16_t(tcpPort));
        }
        link = std::make_unique<SerialLink>(&port, &timer);
        return OpenSerialPort(port);
    }
    QIODevice& device() { return GetParam() == Wire::Tcp ? static_cast<QIODevice&>(client) : port; }

    testing::PtyPair pty;
    QTcpSocket client;
    QSerialPort port;
    TransferTimer timer;
    std::unique_ptr<AsyncLink> link;
};

// Whatever the peer sends, the link holds no more than its bound, in the
// waits and in the pauses between them (where nothing reads); the exchange
// fails as against any peer that does not answer.
TEST_P(HostileLinkTest, AFloodingPeerNeverGrowsTheLinksInput) {
    const auto peer = GetParam() == Wire::Tcp
                          ? std::make_unique<testing::FloodingPeer>()
                          : std::make_unique<testing::FloodingPeer>(pty.second());
    ASSERT_TRUE(peer->ok());
    ASSERT_TRUE(OpenLink(peer->port()));
    qint64 most = 0;
    QObject::connect(&timer, &TransferTimer::ticked, &timer,
                     [&] { most = std::max(most, device().bytesAvailable()); });

    EXPECT_FALSE(AwaitBlocking(ExchangeFrame(*link, 1, kPoll)));
    EXPECT_EQ(link->failureCause(), QStringLiteral("no answer within the time-out"))
        << "past eight characters a reply ends by time-out";
    AwaitBlocking(link->Pause(300));
    EXPECT_GT(peer->sent(), 4 * kLinkInputBufferBytes);
    EXPECT_LE(most, kLinkInputBufferBytes);
    EXPECT_LE(device().bytesAvailable(), kLinkInputBufferBytes);
}

// The far end as the test plays it: a TCP connection accepted by the test's
// server, or the panel's end of the pty pair.
class AnsweringEnd {
public:
    AnsweringEnd(Wire wire, const QString& ptyEnd) : m_wire(wire) {
        if (wire == Wire::Tcp) {
            testing::ListenOnLowPort(m_server);
        } else {
            m_serial.setPortName(ptyEnd);
            m_serial.open(QIODevice::ReadWrite);
        }
    }
    int port() const { return m_server.serverPort(); }
    bool Accepted() {
        if (m_wire == Wire::Pty) {
            return m_serial.isOpen();
        }
        if (!m_peer && QTest::qWaitFor([&] { return m_server.hasPendingConnections(); })) {
            m_peer.reset(m_server.nextPendingConnection());
        }
        return m_peer != nullptr;
    }
    QIODevice& device() {
        return m_wire == Wire::Tcp ? *m_peer : static_cast<QIODevice&>(m_serial);
    }
    // Writes now and waits until the bytes have left.
    void Write(const std::string& bytes) {
        device().write(bytes.data(), qint64(bytes.size()));
        if (m_wire == Wire::Tcp) {
            m_peer->flush();
        } else {
            m_serial.flush();
        }
    }

private:
    Wire m_wire;
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_peer;
    QSerialPort m_serial;
};

// An acknowledgement that came before the frame was written answers nothing:
// whether the link has read it already or the system still holds it.
TEST_P(HostileLinkTest, AnAnswerWaitingBeforeTheFrameDoesNotCount) {
    AnsweringEnd peer(GetParam(), pty.second());
    if (GetParam() == Wire::Pty) {
        // Written before the program opens its end: the pty keeps it.
        ASSERT_TRUE(peer.Accepted());
        peer.Write(AckFrame(1));
    }
    ASSERT_TRUE(OpenLink(peer.port()));
    ASSERT_TRUE(peer.Accepted());
    if (GetParam() == Wire::Tcp) {
        peer.Write(AckFrame(1));
    }
    // Nothing runs the event loop: the answer stays with the system.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(AwaitBlocking(ExchangeFrame(*link, 1, kPoll, 1, {false, {}})));

    // Read by the link during an earlier wait.
    peer.Write(AckFrame(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return device().bytesAvailable() == 8; }));
    EXPECT_FALSE(AwaitBlocking(ExchangeFrame(*link, 1, kPoll, 1, {false, {}})));
}

// A late answer to the first attempt that arrives while a later attempt waits
// is that attempt's acknowledgement.
TEST_P(HostileLinkTest, ALateAnswerDuringALaterAttemptsWaitCounts) {
    AnsweringEnd peer(GetParam(), pty.second());
    ASSERT_TRUE(OpenLink(peer.port()));
    ASSERT_TRUE(peer.Accepted());
    int waits = 0;
    QObject::connect(&timer, &TransferTimer::ticked, &timer, [&] {
        // The first tick of the second wait: its frame has been written.
        if (timer.TickCounter == 100 && ++waits == 2) {
            peer.Write(AckFrame(1));
        }
    });
    EXPECT_TRUE(AwaitBlocking(ExchangeFrame(*link, 1, kPoll, 2, {false, {}})));
}

INSTANTIATE_TEST_SUITE_P(Wires, HostileLinkTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
