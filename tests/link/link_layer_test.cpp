/*
 * Runs the link layer's opens, writes and acknowledgement waits against a peer that the test plays
 * itself, on loopback TCP or on the far end of a pty pair. Both sides share one thread, so the
 * peer acts only while an event loop runs, which is why replies are tied to the ticks of the very
 * timer that the wait counts. The fixtures open or configure the link before each test, and the
 * tests then compare the outcome, the number of ticks and the state left behind. Timer and tick
 * tests need no peer.
 */
#include "link/link_layer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "link/link_frames.h"
#include "tests/support/await_task.h"
#include "tests/support/low_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/shared_state.h"
#include "tests/support/without_file_override.h"

namespace pavrix {
namespace {

using testing::ProgramDirTest;

// The waits run to their end here; the status of the last one as 1
// (acknowledged), 0 (a wrong reply) or -1 (time-out).
LinkStop stop;
int AckStatus = 0;
// Blocks until the wait has finished, so AckStatus belongs to this call as soon as it returns, and
// holds only until the next one. The result is true for status 1 alone; a test must look at
// AckStatus to tell a wrong reply from a time-out.
bool Ack(Task<AckOutcome> wait) {
    const AckOutcome outcome = AwaitBlocking(std::move(wait));
    AckStatus = outcome == AckOutcome::Acknowledged ? 1
                : outcome == AckOutcome::WrongReply ? 0
                                                    : -1;
    return AckStatus == 1;
}

TEST(TransferTimerTickTest, AdvancesBothCountersUpToTheLimit) {
    TransferTimer timer;
    // A counter still below 30000 takes the full step, so 29950 becomes 30050 instead of being cut
    // to 30000; the next tick then finds it past the limit and leaves it.
    timer.TickCounter = 29950;
    timer.TransferTimerTick(100);
    EXPECT_EQ(timer.TickCounter, 30050);
    EXPECT_EQ(timer.DelayCounter, 0) << "only a waiting pause counts";
    timer.TransferTimerTick(100);
    EXPECT_EQ(timer.TickCounter, 30050) << "stops once past the limit";

    // Here the limit is met exactly: 29900 goes to 30000 on the first tick, and the second adds
    // nothing.
    timer.DelayWaiting = true;
    timer.DelayCounter = 29900;
    timer.TransferTimerTick(100);
    timer.TransferTimerTick(100);
    EXPECT_EQ(timer.DelayCounter, 30000);
}

// A panel on loopback TCP, played by the test on its own event loop: it
// answers when the acknowledgement wait has counted a given time.
class TcpPanel : public QObject {
public:
    TcpPanel() {
        testing::ListenOnLowPort(server);
        // The connection is taken when the event loop delivers the signal, not when the client's
        // connect succeeds; until then peer is null. A further connection would replace the
        // earlier socket.
        connect(&server, &QTcpServer::newConnection, this,
                [this] { peer.reset(server.nextPendingConnection()); });
    }
    quint16 port() const { return server.serverPort(); }
    // Sends the reply once TickCounter reaches tickMs during the next wait.
    void ReplyAt(TransferTimer& timer, int tickMs, std::string reply) {
        // The reply is captured by value because the slot runs long after this call has returned.
        // The comparison is for equality and the counter moves in steps of 100, so tickMs has to
        // be a multiple of 100. The slot stays connected for as long as the timer lives.
        connect(&timer, &TransferTimer::ticked, this, [this, &timer, tickMs, reply] {
            if (peer && timer.TickCounter == tickMs) {
                peer->write(reply.data(), qint64(reply.size()));
            }
        });
    }
    void SendNow(const std::string& bytes) {
        peer->write(bytes.data(), qint64(bytes.size()));
        // Hands the bytes to the system at once, so they leave even when no event loop runs before
        // the next step. The caller must have a connected peer.
        peer->flush();
    }

    QTcpServer server;
    // Declared after the server so that it is destroyed first. The socket is a child of the
    // server, which would otherwise delete it and leave this pointer to delete it a second time.
    std::unique_ptr<QTcpSocket> peer;
};

class TcpLinkTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // Ticks that count 100 ms each, 20 ms apart: a time-out costs 220 ms.
        timer.setInterval(20);
        // The port is passed as a signed 16-bit number, so one above 32767 would turn negative;
        // the panel gets its port from ListenOnLowPort.
        ASSERT_TRUE(OpenTcpLink(client, QStringLiteral("127.0.0.1"), std::int16_t(panel.port())));
        // The client can be connected before the server object has taken the connection, and the
        // tests use panel.peer without a check.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.peer != nullptr; }));
    }
    void TearDown() override {
        CloseTcpLink(client);
        ProgramDirTest::TearDown();
    }

