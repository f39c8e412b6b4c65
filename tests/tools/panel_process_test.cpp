// The pavrix-panel program over loopback TCP and a pty pair.
#include "tests/support/panel_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "tests/support/pty_pair.h"

namespace pavrix::testing {
namespace {

// The limit for things that should happen. Waits return as soon as they do, so the full time is
// spent only when something is missing, whereas the quiet time below is spent in full whenever a
// silence check passes.
constexpr int kWaitMs = 5000;
// How long a test listens to be sure that no further bytes come.
constexpr int kQuietMs = 150;

// The directory macro must be a string literal, since it is joined to the program name at compile
// time. The tests that need exit codes or signals start this path directly instead of using
// PanelProcess.
const QString kPanelProgram = QStringLiteral(PAVRIX_BIN_DIR "/pavrix-panel");

// Reads whatever the device receives, with blocking waits: the panel is another process.
QByteArray ReadAtLeast(QIODevice& device, qsizetype count, int timeoutMs = kWaitMs) {
    // Takes what is already buffered first, because waitForReadyRead reports only newly arriving
    // data and would wait in vain for bytes that came earlier.
    QByteArray bytes = device.readAll();
    const QDeadlineTimer deadline(timeoutMs);
    // The deadline covers the whole read, not each piece: every wait gets only the time that is
    // left. On a timeout the bytes so far are returned, and a read may also bring more than count,
    // so the caller's comparison shows both missing and surplus bytes.
    while (bytes.size() < count && !deadline.hasExpired() &&
           device.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        bytes += device.readAll();
    }
    return bytes;
}

bool NothingMoreArrives(QIODevice& device) {
    // Both halves are needed: the wait notices new bytes, and bytesAvailable catches those that
    // were buffered before it began.
    return !device.waitForReadyRead(kQuietMs) && device.bytesAvailable() == 0;
}

// A write only queues the bytes in the device, and no event loop runs here to send them, so the
// loop pushes them out. A failed or timed-out wait ends the loop without a report; the test then
// notices it by the missing reply.
void Send(QIODevice& device, const QByteArray& bytes) {
    device.write(bytes);
    while (device.bytesToWrite() > 0 && device.waitForBytesWritten(kWaitMs)) {
    }
}

// Connects while it is constructed and blocks until that succeeds or fails. The outcome is kept in
// a field for the test to assert, since googletest's fatal assertions cannot be used in a
// constructor. The connection ends with the object's scope.
struct Client {
    explicit Client(quint16 port) {
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        connected = socket.waitForConnected(kWaitMs);
    }
    QTcpSocket socket;
    bool connected = false;
};

// IDs are decimal on the command line but two hexadecimal digits in frames, so display 10 is
// polled as 0A. An acknowledgement is 8 bytes long: six for the ID tag and two for CR LF, which is
// where the read counts in these tests come from.
TEST(PanelProcessTest, APollOverTcpGetsItsAck) {
    PanelProcess panel({"--tcp", "0", "--id", "10"});
    ASSERT_TRUE(panel.ready()) << panel.ErrorOutput().toStdString();
    EXPECT_GT(panel.tcpPort(), 0);
    EXPECT_LT(panel.tcpPort(), 32768);  // the controller keeps the port in a signed 16-bit field
    Client client(panel.tcpPort());
    ASSERT_TRUE(client.connected);

    Send(client.socket, "<ID0A><?>\r\n");
    EXPECT_EQ(ReadAtLeast(client.socket, 8), "<ID0A>\r\n");
    // The reply comes through the socket and the report through the program itself, so having one
    // does not prove that the other is there. The wait is needed before the report lines are
    // compared.
    ASSERT_TRUE(panel.WaitForFrames(1, kWaitMs));
    EXPECT_EQ(panel.FrameLines(), QStringList{R"(rx "<ID0A><?>\r\n" poll | ack "<ID0A>\r\n")"});
    EXPECT_TRUE(NothingMoreArrives(client.socket));
}

TEST(PanelProcessTest, FramesInOneWriteAndDribbledFramesAreEachAnswered) {
    PanelProcess panel({"--tcp", "0", "--id", "1", "--id", "16"});
    ASSERT_TRUE(panel.ready());
    Client client(panel.tcpPort());
    ASSERT_TRUE(client.connected);

    // Four frames in one write, but only two acknowledgements, hence 16 bytes: ID 2 is not played
    // here and a clock frame gets no reply. Frame ID 10 is display 16. The clock digits read as
    // date 240315, weekday 5 and time 143005.
    Send(client.socket, "<ID02><?>\r\n<T2403155143005>\r\n<ID01><?>\r\n<ID10><D*>\r\n");
    EXPECT_EQ(ReadAtLeast(client.socket, 16), "<ID01>\r\n<ID10>\r\n");
    // The 15 bytes of this frame are sent one at a time; the panel must gather them and answer
    // once, at the end.
    for (const char byte : QByteArray("<ID01><RP007>\r\n")) {
        Send(client.socket, QByteArray(1, byte));
    }
    EXPECT_EQ(ReadAtLeast(client.socket, 8), "<ID01>\r\n");
    ASSERT_TRUE(panel.WaitForFrames(5, kWaitMs));
    // Every frame is reported in the order of arrival, those without a reply included, so the
    // dribbled one comes fifth.
    EXPECT_EQ(
        panel.FrameLines(),
        (QStringList{
            R"(rx "<ID02><?>\r\n" poll | no reply (not for us: ID 2))",
            R"(rx "<T2403155143005>\r\n" set clock 2024-03-15 (Fri) 14:30:05 | no reply (clock))",
            R"(rx "<ID01><?>\r\n" poll | ack "<ID01>\r\n")",
            R"(rx "<ID10><D*>\r\n" delete all | ack "<ID10>\r\n")",
            R"(rx "<ID01><RP007>\r\n" run page 7 | ack "<ID01>\r\n")",
        }));
    EXPECT_TRUE(NothingMoreArrives(client.socket));
}

// The connection opened last is served first while the other is open and idle. A panel that
// finished one connection before turning to the next would fail at the first read.
TEST(PanelProcessTest, ServesSeveralConnectionsAtOnce) {
    PanelProcess panel({"--tcp", "0", "--id", "1", "--id", "2"});
    ASSERT_TRUE(panel.ready());
    Client first(panel.tcpPort());
    Client second(panel.tcpPort());
    ASSERT_TRUE(first.connected && second.connected);
    Send(second.socket, "<ID02><?>\r\n");
    EXPECT_EQ(ReadAtLeast(second.socket, 8), "<ID02>\r\n");
    Send(first.socket, "<ID01><?>\r\n");
    EXPECT_EQ(ReadAtLeast(first.socket, 8), "<ID01>\r\n");
}

TEST(PanelProcessTest, PlaysEachFaultMode) {
    // The received bytes are the total over all polls of a case, while lastReply is only the end
    // of the last report line. With --ignore-first 2, three polls therefore yield one
    // acknowledgement, and the third report shows an ordinary one. With --close-after 2 both polls
    // are still answered before the connection goes.
    const struct {
        QStringList faults;
        int frames;  // polls, each sent after the panel reported the one before
        QByteArray received;
        QString lastReply;
        bool closes;
    } cases[] = {
        {{"--silent"}, 1, "", "no reply (silent)", false},
        {{"--ack-as", "5"}, 1, "<ID05>\r\n", R"(reply "<ID05>\r\n")", false},
        {{"--garbage"}, 1, "#GARBLE#", R"(reply "#GARBLE#")", false},
        {{"--nine"}, 1, "<ID01>\r\n*", R"(reply "<ID01>\r\n*")", false},
        {{"--late", "200"}, 1, "<ID01>\r\n", R"(ack "<ID01>\r\n" after 200 ms)", false},
        {{"--ignore-first", "2"}, 3, "<ID01>\r\n", R"(ack "<ID01>\r\n")", false},
        {{"--close-after", "2"}, 2, "<ID01>\r\n<ID01>\r\n", R"(ack "<ID01>\r\n")", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults.join(' ').toStdString());
        PanelProcess panel(QStringList{"--tcp", "0"} + c.faults);
        ASSERT_TRUE(panel.ready());
        Client client(panel.tcpPort());
        ASSERT_TRUE(client.connected);
        for (int i = 1; i <= c.frames; ++i) {
            Send(client.socket, "<ID01><?>\r\n");
            // Keeps the polls apart, and for a silent panel the report is the only sign that the
            // poll was handled at all.
            ASSERT_TRUE(panel.WaitForFrames(i, kWaitMs));
        }
        // For --silent the expected count is 0, so this returns at once; the silence itself is
        // checked by NothingMoreArrives below.
        EXPECT_EQ(ReadAtLeast(client.socket, c.received.size()), c.received);
        EXPECT_TRUE(panel.FrameLines().constLast().endsWith(" | " + c.lastReply))
            << panel.FrameLines().constLast().toStdString();
        if (c.closes) {
            // The state is looked at first because the read above may already have noticed the
            // close, and waitForDisconnected returns false on a socket that is no longer
            // connected.
            EXPECT_TRUE(client.socket.state() == QAbstractSocket::UnconnectedState ||
                        client.socket.waitForDisconnected(kWaitMs));
            Client again(panel.tcpPort());  // the panel still listens
            ASSERT_TRUE(again.connected);
            Send(again.socket, "<ID01><?>\r\n");
            EXPECT_EQ(ReadAtLeast(again.socket, 8), "<ID01>\r\n");
        } else {
            EXPECT_TRUE(NothingMoreArrives(client.socket));
        }
    }
}

// The pieces in which a reply comes, each read as it arrives, up to count bytes.
QList<QByteArray> ReadPieces(QIODevice& device, qsizetype count) {
    QList<QByteArray> pieces;
    qsizetype total = 0;
    // Each piece gets the full waiting time anew, unlike in ReadAtLeast, since slow replies are
    // the point here. Pieces that arrive before the reader gets to them are joined into one, so
    // the result can only have fewer pieces than were written.
    while (total < count && device.waitForReadyRead(kWaitMs)) {
        pieces << device.readAll();
        total += pieces.back().size();
    }
    return pieces;
}

// A reply byte by byte or in two halves, over TCP and over a serial line. The
// gaps (50 and 30 ms) keep the pieces apart even on a busy machine, mostly:
// the checks ask for several pieces, not for exactly how many.
TEST(PanelProcessTest, DribblesAndSplitsReplies) {
    const struct {
        QStringList faults;
        QByteArray reply;
        int minPieces;
        QString description;
    } cases[] = {
        {{"--dribble", "50"}, "<ID01>\r\n", 4, R"(ack "<ID01>\r\n" byte by byte 50 ms apart)"},
        {{"--split", "--garbage"}, "#GARBLE#", 2, R"(reply "#GARBLE#" in two writes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults.join(' ').toStdString());
        PanelProcess panel(QStringList{"--tcp", "0"} + c.faults);
        ASSERT_TRUE(panel.ready());
        Client client(panel.tcpPort());
        ASSERT_TRUE(client.connected);
        Send(client.socket, "<ID01><?>\r\n");
        // The pieces must be read before waiting for the report: if nobody read meanwhile, they
        // would gather in the socket and come out as one.
        const QList<QByteArray> pieces = ReadPieces(client.socket, c.reply.size());
        EXPECT_EQ(pieces.join(), c.reply);
        // The dribbled acknowledgement has 8 one-byte pieces, and asking for 4 leaves room for
        // some to merge. A split reply has only two, so there both must arrive apart.
        EXPECT_GE(pieces.size(), c.minPieces);
        ASSERT_TRUE(panel.WaitForFrames(1, kWaitMs));
        EXPECT_TRUE(panel.FrameLines().constLast().endsWith(" | " + c.description))
            << panel.FrameLines().constLast().toStdString();
        EXPECT_TRUE(NothingMoreArrives(client.socket));
    }

    // The same over a serial line: the panel opens the first end of the pair and the test the
    // second. No --id is given, so the panel plays display 1.
    PtyPair pair;
    ASSERT_TRUE(pair.ok());
    PanelProcess panel({"--serial", pair.first(), "--dribble", "50"});
    ASSERT_TRUE(panel.ready()) << panel.ErrorOutput().toStdString();
    QSerialPort port(pair.second());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    Send(port, "<ID01><?>\r\n");
    const QList<QByteArray> pieces = ReadPieces(port, 8);
    EXPECT_EQ(pieces.join(), "<ID01>\r\n");
    EXPECT_GE(pieces.size(), 4);
}

// The panel closes its end of the serial line as a device that vanishes: a
// later frame is neither read nor answered.
TEST(PanelProcessTest, CloseAfterClosesTheSerialDevice) {
    PtyPair pair;
    ASSERT_TRUE(pair.ok());
    PanelProcess panel({"--serial", pair.first(), "--close-after", "1"});
    ASSERT_TRUE(panel.ready()) << panel.ErrorOutput().toStdString();
    QSerialPort port(pair.second());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    Send(port, "<ID01><?>\r\n");
    // The first frame has to be answered, or the silence later would not show that closing caused
    // it.
    EXPECT_EQ(ReadAtLeast(port, 8), "<ID01>\r\n");
    ASSERT_TRUE(panel.WaitForFrames(1, kWaitMs));
    Send(port, "<ID01><?>\r\n");
    EXPECT_TRUE(NothingMoreArrives(port));
    // This wait is meant to run out, hence the short limit. It adds to the silence check that the
    // second frame was not even read, as a frame that is read but not answered would still be
    // reported.
    EXPECT_FALSE(panel.WaitForFrames(2, kQuietMs));
}

TEST(PanelProcessTest, AnswersOverASerialLine) {
    PtyPair pair;
    ASSERT_TRUE(pair.ok());
    PanelProcess panel({"--serial", pair.first(), "--id", "10"});
    ASSERT_TRUE(panel.ready()) << panel.ErrorOutput().toStdString();
    EXPECT_EQ(panel.Lines().constFirst(), "serial on " + pair.first());

    QSerialPort port(pair.second());
    port.setBaudRate(9600);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    // A poll and a page in one write, so two acknowledgements make 16 bytes. In the report the SA
    // tag stays part of the line's text, while the space before CR LF is dropped.
    Send(port, "<ID0A><?>\r\n<ID0A><L01><P001><SA>HI \r\n");
    EXPECT_EQ(ReadAtLeast(port, 16), "<ID0A>\r\n<ID0A>\r\n");
    ASSERT_TRUE(panel.WaitForFrames(2, kWaitMs));
    EXPECT_EQ(panel.FrameLines().constLast(),
              R"(rx "<ID0A><L01><P001><SA>HI \r\n" page 1 line 1: "<SA>HI" | ack "<ID0A>\r\n")");
}

TEST(PanelProcessTest, StateFileFollowsEveryFrame) {
    QTemporaryDir dir;
    const QString stateFile = dir.filePath(QStringLiteral("state.txt"));
    PanelProcess panel({"--tcp", "0", "--state", stateFile});
    ASSERT_TRUE(panel.ready());
    Client client(panel.tcpPort());
    ASSERT_TRUE(client.connected);
    // Writes pages 1 and 2, then deletes page 1. The state must keep page 2 with its text and as
    // the page last written, and show nothing of page 1.
    Send(client.socket, "<ID01><L01><P001>A \r\n<ID01><L01><P002>B \r\n<ID01><D001>\r\n");
    EXPECT_EQ(ReadAtLeast(client.socket, 24).size(), 24);
    // The file is read once without retrying, so the test relies on the state being on disk by the
    // time the frame is reported. The read above only proves that three acknowledgements of 8
    // bytes came.
    ASSERT_TRUE(panel.WaitForFrames(3, kWaitMs));
    QFile file(stateFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              "panel 1 clock not set\n"
              "panel 1 running page none\n"
              "panel 1 last written page 2\n"
              "panel 1 page 2 line 1: \"B\"\n");
}

// A file that cannot be opened reads as empty, which fails the callers' checks because they expect
// text.
std::string ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The ID as two upper-case hexadecimal digits, padded with a zero: 2 gives <ID02>, 49 gives
// <ID31>.
std::string Prefix(int id) {
    return QStringLiteral("<ID%1>").arg(id, 2, 16, QLatin1Char('0')).toUpper().toStdString();
}

// One process, three displays, each on a port of its own: by --fleet 3
// --tcp-base P (IDs 1 to 3), and by one --tcp and --id each (IDs 49 to 51).
// Each answers its own ID only and keeps its own state.
TEST(PanelProcessTest, AFleetPlaysEachDisplayOnItsOwnPort) {
    for (const int firstId : {1, 49}) {
        SCOPED_TRACE(firstId);
        QTemporaryDir dir;
        const QString stateFile = dir.filePath(QStringLiteral("state.txt"));
        FleetProcess fleet(3, {"--state", stateFile}, firstId);
        ASSERT_TRUE(fleet.ready()) << fleet.panel().ErrorOutput().toStdString();
        const int second = firstId + 1;
        const int third = firstId + 2;
        EXPECT_EQ(fleet.port(second), fleet.port(firstId) + 1);
        EXPECT_EQ(fleet.port(third), fleet.port(firstId) + 2);
        // Reports give the display in decimal, unlike the frames, and the second listener has the
        // second line.
        EXPECT_EQ(fleet.panel().Lines().at(1),
                  QStringLiteral("listening on 127.0.0.1:%1 as display %2")
                      .arg(fleet.port(second))
                      .arg(second));
        // Each display is polled through a connection of its own that closes at the end of the
        // round; the three reports are awaited together afterwards.
        for (int id = firstId; id <= third; ++id) {
            Client client(fleet.port(id));
            ASSERT_TRUE(client.connected) << id;
            const std::string prefix = Prefix(id);
            Send(client.socket, QByteArray::fromStdString(prefix + "<?>\r\n"));
            EXPECT_EQ(ReadAtLeast(client.socket, 8), QByteArray::fromStdString(prefix + "\r\n"));
        }
        ASSERT_TRUE(fleet.panel().WaitForFrames(3, kWaitMs));

        // On the second display's port: the third's ID finds nobody, the
        // clock frame and the page go to the second display alone.
        Client client(fleet.port(second));
        ASSERT_TRUE(client.connected);
        // A run command for the third display, sent to the second one's port. Were it passed on,
        // the third display's running page in the state file would change from none to 7.
        const QByteArray foreign = QByteArray::fromStdString(Prefix(third) + "<RP007>\r\n");
        Send(client.socket, foreign);
        EXPECT_TRUE(NothingMoreArrives(client.socket));
        ASSERT_TRUE(fleet.panel().WaitForFrames(4, kWaitMs));
        EXPECT_TRUE(fleet.panel().FrameLines().constLast().endsWith(
            QStringLiteral(" | no reply (not for us: ID %1)").arg(third)))
            << fleet.panel().FrameLines().constLast().toStdString();
        // The clock frame carries no ID and gets no reply, so the 8 bytes awaited are the
        // acknowledgement of the page alone.
        Send(client.socket, QByteArray::fromStdString("<T2403155143005>\r\n" + Prefix(second) +
                                                      "<L01><P002>B \r\n"));
        EXPECT_EQ(ReadAtLeast(client.socket, 8),
                  QByteArray::fromStdString(Prefix(second) + "\r\n"));
        // Reports count for the whole process, not for each display: three polls, the foreign
        // frame, the clock and the page make six.
        ASSERT_TRUE(fleet.panel().WaitForFrames(6, kWaitMs));
        const auto panel = [](int id, const char* item) {
            return "panel " + std::to_string(id) + ' ' + item + '\n';
        };
        // The whole file is compared, so it also shows what must not change: polls leave no trace,
        // and the first and third displays have neither a clock nor a page.
        EXPECT_EQ(ReadFile(stateFile),
                  panel(firstId, "clock not set") + panel(firstId, "running page none") +
                      panel(firstId, "last written page none") +
                      panel(second, "clock 2024-03-15 (Fri) 14:30:05") +
                      panel(second, "running page none") + panel(second, "last written page 2") +
                      panel(second, "page 2 line 1: \"B\"") + panel(third, "clock not set") +
                      panel(third, "running page none") + panel(third, "last written page none"));
    }
}

// One serial line is one bus: every display of the process is on it, the same
// display as on its own port.
TEST(PanelProcessTest, TheSerialLineOfAFleetReachesEveryDisplay) {
    PtyPair pair;
    ASSERT_TRUE(pair.ok());
    QTemporaryDir dir;
    const QString stateFile = dir.filePath(QStringLiteral("state.txt"));
    FleetProcess fleet(2, {"--serial", pair.first(), "--state", stateFile});
    ASSERT_TRUE(fleet.ready()) << fleet.panel().ErrorOutput().toStdString();
    QSerialPort port(pair.second());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    // Two frames for different displays share one line, and both are answered on it in the order
    // sent.
    Send(port, "<ID01><?>\r\n<ID02><L01><P003>S \r\n");
    EXPECT_EQ(ReadAtLeast(port, 16), "<ID01>\r\n<ID02>\r\n");
    Client client(fleet.port(2));
    ASSERT_TRUE(client.connected);
    Send(client.socket, "<ID02><L02><P003>T \r\n");
    EXPECT_EQ(ReadAtLeast(client.socket, 8), "<ID02>\r\n");
    ASSERT_TRUE(fleet.panel().WaitForFrames(3, kWaitMs));
    // Only these two neighbouring lines are searched for; the rest of the state file is not
    // checked here.
    EXPECT_NE(ReadFile(stateFile).find("panel 2 page 3 line 1: \"S\"\n"
                                       "panel 2 page 3 line 2: \"T\"\n"),
              std::string::npos);
}

// What shapes the replies shapes those of every display.
TEST(PanelProcessTest, FaultModesApplyToEveryDisplayOfAFleet) {
    FleetProcess fleet(2, {"--ack-as", "9"});
    ASSERT_TRUE(fleet.ready()) << fleet.panel().ErrorOutput().toStdString();
    for (const int id : {1, 2}) {
        Client client(fleet.port(id));
        ASSERT_TRUE(client.connected);
        Send(client.socket, QByteArray::fromStdString(Prefix(id) + "<?>\r\n"));
        // Both displays answer with ID 9 instead of their own, so the one --ack-as reaches them
        // alike.
        EXPECT_EQ(ReadAtLeast(client.socket, 8), "<ID09>\r\n") << id;
    }
}

// An exit code of -1 means that the program did not end by itself in time. No test expects that
// value, so a crash or a hang fails the comparison.
struct Finished {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the program to its end and collects both outputs. If it is still running after the wait,
// the QProcess destructor kills it on return, so a hanging panel does not outlive the test.
Finished RunPanel(const QStringList& arguments) {
    QProcess process;
    process.start(kPanelProgram, arguments);
    Finished finished;
    if (process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit) {
        finished.exitCode = process.exitCode();
    }
    finished.output = QString::fromUtf8(process.readAllStandardOutput());
    finished.errors = QString::fromUtf8(process.readAllStandardError());
    return finished;
}

TEST(PanelProcessTest, BadCommandLinesExitWithStatus2AndTheUsage) {
    // Faults of several kinds: no link at all, an unknown option, values that are no number or out
    // of range, two listeners with one ID, and a fleet without its base port. All must end before
    // any output, with the message and the usage on standard error.
    const QStringList cases[] = {
        {},
        {"--bogus"},
        {"--tcp", "x"},
        {"--tcp", "0", "--id", "256"},
        {"--tcp", "0", "--late", "soon"},
        {"--tcp", "0", "--tcp", "0", "--id", "1"},
        {"--fleet", "3"},
    };
    for (const auto& arguments : cases) {
        const Finished finished = RunPanel(arguments);
        EXPECT_EQ(finished.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(finished.errors.startsWith("pavrix-panel: ")) << finished.errors.toStdString();
        EXPECT_TRUE(finished.errors.contains("Usage: pavrix-panel"));
        EXPECT_TRUE(finished.output.isEmpty());
    }
    // Usage that was asked for is no error: it goes to standard output with status 0.
    const Finished help = RunPanel({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains("--close-after K"));
}

TEST(PanelProcessTest, ALinkThatCannotBeOpenedExitsWithStatus1) {
    // The test's own server takes a free port and holds it until the end of the test, so the panel
    // cannot listen there.
    QTcpServer occupied;
    ASSERT_TRUE(occupied.listen(QHostAddress::LocalHost));
    const Finished busy =
        RunPanel({"--tcp", QStringLiteral("127.0.0.1:%1").arg(occupied.serverPort())});
    // Status 1 is for a valid command line whose link fails, which keeps it apart from status 2
    // for a bad one.
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_TRUE(busy.errors.contains("cannot listen")) << busy.errors.toStdString();

    const Finished missing = RunPanel({"--serial", "/dev/no-such-device"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains("cannot open serial device /dev/no-such-device"));
}

TEST(PanelProcessTest, TerminationSignalsEndItCleanly) {
    for (const int signal : {SIGTERM, SIGINT}) {
        QProcess process;
        process.start(kPanelProgram, {"--tcp", "0"});
        // The first output is the sign that the program is up. A signal sent before its handling
        // is in place would end it by the system's default action, and the test would fail without
        // cause.
        ASSERT_TRUE(process.waitForReadyRead(kWaitMs));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(kWaitMs)) << signal;
        // Qt reports a process killed by a signal as a crash, so a normal exit with code 0 shows
        // that the program caught the signal and ended by itself.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(process.exitCode(), 0) << signal;
    }
}

}  // namespace
}  // namespace pavrix::testing
