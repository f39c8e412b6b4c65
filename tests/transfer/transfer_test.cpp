// The coroutine steps, and transfers that are stopped, told apart by their
// detail and timed on the serial line.
#include "transfer/transfer.h"

#include <gtest/gtest.h>

#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/async_link.h"
#include "link/commands.h"
#include "link/link_frames.h"
#include "link/transfer_task.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/low_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/shared_state.h"
#include "transfer/command_transfer.h"

namespace pavrix {
namespace {

// Sets a flag when the frame that holds it goes.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

Task<int> Twice(int value) { co_return 2 * value; }

Task<int> Sum(std::vector<int>* trail) {
    int total = 0;
    for (int i = 1; i <= 3; ++i) {
        total += co_await Twice(i);
        trail->push_back(total);
    }
    co_return total;
}

// Waits on a timer's tick that may never come.
Task<void> WaitForTick(QTimer& timer, bool* destroyed, bool* resumed) {
    Sentinel sentinel{destroyed};
    Wake wake;
    wake.On(&timer, &QTimer::timeout);
    co_await wake.Sleep();
    *resumed = true;
}

TEST(TaskTest, SubTasksRunInOrderAndGiveTheirResults) {
    std::vector<int> trail;
    Task<int> task = Sum(&trail);
    EXPECT_TRUE(trail.empty()) << "a task starts when it is started";
    bool done = false;
    task.Start([&done] { done = true; });
    ASSERT_TRUE(done);
    EXPECT_EQ(task.Result(), 12);
    EXPECT_EQ(trail, (std::vector<int>{2, 6, 12}));
}

TEST(TaskTest, AWakeResumesTheStepAndADestroyedTaskNever) {
    QTimer timer;
    timer.setSingleShot(true);
    bool destroyed = false;
    bool resumed = false;
    {
        Task<void> task = WaitForTick(timer, &destroyed, &resumed);
        task.Start();
        timer.start(0);
        EXPECT_FALSE(resumed) << "the timer has not fired yet";
        ASSERT_TRUE(QTest::qWaitFor([&] { return resumed; }, 1000));
    }
    EXPECT_TRUE(destroyed);

    destroyed = false;
    resumed = false;
    {
        Task<void> task = WaitForTick(timer, &destroyed, &resumed);
        task.Start();
        timer.start(0);
        // Destroyed before its timer fires: its locals go, it never resumes.
    }
    EXPECT_TRUE(destroyed);
    QTest::qWait(20);
    EXPECT_FALSE(resumed);
}

// Waits on a stop request, woken as `from` says.
Task<void> WaitForStop(const LinkStop& stop, WakeFrom from, bool* resumed) {
    Wake wake;
    wake.On(&stop, &LinkStop::stopRequested, from);
    co_await wake.Sleep();
    *resumed = true;
}

TEST(TaskTest, AWakeFromTheSignalResumesInsideItOneFromTheLoopAfterIt) {
    for (const WakeFrom from : {WakeFrom::Signal, WakeFrom::EventLoop}) {
        LinkStop stop;
        bool resumed = false;
        Task<void> task = WaitForStop(stop, from, &resumed);
        task.Start();
        stop.Stop();
        // Input is read in the signal that brings it; a step that may drop
        // the signal's sender runs only once the signal has returned.
        EXPECT_EQ(resumed, from == WakeFrom::Signal);
        EXPECT_TRUE(QTest::qWaitFor([&] { return resumed; }, 1000));
        EXPECT_TRUE(task.done());
    }
}

// A command over a link to a panel on loopback TCP or over a pty.
class CancelTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(panel.listening());
        DisplayTable[10] = {2, 80, 1, panel.address()};
        LinkSettings.DelayPeriod = 300;
    }

    std::unique_ptr<CommandTransfer> Poll(std::unique_ptr<AsyncLink> link) {
        return std::make_unique<CommandTransfer>(
            std::move(link), "ID010 2x080 Tri-Color " + panel.address(), 0, nullptr);
    }

    // Serial port 1 at 9600 bit/s is one end of the pty pair; the test's
    // panel opens the other.
    bool PanelOnPty(QSerialPort& panelEnd) {
        if (!pty.ok()) {
            return false;
        }
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Serial Devices]\r\nCOM1=" + pty.first().toStdString() + "\r\n");
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        LinkSettings.ComPort = 1;
        LinkSettings.Baudrate = 9600;
        panelEnd.setPortName(pty.second());
        return panelEnd.open(QIODevice::ReadWrite);
    }

    testing::LoopbackPanel panel;
    testing::PtyPair pty;
};

// Cancelled while it waits for a silent panel's answer: the connection is
// closed at once, the transfer ends before its timer ticks again, and no
// further frame is written.
TEST_F(CancelTest, ACancelledTransferStopsAtOnceAndWritesNoMore) {
    panel.Silence();
    auto link = std::make_unique<TcpLink>();
    TcpLink& tcp = *link;
    auto transfer = Poll(std::move(link));
    QSignalSpy finished(transfer.get(), &Transfer::finished);
    QSignalSpy status(transfer.get(), &Transfer::statusChanged);
    transfer->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.frames().size() == 1; }, 3000));
    QSignalSpy ticks(&tcp.timer(), &TransferTimer::ticked);
    transfer->cancel();
    EXPECT_EQ(tcp.client().state(), QAbstractSocket::UnconnectedState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 1000));
    EXPECT_EQ(ticks.count(), 0) << "it ended before another tick";
    EXPECT_EQ(transfer->result(), TransferResult::Cancelled);
    EXPECT_EQ(transfer->status(), QStringLiteral("Transfer cancelled!"));
    EXPECT_TRUE(transfer->messages().empty()) << "a cancelled transfer tells no failure";
    QTest::qWait(400);  // past the pause after the failed attempt
    EXPECT_EQ(panel.frames().size(), 1u);
}