    TcpPanel panel;
    QTcpSocket client;
    TransferTimer timer;
};

TEST_F(TcpLinkTest, RepliesEndInTheirAckStatus) {
    struct Case {
        const char* what;
        int replyAtMs;  // 0: never
        std::string reply;
        bool acknowledged;
        int ackStatus;
    };
    // The time-out falls at 1100, the 11th tick of 100. A reply sent at 1000 has one more interval
    // to arrive, one sent at 1100 has none. The garbage has the eight characters of a real
    // acknowledgement and is judged a wrong reply, while nine characters fail by time-out even
    // though they begin with the right one.
    const std::vector<Case> cases = {
        {"right acknowledgement", 300, AckFrame(10), true, 1},
        {"acknowledgement of ID 11", 300, AckFrame(11), false, 0},
        {"garbage of eight characters", 300, "garbage!", false, 0},
        {"nine characters at once", 300, AckFrame(10) + "x", false, -1},
        {"late, inside the time-out", 1000, AckFrame(10), true, 1},
        {"late, after the time-out", 1100, AckFrame(10), false, -1},
        {"silent", 0, "", false, -1},
    };
    for (const Case& c : cases) {
        // Each case needs its own timer: the slot of ReplyAt stays connected, so on a shared timer
        // the replies of earlier cases would be sent again in later ones.
        TransferTimer caseTimer;
        caseTimer.setInterval(20);
        if (c.replyAtMs > 0) {
            panel.ReplyAt(caseTimer, c.replyAtMs, c.reply);
        }
        QSignalSpy ticks(&caseTimer, &TransferTimer::ticked);
        EXPECT_EQ(Ack(WaitTcpAck(client, caseTimer, 10, stop)), c.acknowledged) << c.what;
        EXPECT_EQ(AckStatus, c.ackStatus) << c.what;
        EXPECT_FALSE(caseTimer.isEnabled()) << c.what;
        if (c.ackStatus == -1) {
            EXPECT_EQ(ticks.count(), 11) << c.what << ": the time-out is the 11th tick";
        }
        // A reply sent at the last tick arrives after the wait; it must not
        // become the start of the next case's reply.
        QTest::qWait(50);
        client.readAll();
    }
}

// The eighth character is in the client's buffer when the tick of the time-out
// wakes the wait: the wait reads the whole acknowledgement, and the time-out
// wins all the same.
TEST_F(TcpLinkTest, TheTimeOutWinsOverAReplyCompletedAtTheSameTick) {
    QObject::connect(&timer, &TransferTimer::ticked, &timer, [this] {
        if (timer.TickCounter == 1100) {
            panel.SendNow(AckFrame(10));
            // Waiting inside the slot pulls the bytes into the client's buffer before the wait
            // gets control back. It loops because the eight characters may come in pieces, and a
            // second without data ends it.
            while (client.bytesAvailable() < 8 && client.waitForReadyRead(1000)) {
            }
        }
    });
    EXPECT_FALSE(Ack(WaitTcpAck(client, timer, 10, stop)));
    EXPECT_EQ(AckStatus, -1);
    EXPECT_EQ(client.bytesAvailable(), 0) << "the acknowledgement was there and was read";
}

TEST_F(TcpLinkTest, InputBeforeTheWaitStartsTheReply) {
    // The wait does not discard what is already buffered: these five characters and the three sent
    // at 200 make up the eight of "<ID0A>\r\n".
    panel.SendNow("<ID0A");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() == 5; }));
    panel.ReplyAt(timer, 200, ">\r\n");
    EXPECT_TRUE(Ack(WaitTcpAck(client, timer, 10, stop)));
}

TEST_F(TcpLinkTest, DisplayZeroIsAcknowledgedAtOnceWithoutReading) {
    panel.SendNow("pending");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() == 7; }));
    QSignalSpy ticks(&timer, &TransferTimer::ticked);
    EXPECT_TRUE(Ack(WaitTcpAck(client, timer, 0, stop)));
    EXPECT_EQ(AckStatus, 1);
    EXPECT_EQ(ticks.count(), 0);
    EXPECT_EQ(client.readAll(), QByteArray("pending"));
}

TEST_F(TcpLinkTest, AClosedConnectionFailsTheWriteAndTimesOut) {
    panel.peer->close();
    // The client notices the close only through its event loop. A write before that could still be
    // accepted into the buffer and succeed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(WriteFrame(client, "<ID0A><?>\r\n"));
    EXPECT_FALSE(Ack(WaitTcpAck(client, timer, 10, stop)));
    EXPECT_EQ(AckStatus, -1);
}

