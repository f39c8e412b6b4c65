// Schedule downloads to the virtual panel program over loopback TCP and over a
// pty pair, through the serial and the TCP entry point.
#include <gtest/gtest.h>

#include <QSerialPort>
#include <QTcpSocket>
#include <vector>

#include "core/settings.h"
#include "link/link_layer.h"
#include "schedules/schedule_transmission.h"
#include "tests/support/await_task.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

using testing::Wire;

// Fills up with blanks to the width and never cuts: "Flip" at width 20 gains 16 blanks, while a
// path longer than 100 characters stays whole.
std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

// Drives SendSchFile directly, without any window. The test calls StartPanel first, with or
// without fault options, and then Send, which uses the link that the parameter selects.
class ScheduleIntegrationTest : public testing::ProgramDirTest,
                                public ::testing::WithParamInterface<Wire> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(m_wired.ok()) << m_wired.Problem();
        // The second lines hold HH:MM here and ~A in y.msg. They reach the panel as <DT> and <GA>,
        // so the frames also show that message text is translated on its way out.
        WriteFile(QStringLiteral("x.msg"),
                  "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>X 1\r\n"
                  "<L02><SB><CB>HH:MM\r\n");
        WriteFile(QStringLiteral("y.msg"),
                  "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01>Y 1\r\n<L02>~A\r\n");
        // Mondays at 08:30: x 5 s Appear, y 10 s Flip, x 3 s Fall.
        std::string schedule =
            "*** Pavrix Schedule File ***\r\nWeek = 2\r\nHour =8\r\nMin =30\r\nRow = 2\r\n"
            "Col = 80\r\nNo of Sequence = 3\r\n";
        // Each entry becomes three lines: path, delay, feature. Their number must agree with the
        // "No of Sequence = 3" written above.
        const struct {
            const char* file;
            const char* delay;
            const char* feature;
        } entries[] = {{"x.msg", "5", "Appear"}, {"y.msg", "10", "Flip"}, {"x.msg", "3", "Fall"}};
        for (const auto& entry : entries) {
            schedule += Padded(Path(QString::fromLatin1(entry.file)).toStdString(), 100) + "\r\n" +
                        entry.delay + "\r\n" + Padded(entry.feature, 20) + "\r\n";
        }
        WriteFile(QStringLiteral("s.sch"), schedule);
    }

    // Starts the panel as display 10 with the fault options, writes a settings
    // file that reaches it and loads it.
    void StartPanel(QStringList options = {}) {
        // The panel starts before the settings are written because its address and link sections
        // are part of them.
        ASSERT_TRUE(m_wired.Start(QStringList{"--id", "10"} + options)) << m_wired.Problem();
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID010=2x080,Tri," +
                                                    m_wired.Address() + "\r\n" +
                                                    m_wired.LinkSections({"Delay Period=100"}));
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        LoadSettings();
    }

    // The entry point of the wire, with ticks 5 ms apart.
    bool Send() {
        // Both endpoints exist for either wire, but only the selected one is opened. The link
        // objects below hold pointers to an endpoint and to the timer, and live in an inner block
        // so that they go away first.
        QSerialPort port;
        QTcpSocket client;
        TransferTimer timer;
        timer.setInterval(testing::kWireTickMs);
        const SendStatus status = [this](const QString& text) { m_status.push_back(text); };
        const SendNotice notice = [this](const QString& text) { m_notices.push_back(text); };
        const QString path = Path(QStringLiteral("s.sch"));
        bool sent = false;
        if (GetParam() == Wire::Tcp) {
            // The port is passed as a signed 16-bit number, so one above 32767 turns negative with
            // the same bits: 50000 becomes -15536. EXPECT is used because ASSERT cannot return
            // from a function that yields a bool.
            EXPECT_TRUE(OpenTcpLink(client, QStringLiteral("127.0.0.1"),
                                    std::int16_t(m_wired.panel().tcpPort())));
            TcpLink link(&client, &timer);
            sent = (AwaitBlocking(SendSchFile(link, status, notice, path, 10, "b")) ==
                    ScheduleSendResult::Sent);
            CloseTcpLink(client);
        } else {
            EXPECT_TRUE(OpenSerialPort(port));
            SerialLink link(&port, &timer);
            sent = (AwaitBlocking(SendSchFile(link, status, notice, path, 10, "b")) ==
                    ScheduleSendResult::Sent);
            CloseSerialPort(port);
        }
        return sent;
    }

    std::string Log() { return m_wired.panel().Lines().join('\n').toStdString(); }

    testing::WiredPanel m_wired{GetParam()};
    std::vector<QString> m_status;
    std::vector<QString> m_notices;
};

// Raw strings, so \r\n is four visible characters here, just as the panel's log prints them. The
// order is that of sending: both lines of page 13, both of page 14, then the schedule.
const QStringList kFrames = {R"(<ID0A><L01><P013><SA><CA>X 1 \r\n)",
                             R"(<ID0A><L02><P013><SB><CB><DT> \r\n)",
                             R"(<ID0A><L01><P014>Y 1 \r\n)", R"(<ID0A><L02><P014><GA> \r\n)",
                             R"(<ID0A><TB>1083001305A,01410B,01303F\r\n)"};

TEST_P(ScheduleIntegrationTest, ThePagesThenTheScheduleReachThePanel) {
    // No fault options, so each frame is expected exactly once.
    StartPanel();
    EXPECT_TRUE(Send());
    EXPECT_EQ(m_wired.Received(5), kFrames) << Log();
    EXPECT_EQ(m_wired.Summaries(5).last(),
              QStringLiteral("schedule B Mon 08:30: page 13 5s A, page 14 10s B, page 13 3s F"));
    EXPECT_EQ(m_status.back(), QStringLiteral("<--- Ack"));
    EXPECT_TRUE(m_notices.empty());
}

TEST_P(ScheduleIntegrationTest, EveryFrameHasFiveAttempts) {
    // With four copies ignored, the fifth and last attempt is the one that gets its answer, so the
    // download still succeeds. Five frames of five copies each make the 25 expected below.
    StartPanel({"--ignore-first", "4"});  // of every distinct frame
    EXPECT_TRUE(Send());
    QStringList expected;
    for (const QString& frame : kFrames) {
        expected << frame << frame << frame << frame << frame;
    }
    EXPECT_EQ(m_wired.Received(25), expected) << Log();
}

TEST_P(ScheduleIntegrationTest, ASilentPanelGetsTheFirstLineFiveTimesAndNoSchedule) {
    // The first line of the first page uses up its five attempts, and that ends the download: no
    // second line, no page 14 and no schedule frame.
    StartPanel({"--silent"});
    EXPECT_FALSE(Send());
    EXPECT_EQ(m_notices,
              std::vector<QString>{"Error in sending " + Path(QStringLiteral("x.msg")) + "!"});
    // A sixth frame, had one gone, would show within the wait.
    EXPECT_EQ(m_wired.Received(6, 300), QStringList(5, kFrames[0])) << Log();
}

INSTANTIATE_TEST_SUITE_P(Links, ScheduleIntegrationTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