TEST_F(CancelTest, ACancelledSerialTransferClosesItsPort) {
    QSerialPort silent;
    ASSERT_TRUE(PanelOnPty(silent));
    auto link = std::make_unique<SerialLink>();
    SerialLink& serial = *link;
    auto transfer = Poll(std::move(link));
    QSignalSpy finished(transfer.get(), &Transfer::finished);
    transfer->start();
    QByteArray received;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (received += silent.readAll()).endsWith("\r\n"); }, 3000));
    QSignalSpy ticks(&serial.timer(), &TransferTimer::ticked);
    transfer->cancel();
    EXPECT_FALSE(serial.port().isOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 1000));
    EXPECT_EQ(ticks.count(), 0) << "it ended before another tick";
    QTest::qWait(400);
    EXPECT_EQ(received + silent.readAll(), QByteArray("<ID0A><?>\r\n"));
}

// A transfer dropped while it waits (its window closed, the program quit)
// stops its link on the way.
TEST_F(CancelTest, ATransferDestroyedWhileItWaitsClosesItsLink) {
    panel.Silence();
    QTcpSocket client;
    auto transfer = Poll(std::make_unique<TcpLink>(&client));
    transfer->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.frames().size() == 1; }, 3000));
    transfer.reset();
    EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    QTest::qWait(400);
    EXPECT_EQ(panel.frames().size(), 1u);
}

// What the operator reads below the failure: the display, its address, the
// step, the attempts and the cause.
TEST_F(CancelTest, AFailureSaysWhereWhichStepAndWhy) {
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> reply;
        const char* cause;
    } cases[] = {
        {"silent", [](const std::string&) { return std::string(); },
         "no answer within the time-out"},
        {"another display's answer", [](const std::string&) { return AckFrame(11); },
         "a wrong acknowledgement"},
    };
    LinkSettings.DelayPeriod = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel.SetReply(c.reply);
        auto timer = std::make_unique<TransferTimer>();
        timer->setInterval(1);
        auto link = std::make_unique<TcpLink>(nullptr, timer.get());
        auto transfer = Poll(std::move(link));
        QSignalSpy finished(transfer.get(), &Transfer::finished);
        transfer->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
        ASSERT_EQ(transfer->messages().size(), 1u);
        EXPECT_EQ(transfer->messages()[0].text, QStringLiteral("Polling error!"));
        EXPECT_EQ(transfer->messages()[0].detail.toStdString(),
                  "Display 10 at " + panel.address() +
                      ", the command frame: 5 attempts, the last one failed: " + c.cause + ".");
    }

    // Nobody listens at the address; in the second language the cause is
    // the language file's.
    const testing::ClosedLowPort closed;
    ASSERT_NE(closed.port(), 0);
    const std::string entry = "ID010 2x080 Tri-Color 127.0.0.1:" + std::to_string(closed.port());
    WriteFile(QStringLiteral("langSetting.INI"),
              "[Message]\r\nmsgCauseRefused=Verbindung abgelehnt\r\n");
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german);
        LanguageOn = german;
        auto transfer =
            std::make_unique<CommandTransfer>(std::make_unique<TcpLink>(), entry, 0, nullptr);
        QSignalSpy finished(transfer.get(), &Transfer::finished);
        transfer->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 3000));
        ASSERT_EQ(transfer->messages().size(), 1u);
        EXPECT_EQ(transfer->messages()[0].text, QStringLiteral("Cannot create TCP link!"));
        EXPECT_EQ(transfer->messages()[0].detail, german ? QStringLiteral("Verbindung abgelehnt")
                                                         : QStringLiteral("connection refused"));
    }
}

TEST(ByteTimeTest, TenBitsAByteAtTheLinesRate) {
    const struct {
        qint64 bytes;
        qint32 baud;
        int ms;
    } cases[] = {{1, 9600, 2}, {960, 9600, 1000}, {1000, 9600, 1042},
                 {0, 9600, 0}, {100, 0, 0},       {11520, 115200, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(ByteTimeMs(c.bytes, c.baud), c.ms) << c.bytes << " at " << c.baud;
    }
}

// At 9600 bit/s a frame of 1000 bytes takes 1042 ms to leave; the panel
// answers it 1100 ms after its first byte. The acknowledgement wait starts
// once the last byte has left, so the one attempt is answered.
TEST_F(CancelTest, TheSerialWaitStartsOnceTheFrameHasLeft) {
    QSerialPort panelEnd;
    ASSERT_TRUE(PanelOnPty(panelEnd));
    QByteArray received;
    int frames = 0;
    QObject::connect(&panelEnd, &QSerialPort::readyRead, [&] {
        if (received.isEmpty()) {
            QTimer::singleShot(1100, &panelEnd,
                               [&] { panelEnd.write(QByteArray::fromStdString(AckFrame(10))); });
        }
        received += panelEnd.readAll();
        frames = int(received.count("\r\n"));
    });

    TransferTimer timer;
    timer.setInterval(20);  // a time-out of 220 ms
    SerialLink link(nullptr, &timer);
    const std::string frame = AddressPrefix(10) + std::string(1000 - 8, 'x') + "\r\n";
    Task<LinkOpenResult> open = link.Open({});
    open.Start();
    ASSERT_TRUE(open.done());
    ASSERT_EQ(open.Result(), LinkOpenResult::Opened);
    Task<bool> exchange = ExchangeFrame(link, 10, frame, 2, {false, {}});
    exchange.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exchange.done(); }, 5000));
    EXPECT_TRUE(exchange.Result());
    EXPECT_EQ(frames, 1) << "one attempt";
}

}  // namespace
}  // namespace pavrix