TEST_F(TcpLinkTest, AFrameReachesThePanelWhole) {
    ASSERT_TRUE(WriteFrame(client, "<ID0A><?>\r\n"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel.peer->readAll() == QByteArray("<ID0A><?>\r\n"); }));
}

TEST(OpenTcpLinkTest, RefusedOrInvalidTargetsFail) {
    QTcpServer closed;
    ASSERT_TRUE(testing::ListenOnLowPort(closed));
    // Read before close(), since a server that no longer listens reports port 0. Closing then
    // leaves a port where nothing answers, so the connection is refused.
    const auto port = std::int16_t(closed.serverPort());
    closed.close();
    QTcpSocket client;
    EXPECT_FALSE(OpenTcpLink(client, QStringLiteral("127.0.0.1"), port));
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(OpenTcpLink(client, QStringLiteral("127.0.0.1"), 0));
    EXPECT_FALSE(OpenTcpLink(client, QString(), 80));
}

// A listener whose accept queue is full drops further handshakes: the
// connection never comes up and the open gives up at its deadline.
TEST(OpenTcpLinkTest, GivesUpOnAConnectionThatNeverComesUp) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    const auto port = std::int16_t(testing::BindLowPort(listener));
    ASSERT_NE(port, 0);
    ASSERT_EQ(::listen(listener, 0), 0);

    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    // Nothing accepts on the listener, so these connections stay in its queue, and four are more
    // than a backlog of 0 admits. connectToHost only starts them; the pause below lets them go out
    // ahead of the client under test.
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    }
    QTest::qWait(50);

    QTcpSocket client;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(OpenTcpLink(client, QStringLiteral("127.0.0.1"), port));
    // The lower bound tells the deadline from a quick refusal, which would also return false; 5 ms
    // are allowed for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), kTcpConnectMs - 5);
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    ::close(listener);
}

class SerialLinkTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(pty.ok());
        // ComPort=3 selects the key COM3, which names the first end of the pty; the panel holds
        // the second. The file has to be written before LoadSettings reads it.
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Communication]\r\nSendMode=RS232\r\nComPort=3\r\nBaudrate=19200\r\n"
                  "[Serial Devices]\r\nCOM3=" +
                      pty.first().toStdString() + "\r\n");
        LoadSettings();
        timer.setInterval(20);
        panel.setPortName(pty.second());
        ASSERT_TRUE(panel.open(QIODevice::ReadWrite));
    }

    // Declared ahead of the ports so that it outlives them, as members are destroyed in reverse
    // order.
    testing::PtyPair pty;
    QSerialPort port;
    QSerialPort panel;
    TransferTimer timer;
};

TEST_F(SerialLinkTest, OpensTheConfiguredDeviceAndExchangesFrames) {
    ASSERT_TRUE(OpenSerialPort(port));
    EXPECT_EQ(port.baudRate(), 19200);
    EXPECT_EQ(port.parity(), QSerialPort::NoParity);
    EXPECT_EQ(port.dataBits(), QSerialPort::Data8);
    EXPECT_EQ(port.stopBits(), QSerialPort::OneStop);

    ASSERT_TRUE(WriteFrame(port, "<ID10><?>\r\n"));
    QByteArray received;
    // Each readAll returns only what has arrived so far, so the pieces are added up until the
    // frame is complete.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (received += panel.readAll()) == "<ID10><?>\r\n"; }));
    // Display 16 is 10 in hexadecimal, so this is its acknowledgement. The next reply, 0F, is that
    // of display 15: well formed, but a wrong reply with status 0.
    panel.write("<ID10>\r\n");
    EXPECT_TRUE(Ack(WaitSerialAck(port, timer, 16, stop)));
    panel.write("<ID0F>\r\n");
    EXPECT_FALSE(Ack(WaitSerialAck(port, timer, 16, stop)));
    EXPECT_EQ(AckStatus, 0);
    EXPECT_TRUE(CloseSerialPort(port));
    EXPECT_FALSE(port.isOpen());
}

// The bit rate of the file is the one the device opens at, also above 32767;
// one that no device can use refuses the open rather than open at another.
TEST_F(SerialLinkTest, TheBitRateIsUsedInFullOrTheOpenRefused) {
    // As signed 16-bit numbers 115200 and 57600 would wrap to -15872 and -7936, so they show that
    // the rate keeps its full width; 1200 covers the small ones.
    for (const int rate : {115200, 57600, 1200}) {
        SCOPED_TRACE(rate);
        LinkSettings.Baudrate = rate;
        ASSERT_TRUE(OpenSerialPort(port));
        EXPECT_EQ(port.baudRate(), rate);
        CloseSerialPort(port);
    }
    for (const int rate : {0, -70000}) {
        SCOPED_TRACE(rate);
        LinkSettings.Baudrate = rate;
        EXPECT_FALSE(OpenSerialPort(port));
        EXPECT_FALSE(port.isOpen());
    }
}

