// How the sign server runs its jobs: a fleet at once with each display's own
// outcome, the serial line beside TCP, and one display's jobs one after another.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "tests/server/server_fixture.h"

namespace pavrix::testing {
namespace {

// The milliseconds matter, because the tests compare starts and ends that can fall within one
// second.
QDateTime TimeOf(const QJsonObject& job, const char* key) {
    return QDateTime::fromString(job.value(QLatin1String(key)).toString(), Qt::ISODateWithMs);
}

// Each test starts its own panels, then calls WriteSettings with their addresses, then
// StartServer. The panels are locals of the test body, so they are gone before the server member
// is destroyed.
class ServerQueueTest : public ::testing::Test {
protected:
    void WriteSettings(const std::string& text) {
        QFile file(m_dir.filePath(QStringLiteral("pavrix.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }

    void StartServer() {
        m_server = std::make_unique<ServerProcess>(QStringList{
            "--settings", m_dir.filePath(QStringLiteral("pavrix.ini")), "--state",
            m_dir.filePath(QStringLiteral("state")), "--tick-ms", QString::number(kWireTickMs)});
        ASSERT_TRUE(m_server->ready()) << m_server->ErrorOutput().toStdString();
    }

    // Pads the number to three digits: 5 gives ID005 and 32 gives ID032, which fit the eight bytes
    // with the closing zero. An empty address leaves the last field blank, as the displays on the
    // serial line have it.
    static std::string Entry(int id, const QString& address) {
        char key[8];
        std::snprintf(key, sizeof key, "ID%03d", id);
        return std::string(key) + "=2x080,Tri," + address.toStdString() + "\r\n";
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ServerProcess> m_server;
};

TEST_F(ServerQueueTest, APageToThirtyTwoPanelsTellsWhichFourAreSilent) {
    FleetProcess answering(28);
    // Four panels numbered from 29, so the two fleets together cover displays 1 to 32 without a
    // gap.
    FleetProcess silent(4, {"--silent"}, 29);
    ASSERT_TRUE(answering.ready()) << answering.panel().ErrorOutput().toStdString();
    ASSERT_TRUE(silent.ready()) << silent.panel().ErrorOutput().toStdString();
    std::string ini = "[Communication]\r\nSendMode=TCPIP\r\n[Dimension Config]\r\n";
    for (int id = 1; id <= 32; ++id) {
        ini += Entry(id, id <= 28 ? answering.address(id) : silent.address(id));
    }
    WriteSettings(ini);
    StartServer();

    const qint64 id = m_server->Submit(
        {{"kind", "page"}, {"ids", "1-32"}, {"file", ExamplePageText()}, {"page", "003"}});
    // Submit gives 0 when there is no job to wait for, so the test stops here with the server's
    // own output.
    ASSERT_NE(id, 0) << m_server->ErrorOutput().toStdString();
    const QJsonObject job = m_server->WaitForJobEnd(id, 60000);
    // Four silent displays are enough to fail the whole job, though the other 28 succeed; the
    // entries below tell them apart.
    EXPECT_EQ(job.value(QStringLiteral("state")), QStringLiteral("failed"));
    const QJsonArray displays = job.value(QStringLiteral("displays")).toArray();
    ASSERT_EQ(displays.size(), 32);
    // Entry i belongs to display i + 1: index 27 is display 28, the last that answers, and index
    // 28 is display 29, the first silent one.
    for (int i = 0; i < 32; ++i) {
        const QJsonObject display = displays[i].toObject();
        EXPECT_EQ(display.value(QStringLiteral("id")), i + 1);
        EXPECT_EQ(display.value(QStringLiteral("result")),
                  i < 28 ? QStringLiteral("ok") : QStringLiteral("failed"))
            << "display " << i + 1;
        // An attempt is one run of the job for that display, so the silent ones also show 1
        // however long they were tried.
        EXPECT_EQ(display.value(QStringLiteral("attempts")), 1);
        if (i >= 28) {
            // The failure says where and why, as the windows' Details do.
            EXPECT_FALSE(display.value(QStringLiteral("detail")).toString().isEmpty());
        }
    }
    // Every answering panel has the page.
    EXPECT_TRUE(answering.panel().WaitForDistinctFrames(28, 5000));
}

// A scrolling message goes by the serial line whatever SendMode says: it runs
// while a TCP display's job runs, and a display's two jobs run in their order.
TEST_F(ServerQueueTest, TheSerialLineRunsBesideTcpAndOneDisplaysJobsInOrder) {
    WiredPanel serial(Wire::Pty);
    // The silent panel keeps the serial job busy waiting for answers, which gives the TCP job time
    // to run beside it.
    ASSERT_TRUE(serial.Start({"--id", "5", "--silent"})) << serial.Problem();
    FleetProcess tcp(1);
    ASSERT_TRUE(tcp.ready());
    // ComPort=4 picks the COM4 entry, which leads to the pseudo-terminal. Display 5 has no
    // address, since only the line reaches it.
    WriteSettings(
        "[Communication]\r\nSendMode=TCPIP\r\nBaudrate=9600\r\nComPort=4\r\n"
        "[Serial Devices]\r\nCOM4=" +
        serial.SerialDevice().toStdString() + "\r\n[Dimension Config]\r\n" +
        Entry(1, tcp.address(1)) + Entry(5, QString()));
    StartServer();
    QFile scroll(QStringLiteral(PAVRIX_FIXTURES "/next_train.srl"));
    ASSERT_TRUE(scroll.open(QIODevice::ReadOnly));

    // All three jobs are submitted before any check or wait, so that they compete. Pages 011 and
    // 012 let the frames of display 1's two jobs be told apart later.
    const qint64 onTheLine = m_server->Submit(
        {{"kind", "scroll"}, {"ids", "5"}, {"file", QString::fromLatin1(scroll.readAll())}});
    const qint64 first = m_server->Submit(
        {{"kind", "page"}, {"ids", "1"}, {"file", ExamplePageText()}, {"page", "011"}});
    const qint64 second = m_server->Submit(
        {{"kind", "page"}, {"ids", "1"}, {"file", ExamplePageText()}, {"page", "012"}});
    ASSERT_NE(onTheLine, 0) << m_server->ErrorOutput().toStdString();
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);

    // While the server holds the line, pavrix-send finds the port busy.
    m_server->WaitForJob(onTheLine, [](const QJsonObject& job) {
        // Without this wait pavrix-send could open the port before the server does, and the busy
        // check would fail.
        return job.value(QStringLiteral("state")) == QStringLiteral("running");
    });
    const SendResult busy = RunSender({"--settings", m_dir.filePath(QStringLiteral("pavrix.ini")),
                                       "scroll", PAVRIX_FIXTURES "/next_train.srl", "--id", "5"});
    EXPECT_EQ(busy.status, 1) << busy.out << busy.err;
    EXPECT_NE(busy.err.find("is in use by another program"), std::string::npos)
        << busy.out << busy.err;

    const QJsonObject earlier = m_server->WaitForJobEnd(first);
    const QJsonObject later = m_server->WaitForJobEnd(second);
    const QJsonObject line = m_server->WaitForJobEnd(onTheLine);
    // The panel on the line never answers, so failure is the expected end.
    EXPECT_EQ(line.value(QStringLiteral("state")), QStringLiteral("failed"));
    // The line's job and the first TCP one ran at once: each started before the other ended.
    EXPECT_LT(TimeOf(line, "started"), TimeOf(earlier, "ended"));
    // Both comparisons are needed. Spans of 0 to 50 and 10 to 30 pass, as 0 < 30 and 10 < 50;
    // spans of 0 to 20 and 30 to 50 pass the first but fail here, as 30 is not below 20.
    EXPECT_LT(TimeOf(earlier, "started"), TimeOf(line, "ended"));
    EXPECT_EQ(earlier.value(QStringLiteral("state")), QStringLiteral("done"));
    EXPECT_EQ(later.value(QStringLiteral("state")), QStringLiteral("done"));
    // Equal times are allowed, because the second job may start in the millisecond in which the
    // first ends.
    EXPECT_LE(TimeOf(earlier, "ended"), TimeOf(later, "started"));
    const QStringList frames = tcp.panel().FrameLines();
    // The last frame of page 11 must come before the first of page 12. Both start at -1 for "not
    // seen", so if page 12 never arrives the final comparison fails too.
    qsizetype lastOfFirst = -1;
    qsizetype firstOfSecond = -1;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (frames[i].contains(QLatin1String("page 11"))) {
            lastOfFirst = i;
        } else if (frames[i].contains(QLatin1String("page 12")) && firstOfSecond < 0) {
            firstOfSecond = i;
        }
    }
    ASSERT_GE(lastOfFirst, 0) << frames.join('\n').toStdString();
    EXPECT_LT(lastOfFirst, firstOfSecond) << frames.join('\n').toStdString();

    // The silent panel still records what it receives, which shows that the job went out on the
    // line despite SendMode=TCPIP.
    EXPECT_FALSE(serial.panel().FrameLines().isEmpty());
}

// A scrolling message over the line reaches the panel as pavrix-send sends it.
TEST_F(ServerQueueTest, AScrollJobSendsWhatPavrixSendSends) {
    WiredPanel serial(Wire::Pty);
    // One panel process answers for both displays, so the server's frames and those of pavrix-send
    // land in the same record.
    ASSERT_TRUE(serial.Start({"--id", "5", "--id", "6"})) << serial.Problem();
    WriteSettings(
        "[Communication]\r\nSendMode=RS232\r\nBaudrate=9600\r\nComPort=4\r\n"
        "[Serial Devices]\r\nCOM4=" +
        serial.SerialDevice().toStdString() + "\r\n[Dimension Config]\r\n" + Entry(5, QString()) +
        Entry(6, QString()));
    StartServer();
    QFile scroll(QStringLiteral(PAVRIX_FIXTURES "/next_train.srl"));
    ASSERT_TRUE(scroll.open(QIODevice::ReadOnly));
    const qint64 id = m_server->Submit({{"kind", "scroll"},
                                        {"ids", "5"},
                                        {"file", QString::fromLatin1(scroll.readAll())},
                                        {"row", "2"}});
    ASSERT_NE(id, 0) << m_server->ErrorOutput().toStdString();
    const QJsonObject job = m_server->WaitForJobEnd(id);
    EXPECT_EQ(job.value(QStringLiteral("state")), QStringLiteral("done"));
    EXPECT_EQ(job.value(QStringLiteral("row")), QStringLiteral("2"));
    // Taken before pavrix-send runs, so the list holds the server's frames alone.
    const QStringList served = serial.Received(1);

    // The server's job has ended by now; while it ran, the port would have been busy. Settings,
    // file, row and tick are the same, and only the display differs.
    const SendResult direct =
        RunSender({"--settings", m_dir.filePath(QStringLiteral("pavrix.ini")), "--tick-ms",
                   QString::number(kWireTickMs), "scroll", PAVRIX_FIXTURES "/next_train.srl",
                   "--id", "6", "--row", "2"});
    EXPECT_EQ(direct.status, 0) << direct.out << direct.err;
    // The record goes on growing, so twice the count is asked for and the server's half dropped:
    // with 3 frames served, it asks for 6 and keeps the last 3.
    QStringList sent = serial.Received(int(served.size()) * 2).mid(served.size());
    // The display number is the one expected difference, so it is evened out before comparing.
    sent.replaceInStrings(QStringLiteral("<ID06>"), QStringLiteral("<ID05>"));
    EXPECT_EQ(served.join('\n').toStdString(), sent.join('\n').toStdString());
    // Two empty lists would also compare equal.
    EXPECT_FALSE(served.isEmpty());
}

}  // namespace
}  // namespace pavrix::testing