TEST_F(SerialLinkTest, MissingOrBusyDevicesFailToOpen) {
    LinkSettings.ComPort = 9;  // no [Serial Devices] key: /dev/ttyS8, absent here
    // The file is rewritten without another LoadSettings, and the failure cause below still names
    // the new path: the device is looked up in the file, the port number in LinkSettings.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM9=" + Path("absent").toStdString() + "\r\n");
    EXPECT_FALSE(OpenSerialPort(port));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(SerialOpenFailureCause(port),
              "The device " + Path("absent") +
                  " does not exist: the adapter may be unplugged, or the settings name another "
                  "device for this port.");

    LinkSettings.ComPort = 1;
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM1=" + pty.second().toStdString() + "\r\n");
    EXPECT_FALSE(OpenSerialPort(port)) << "the test's panel holds it";
    EXPECT_FALSE(port.isOpen());
    // Only the start is compared, because the text after the bracket is not fixed by the test.
    EXPECT_TRUE(SerialOpenFailureCause(port).startsWith("The device " + pty.second() +
                                                        " is in use by another program ("))
        << SerialOpenFailureCause(port).toStdString();

    // An open that works leaves no cause behind.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM1=" + pty.first().toStdString() + "\r\n");
    EXPECT_TRUE(OpenSerialPort(port));
    EXPECT_EQ(SerialOpenFailureCause(port), QString());
}

// A device the user may not open: the cause names its group and how to join it.
TEST_F(SerialLinkTest, ADeviceWithoutPermissionSaysWhichGroupToJoin) {
    const QByteArray device = QFile::encodeName(pty.first());
    struct stat before {};
    ASSERT_EQ(::stat(device.constData(), &before), 0);
    ASSERT_EQ(::chmod(device.constData(), 0), 0);
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM1=" + pty.first().toStdString() + "\r\n");
    LinkSettings.ComPort = 1;
    bool opened = true;
    {
        // A process that may override file permissions, as root may, would open the device in
        // spite of mode 0, so that ability is given up for this scope only. The result is kept in
        // a variable and checked after the mode has been restored.
        const testing::WithoutFileOverride asAUser;
        ASSERT_TRUE(asAUser.active());
        opened = OpenSerialPort(port);
    }
    ::chmod(device.constData(), before.st_mode & 07777);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(port.isOpen());
    const QString group = QFileInfo(pty.first()).group();
    EXPECT_EQ(SerialOpenFailureCause(port),
              QStringLiteral("No permission to open %1 (group %2). On Debian, add the user to the "
                             "group %2 (sudo adduser $USER %2) and log in again.")
                  .arg(pty.first(), group));
}

TEST_F(SerialLinkTest, AVanishingDeviceEndsTheWaitByTimeOut) {
    ASSERT_TRUE(OpenSerialPort(port));
    panel.close();
    QObject::connect(&timer, &TransferTimer::ticked, &timer, [this] {
        // The device goes at the third tick, in the middle of the wait; the other eight are still
        // counted, so the caller sees an ordinary time-out.
        if (timer.TickCounter == 300) {
            pty.Stop();
        }
    });
    QSignalSpy ticks(&timer, &TransferTimer::ticked);
    EXPECT_FALSE(Ack(WaitSerialAck(port, timer, 1, stop)));
    EXPECT_EQ(AckStatus, -1);
    EXPECT_EQ(ticks.count(), 11);
    // Left open, its failing reads would wake the wait without end.
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(WriteFrame(port, "<ID01><?>\r\n"));
}

TEST(WaitTicksTest, EndsAtTheTickThatReachesTheTime) {
    TransferTimer timer;
    timer.setInterval(1);
    // 301 needs a fourth tick because three reach only 300, and zero or less ends without a tick.
    // 40000 ends after 300 ticks, since the pause counter stops at 30000. One timer serves all the
    // cases, so each wait has to start its count afresh.
    const std::pair<int, int> cases[] = {{300, 3}, {301, 4}, {0, 0}, {-5, 0}, {40000, 300}};
    for (const auto& [milliseconds, expectedTicks] : cases) {
        QSignalSpy ticks(&timer, &TransferTimer::ticked);
        AwaitBlocking(WaitTicks(timer, milliseconds, stop));
        EXPECT_EQ(ticks.count(), expectedTicks) << milliseconds;
        EXPECT_FALSE(timer.DelayWaiting);
        EXPECT_FALSE(timer.isEnabled());
    }
}

}  // namespace
}  // namespace pavrix
