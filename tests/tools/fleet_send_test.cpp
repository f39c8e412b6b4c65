// pavrix-send on a list of displays: the list itself, a request to many
// in-process panels over loopback TCP at once, a result line per display, the
// dry run's frames kept apart per display, and status in text and JSON.
#include <gtest/gtest.h>
#include <signal.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/loopback_panel.h"
#include "tests/support/panel_process.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

using testing::LoopbackPanel;
using testing::SendResult;

// Order and repeats in the text leave no trace in the result: "5,3,4-6,3" names 3 twice and 5 both
// alone and inside 4-6, yet yields 3, 4, 5, 6. A range includes both its ends, so "12-12" is one
// display.
TEST(DisplayListTest, ReadsIdsAndRangesAscendingAndEachOnce) {
    const struct {
        const char* text;
        std::vector<int> ids;
    } cases[] = {
        {"7", {7}},
        {"0", {0}},
        {"1,3,10-12", {1, 3, 10, 11, 12}},
        {"12-12", {12}},
        {"5,3,4-6,3", {3, 4, 5, 6}},
        {"254-255", {254, 255}},
    };
    for (const auto& c : cases) {
        const DisplayList list = ParseDisplayList(c.text);
        EXPECT_EQ(list.ids, c.ids) << c.text;
        // Success is told by an empty error, not by the ids alone, so both are checked for each
        // text.
        EXPECT_TRUE(list.error.empty()) << c.text;
    }
    // The widest range takes in 0 as well as 255, which makes 256 ids, not 255.
    EXPECT_EQ(ParseDisplayList("0-255").ids.size(), 256u);
}

// One bad item spoils the whole list: "3,x" gives no ids at all, not just 3. An item must consist
// of digits, or of digits, one dash and digits. Blanks, signs and points are therefore refused,
// though common number parsers would take " 1" or "+4".
TEST(DisplayListTest, RefusesAnEmptyItemAReversedRangeAndNonNumbers) {
    const struct {
        const char* text;
        const char* reason;  // a part of the error
    } cases[] = {
        {"", "empty item"},
        {"1,,3", "empty item"},
        {",1", "empty item"},
        {"1,", "empty item"},
        {"20-10", "\"20-10\" runs backwards"},
        {"3,x", "not \"x\""},
        {"1-", "not \"1-\""},
        {"-1", "not \"-1\""},
        {"256", "not \"256\""},
        {"1-256", "not \"1-256\""},
        {"1-2-3", "not \"1-2-3\""},
        {" 1", "not \" 1\""},
        {"1.5", "not \"1.5\""},
        {"+4", "not \"+4\""},
    };
    for (const auto& c : cases) {
        const DisplayList list = ParseDisplayList(c.text);
        EXPECT_TRUE(list.ids.empty()) << c.text;
        // The reason is looked for inside the error, so the wording around it may change. The
        // quoted part is the whole item as typed: "1-256" is named in full although just its upper
        // end is out of range.
        EXPECT_NE(list.error.find(c.reason), std::string::npos) << c.text << ": " << list.error;
    }
}

TEST(DisplayListTest, TheCommandLineTakesAListAllParallelAndStatus) {
    const auto listed = ParseSendArguments({"poll", "--id", "3,1", "--parallel", "4"});
    ASSERT_TRUE(listed.request) << listed.error;
    EXPECT_EQ(listed.request->ids, (std::vector<int>{1, 3}));
    // A list fills `ids` and leaves the single `id` unset, so code that reads the request has to
    // look at `ids`.
    EXPECT_FALSE(listed.request->id);
    EXPECT_EQ(listed.request->parallel, 4);
    const auto all = ParseSendArguments({"page", "a.msg", "--all"});
    ASSERT_TRUE(all.request) << all.error;
    EXPECT_TRUE(all.request->all);
    EXPECT_EQ(all.request->parallel, kDefaultFleetParallel);
    const auto status = ParseSendArguments({"status", "--json"});
    ASSERT_TRUE(status.request) << status.error;
    EXPECT_TRUE(status.request->json);
    // For status, no ids and no --all is still a valid request; the parser leaves the list empty
    // instead of filling it in. The status tests below show that such a run covers the configured
    // displays.
    EXPECT_TRUE(status.request->ids.empty());

    // Besides malformed lists, these are options that clash or don't fit the command: --id with
    // --all, --json with poll, --dry-run with status. A --parallel of 0, of a non-number or with
    // nothing after it is refused too, so no fleet run starts with a width of zero.
    const std::vector<std::vector<std::string>> refused = {
        {"poll", "--id", "1,,2"},
        {"poll", "--id", "1", "--all"},
        {"poll", "--all", "--parallel", "0"},
        {"poll", "--all", "--parallel", "x"},
        {"poll", "--all", "--parallel"},
        {"poll", "--all", "--json"},
        {"status", "--dry-run"},
        {"status", "--id", "9-2"},
    };
    for (const auto& arguments : refused) {
        const auto parsed = ParseSendArguments(arguments);
        EXPECT_FALSE(parsed.request) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(parsed.error.empty());
    }
}

// Runs pavrix-send while this process's event loop serves the in-process
// panels; `signalWhen`, when given, is asked every 5 ms and once it holds the
// sender gets `signal`.
SendResult RunSenderServing(const QStringList& arguments, std::function<bool()> signalWhen = {},
                            int signal = 0) {
    // The panels' sockets live in this thread, so a blocking wait for the process would leave them
    // unserved and the sender would see silence everywhere. The wait is therefore an event loop,
    // which ends on whichever comes first: the process's end or the time limit.
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer watch;
    bool signalled = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The timer goes on ticking after the condition holds, so `signalled` makes sure that the
        // signal is sent once. The test for an empty `signalWhen` must come before the call, since
        // calling an empty std::function throws.
        if (!signalled && signalWhen && signalWhen()) {
            signalled = true;
            ::kill(pid_t(process.processId()), signal);
        }
    });
    process.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"), arguments);
    // A status of -1 stands for a run that gave no usable exit code: not started, timed out or
    // crashed. A normal exit code on this platform is 0 to 255, so it can't be mistaken for one.
    if (!process.waitForStarted(5000)) {
        return {-1, "", "pavrix-send did not start"};
    }
    limit.start(60000);
    watch.start(5);
    loop.exec();
    // Still running here means that the limit ended the loop, not the process. It is killed and
    // waited for before its output is read, so that the error holds what it had printed up to
    // then.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return {
            -1, process.readAllStandardOutput().toStdString(),
            "pavrix-send did not end within 60 s\n" + process.readAllStandardError().toStdString()};
    }
    // The exit code means something just after a normal exit. A sender killed by SIGTERM thus
    // reads as -1, while one that caught the signal and exited by itself reads as 143.
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {status, process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// Only text ended by a newline counts as a line: "a\nb" gives {"a"}, and empty text gives no line.
// A missing last newline therefore shows up as a wrong line count in the tests.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Three decimal digits with leading zeros, the form of both the settings keys and the result
// lines: 5 becomes "ID005".
std::string Tag(int id) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "ID%03d", id);
    return tag;
}

// The address prefix of a display's frames: "<ID0A>".
std::string Prefix(int id) {
    // Frames carry the id as two upper-case hex digits, unlike the decimal tag: display 32 is
    // "ID032" in the output but "<ID20>" on the wire. The prefix is six characters long for ids up
    // to 255, which a test below relies on when it cuts it off.
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "<ID%02X>", id);
    return prefix;
}

// The second line is empty on purpose: it must still go out as a frame of its own, so this page
// makes two frames per display. The "~A" in the text leaves as "<GA>", as the dry run test shows.
const std::string kPage2x80 =
    "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>HI ~A\r\n<L02>\r\n";

// Displays 1 to `count` of 2 x 80 dots, each an in-process panel on loopback TCP.
class FleetSendTest : public testing::ProgramDirTest {
protected:
    // Extra entries are put in before the [Communication] header, so they belong to [Dimension
    // Config], and each must end with its own line break. Panel index i plays display i + 1
    // throughout the tests.
    void MakePanels(int count, const std::string& extraEntries = {}) {
        std::string ini = "[Dimension Config]\r\n";
        for (int id = 1; id <= count; ++id) {
            auto panel = std::make_unique<LoopbackPanel>();
            ASSERT_TRUE(panel->listening());
            // Taken before the panel is added, so the first one gets index 0.
            const int index = int(m_panels.size());
            // Every frame that any panel receives, in the order they came.
            panel->SetReply([this, index, plain = PlainReply()](const std::string& frame) {
                m_arrivals.push_back(index);
                return m_silent.count(index) ? std::string() : plain(frame);
            });
            ini += Tag(id) + "=2x080,Tri," + panel->address() + "\r\n";
            m_panels.push_back(std::move(panel));
        }
        ini += extraEntries + "[Communication]\r\nSendMode=TCPIP\r\n";
        WriteFile(QStringLiteral("pavrix.ini"), ini);
    }
    // The reply of a panel that acknowledges every frame.
    static std::function<std::string(const std::string&)> PlainReply() {
        // The acknowledgement is the frame's own address part: "<ID05><L01>..." is answered with
        // "<ID05>" and a line break. Taking it from the frame lets one function serve panels of
        // any id.
        return [](const std::string& frame) {
            const auto end = frame.find('>');
            return frame.substr(0, end + 1) + "\r\n";
        };
    }
    SendResult Send(const QStringList& arguments, std::function<bool()> signalWhen = {},
                    int signal = 0) {
        // The shared options go in front of the command. Their tick length sets the pace of the
        // sender's waits, so a test that needs the usual pace has to call RunSenderServing itself.
        return RunSenderServing(QStringList{"--settings", Path(QStringLiteral("pavrix.ini")),
                                            "--tick-ms", QString::number(testing::kWireTickMs)} +
                                    arguments,
                                std::move(signalWhen), signal);
    }

    // Held by pointer, so the panels stay where they are while the vector grows.
    std::vector<std::unique_ptr<LoopbackPanel>> m_panels;
    std::set<int> m_silent;       // the indexes of the panels that answer nothing
    // Shared by all panels and not reset between runs; a test that sends twice and looks at the
    // order must clear it in between.
    std::vector<int> m_arrivals;  // a panel's index per frame received, in order
};

TEST_F(FleetSendTest, APageToThirtyTwoDisplaysOfWhichFourAreSilent) {
    MakePanels(32);
    m_silent = {4, 11, 20, 31};  // displays 5, 12, 21 and 32
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    const SendResult run = Send({"page", Path(QStringLiteral("hi.msg")), "--id", "1-32"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // One line for each of the 32 displays and the summary.
    ASSERT_EQ(lines.size(), 33u) << run.out;
    const QRegularExpression seconds(QStringLiteral("^\\d+\\.\\d\\d$"));
    for (int index = 0; index < 32; ++index) {
        const bool silent = m_silent.count(index) > 0;
        // The lines come in the order of the ids, whichever display finished first, so line
        // `index` can be matched with panel `index`.
        const std::string head = Tag(index + 1) + " " + m_panels[std::size_t(index)]->address() +
                                 (silent ? " failed " : " ok ");
        const std::string& line = lines[std::size_t(index)];
        ASSERT_EQ(line.substr(0, head.size()), head) << line;
        const std::string rest = line.substr(head.size());
        // What follows the head is a time and a message, as in "0.12 Transmission finished!". The
        // first blank parts them, since the time has none.
        const std::size_t blank = rest.find(' ');
        EXPECT_TRUE(seconds.match(QString::fromStdString(rest.substr(0, blank))).hasMatch())
            << line;
        EXPECT_EQ(rest.substr(blank + 1),
                  silent ? "Transmission failure!" : "Transmission finished!");
        // Both lines of the page reached each panel that answered; the silent
        // ones had the first line's five attempts and nothing after.
        const std::vector<std::string>& frames = m_panels[std::size_t(index)]->frames();
        if (silent) {
            EXPECT_EQ(frames.size(), 5u) << line;
        } else {
            ASSERT_EQ(frames.size(), 2u) << line;
            // An empty page line is sent as a single blank, and without --page the page number is
            // 1.
            EXPECT_EQ(frames[1], Prefix(index + 1) + "<L02><P001> \r\n");
        }
    }
    EXPECT_EQ(lines.back(), "28 of 32 displays ok");
    // They ran at once: every silent panel had its first attempt before any had its fifth.
    std::vector<int> attempts(32, 0);
    // The arrivals are replayed up to the first silent panel that reaches five attempts. Served
    // one by one, panel 4 would get there while panel 11 still had none, and the check would fail.
    // Panels that answer are left out of the count, as they never need a retry.
    for (const int index : m_arrivals) {
        if (m_silent.count(index) && ++attempts[std::size_t(index)] == 5) {
            for (const int other : m_silent) {
                EXPECT_GE(attempts[std::size_t(other)], 1) << other;
            }
            break;
        }
    }
    // The failures' detail names the display.
    EXPECT_NE(run.err.find("pavrix-send: ID005: "), std::string::npos) << run.err;
}

// Displays 1 and 2 keep silent: one at a time, each has its five attempts
// before the next one starts; at once, every display has its first frame
// before any has its second.
TEST_F(FleetSendTest, ParallelOneServesTheDisplaysOneAfterAnother) {
    MakePanels(4);
    m_silent = {0, 1};
    const SendResult run = Send({"poll", "--all", "--parallel", "1"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    // A silent panel takes five frames and one that answers takes a single poll frame. With one
    // display at a time, the frames of two panels must not mix.
    EXPECT_EQ(m_arrivals, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 3}));
    EXPECT_EQ(Lines(run.out).back(), "2 of 4 displays ok");
    m_arrivals.clear();
    const SendResult together = Send({"poll", "--all"});
    EXPECT_EQ(together.status, kExitFailed) << together.err;
    ASSERT_EQ(m_arrivals.size(), 12u);
    // Which of the four comes first is open when they run together, so the first four arrivals are
    // compared without regard to order. Twelve in all is 5 + 5 + 1 + 1.
    EXPECT_EQ(std::multiset<int>(m_arrivals.begin(), m_arrivals.begin() + 4),
              (std::multiset<int>{0, 1, 2, 3}));
}

// Display 3 is 2 x 96 and display 4 is not configured: each is refused on
// its own line with its dialog's message; the others get the schedule.
TEST_F(FleetSendTest, AScheduleToAListWithAnUnconfiguredIdAndAnotherDimension) {
    // Kept apart from `m_panels` because MakePanels writes 2x080 entries for its own. It gets no
    // reply function, as no frame should ever reach it.
    LoopbackPanel wide;
    ASSERT_TRUE(wide.listening());
    MakePanels(2, "ID003=2x096,Tri," + wide.address() + "\r\n");
    WriteFile(QStringLiteral("x.msg"), kPage2x80);
    std::string path = Path(QStringLiteral("x.msg")).toStdString();
    // The schedule file holds the page's path in a field padded with blanks to 100 characters.
    // Resizing would cut a longer path, so the test directory's path has to fit.
    path.resize(100, ' ');
    WriteFile(QStringLiteral("week.sch"),
              "*** Pavrix Schedule File ***\r\nWeek = 0\r\nHour =**\r\nMin =**\r\nRow = 2\r\n"
              "Col = 80\r\nNo of Sequence = 1\r\n" +
                  path + "\r\n5\r\nAppear              \r\n");
    const SendResult run =
        Send({"schedule", Path(QStringLiteral("week.sch")), "--id", "1-4", "--letter", "B"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    // The time must be there but is not captured, since it varies. A display without an address
    // has "-" in its place, which the second group takes as well.
    const QRegularExpression line(QStringLiteral("^(ID\\d{3}) (\\S+) (\\S+) \\d+\\.\\d\\d (.*)$"));
    const struct {
        std::string tag, where, word, message;
    } expected[] = {
        {"ID001", m_panels[0]->address(), "ok",
         "Schedules file is sent successfully through network"},
        {"ID002", m_panels[1]->address(), "ok",
         "Schedules file is sent successfully through network"},
        {"ID003", wide.address(), "refused", "Dimension not matched!"},
        {"ID004", "-", "refused", "No ID Selected!"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const auto match = line.match(QString::fromStdString(lines[i]));
        ASSERT_TRUE(match.hasMatch()) << lines[i];
        EXPECT_EQ(match.captured(1).toStdString(), expected[i].tag);
        EXPECT_EQ(match.captured(2).toStdString(), expected[i].where);
        EXPECT_EQ(match.captured(3).toStdString(), expected[i].word);
        EXPECT_EQ(match.captured(4).toStdString(), expected[i].message);
    }
    EXPECT_EQ(lines[4], "2 of 4 displays ok");
    // Two page lines come first and the schedule frame last, so it is frame 2. Its first six
    // characters are the address, such as "<ID01>"; the four after that carry the letter given
    // with --letter.
    for (int index : {0, 1}) {
        ASSERT_EQ(m_panels[std::size_t(index)]->frames().size(), 3u);
        EXPECT_EQ(m_panels[std::size_t(index)]->frames()[2].substr(6, 4), "<TB>");
    }
    EXPECT_TRUE(wide.frames().empty());
    // The dimension is checked before a connection is opened, so the refused panel sees neither a
    // frame nor a connect.
    EXPECT_EQ(wide.connections(), 0);

    // Refused by every display: invalid input.
    const SendResult none = Send({"schedule", Path(QStringLiteral("week.sch")), "--id", "3,4,9"});
    // The exit status depends on whether any display was worth trying: with some refused and some
    // served it is kExitFailed, as above, but with all refused nothing was attempted and it is
    // kExitInvalid.
    EXPECT_EQ(none.status, kExitInvalid) << none.err;
    EXPECT_EQ(Lines(none.out).back(), "0 of 3 displays ok");
}

TEST_F(FleetSendTest, ACommandToAnUnconfiguredIdIsRefusedOnItsLine) {
    MakePanels(2);
    const SendResult run = Send({"delete-page", "--id", "1,2,40", "--page", "7"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // The whole line can be compared, time included, because a refused display takes no transfer
    // time and shows 0.00.
    EXPECT_EQ(lines[2], "ID040 - refused 0.00 display 40 is not configured");
    const std::string head = "ID002 " + m_panels[1]->address() + " ok ";
    EXPECT_EQ(lines[1].substr(0, head.size()), head) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(" Page 7 is deleted.")) << lines[1];
    EXPECT_EQ(Lines(run.out).back(), "2 of 3 displays ok");
    const SendResult none = Send({"poll", "--id", "40-41"});
    EXPECT_EQ(none.status, kExitInvalid);
}

// Set Clock over TCP awaits no answer: the result line says what is known,
// that it went out ("sent"), whether the display answers or not, and the
// summary counts it apart from the displays that confirmed.
TEST_F(FleetSendTest, ASetClockThatNothingConfirmedIsSentNotOk) {
    MakePanels(2);
    // Index 1 is display 2: one panel answers and the other does not, and the output must be the
    // same for both.
    m_silent.insert(1);
    const SendResult run = Send({"clock", "--id", "1,2"});
    // "sent" is not a failure: the run succeeds although no display is counted as ok.
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    for (int index = 0; index < 2; ++index) {
        const std::string head = Tag(index + 1) + " " + m_panels[index]->address() + " sent ";
        EXPECT_EQ(lines[index].substr(0, head.size()), head) << lines[index];
        EXPECT_TRUE(lines[index].ends_with(" Set Clock Finished!")) << lines[index];
    }
    EXPECT_EQ(lines[2], "0 of 2 displays ok, 2 sent");
}

TEST_F(FleetSendTest, DryRunPrintsEachDisplaysFramesUnderItsId) {
    MakePanels(2, "ID200=2x096,Mono,127.0.0.1:2\r\n");
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    const SendResult run =
        Send({"--dry-run", "page", Path(QStringLiteral("hi.msg")), "--all", "--page", "9"});
    // Display 200 has 96 columns and the page 80, so it is refused and fails the run, although the
    // other two print their frames.
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    // Display 200 keeps its heading with no frames under it. Line ends are printed as the visible
    // characters \r\n, so each frame stays on one output line, and --page 9 shows as <P009>.
    EXPECT_EQ(run.out,
              "# ID001\n<ID01><L01><P009><SA><CA>HI <GA> \\r\\n\n<ID01><L02><P009> \\r\\n\n"
              "# ID002\n<ID02><L01><P009><SA><CA>HI <GA> \\r\\n\n<ID02><L02><P009> \\r\\n\n"
              "# ID200\n");
    // The result lines go to errors, after each display's messages.
    const std::vector<std::string> lines = Lines(run.err);
    // The last four lines are the three results and the summary. They are counted from the end
    // because any number of messages may stand before them.
    ASSERT_GE(lines.size(), 4u) << run.err;
    EXPECT_EQ(lines[lines.size() - 4].substr(0, 24), "ID001 " + m_panels[0]->address() + " ok")
        << run.err;
    const std::string& wide = lines[lines.size() - 2];
    EXPECT_EQ(wide.substr(0, 26), "ID200 127.0.0.1:2 refused ") << wide;
    EXPECT_TRUE(wide.ends_with(" Dimension not matched!")) << wide;
    EXPECT_EQ(lines.back(), "2 of 3 displays ok");
    for (const auto& panel : m_panels) {
        EXPECT_EQ(panel->connections(), 0);
    }
}

// The signal must come after all three first frames and before any second one. The condition asks
// for exactly three arrivals, so with fast ticks a fourth could slip in between two looks and the
// signal would never be sent.
TEST_F(FleetSendTest, SigtermCancelsTheWholeFleet) {
    MakePanels(3);
    m_silent = {0, 1, 2};
    // The windows' 100 ms ticks: five attempts would take seconds.
    const SendResult run = RunSenderServing(
        {"--settings", Path(QStringLiteral("pavrix.ini")), "poll", "--id", "1-3"},
        [this] { return m_arrivals.size() == 3; }, SIGTERM);
    // The sender catches the signal and exits by itself with 128 + 15 = 143; being killed by it
    // would give -1 here.
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // Three result lines, the summary and the closing message. The 19 characters compared next are
    // the length of "Transfer cancelled!".
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0].substr(lines[0].size() - 19), "Transfer cancelled!");
    EXPECT_EQ(lines[3], "0 of 3 displays ok");
    EXPECT_EQ(lines[4], "Transfer cancelled!");
    for (const auto& panel : m_panels) {
        EXPECT_EQ(panel->frames().size(), 1u);
    }
}

// Displays 1 and 2 answer, 3 keeps silent, nothing listens for 4 and 5 has no address.
class FleetStatusTest : public FleetSendTest {
protected:
    void SetUp() override {
        FleetSendTest::SetUp();
        // Opening a panel and closing it again yields a well-formed loopback address at which
        // nothing listens, so connecting to it fails at once instead of running into a time-out.
        auto gone = std::make_unique<LoopbackPanel>();
        m_goneAddress = gone->address();
        gone.reset();
        MakePanels(3, "ID004=1x096,Mono," + m_goneAddress + "\r\nID005=2x080,Tri\r\n");
        m_silent = {2};
    }
    std::string m_goneAddress;
};

TEST_F(FleetStatusTest, PrintsALinePerDisplay) {
    const SendResult run = Send({"status"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // Unlike a transfer, status prints no summary: five displays make five lines.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    const QRegularExpression online(
        QStringLiteral("^ID001 2x80 Tri-Color tcp 127\\.0\\.0\\.1:\\d+ online \\d+\\.\\d\\d ms$"));
    EXPECT_TRUE(online.match(QString::fromStdString(lines[0])).hasMatch()) << lines[0];
    // rfind with position 0 looks at the start of the string alone, so this is a test for a
    // prefix.
    EXPECT_EQ(lines[1].rfind("ID002 2x80 Tri-Color tcp " + m_panels[1]->address() + " online ", 0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2], "ID003 2x80 Tri-Color tcp " + m_panels[2]->address() + " no answer");
    EXPECT_EQ(lines[3], "ID004 1x96 Mono-Color tcp " + m_goneAddress + " cannot connect");
    EXPECT_EQ(lines[4], "ID005 2x80 Tri-Color tcp - cannot connect");
    // The silent panel had the poll's five attempts.
    EXPECT_EQ(m_panels[2]->frames().size(), 5u);

    const SendResult answered = Send({"status", "--id", "1-2"});
    EXPECT_EQ(answered.status, kExitOk) << answered.err;
    EXPECT_EQ(Lines(answered.out).size(), 2u);
    // A listed display that is not configured is named on errors and counts as not answering.
    const SendResult unknown = Send({"status", "--id", "1,9"});
    EXPECT_EQ(unknown.status, kExitFailed);
    // The unconfigured display gets no line on standard output, so a reader of that output finds
    // configured displays only.
    EXPECT_EQ(Lines(unknown.out).size(), 1u);
    EXPECT_NE(unknown.err.find("display 9 is not configured"), std::string::npos);
    // With no configured display left to ask, the request is invalid rather than failed.
    EXPECT_EQ(Send({"status", "--id", "9"}).status, kExitInvalid);
}

TEST_F(FleetStatusTest, JsonHoldsOneObjectPerDisplay) {
    const SendResult run = Send({"status", "--all", "--json"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    ASSERT_TRUE(document.isArray());
    const QJsonArray array = document.array();
    ASSERT_EQ(array.size(), 5);
    // QJsonObject::keys() returns the keys sorted, so this list has to stay in alphabetical order.
    // Every object has all of them; a value that is not known is null, not left out.
    const QStringList keys = {"address", "cause", "color", "columns", "groups", "id",
                              "link",    "name",  "rows",  "rtt_ms",  "state"};
    const struct {
        int rows, columns;
        const char* color;
        std::string address;
        const char* state;
    } expected[] = {
        {2, 80, "Tri-Color", m_panels[0]->address(), "online"},
        {2, 80, "Tri-Color", m_panels[1]->address(), "online"},
        {2, 80, "Tri-Color", m_panels[2]->address(), "no answer"},
        {1, 96, "Mono-Color", m_goneAddress, "cannot connect"},
        {2, 80, "Tri-Color", "", "cannot connect"},
    };
    for (int i = 0; i < 5; ++i) {
        const QJsonObject object = array[i].toObject();
        EXPECT_EQ(object.keys(), keys);
        // A missing id would read as 0 by default, which is itself a valid display; -1 can't be
        // confused with one.
        EXPECT_EQ(object["id"].toInt(-1), i + 1);
        EXPECT_EQ(object["rows"].toInt(), expected[i].rows);
        EXPECT_EQ(object["columns"].toInt(), expected[i].columns);
        EXPECT_EQ(object["color"].toString().toStdString(), expected[i].color);
        EXPECT_EQ(object["link"].toString().toStdString(), "tcp");
        // An empty address in the table stands for null in the JSON, the counterpart of "-" in the
        // text output.
        if (expected[i].address.empty()) {
            EXPECT_TRUE(object["address"].isNull());
        } else {
            EXPECT_EQ(object["address"].toString().toStdString(), expected[i].address);
        }
        EXPECT_EQ(object["state"].toString().toStdString(), expected[i].state);
        EXPECT_TRUE(object["name"].isNull()) << i;
        EXPECT_EQ(object["groups"].toArray(), QJsonArray()) << i;
        // Why a display is not online; nothing for one that is.
        EXPECT_EQ(object["cause"].isNull(), i < 2) << i;
        if (i < 2) {
            ASSERT_TRUE(object["rtt_ms"].isDouble()) << i;
            EXPECT_GE(object["rtt_ms"].toDouble(), 0.0);
            EXPECT_LT(object["rtt_ms"].toDouble(), 1000.0);
        } else {
            // A display that did not answer has no round trip, and null keeps that apart from a
            // very fast 0.
            EXPECT_TRUE(object["rtt_ms"].isNull()) << i;
        }
    }
}

// Names and groups of the settings file: --group picks displays by group and
// joins --id; status tells both, and a silent display's cause names its attempts.
TEST_F(FleetStatusTest, GroupsPickDisplaysAndStatusTellsNamesAndGroups) {
    // The new sections are appended to the file that SetUp wrote. The string is split before "d"
    // because a hex escape takes every hex digit that follows: "\xBCd" would be read as one
    // character. The faulty "Broken" group does no harm to runs that don't ask for it.
    WriteFile(QStringLiteral("pavrix.ini"),
              ReadFile(QStringLiteral("pavrix.ini")) +
                  "[Display Names]\r\nID001=Platform 3 \"north\"\r\nID003=Gleis 3 S\xC3\xBC"
                  "d\r\n"
                  "[Display Groups]\r\nPlatform 3=1,3\r\nEntrance=3,9\r\nEmpty=\r\n"
                  "Broken=1,,x\r\n");
    // The group is typed in lower case and still found, so group names are matched without regard
    // to case.
    const SendResult text = Send({"status", "--group", "platform 3"});
    EXPECT_EQ(text.status, kExitFailed) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 2u) << text.out;
    EXPECT_NE(lines[0].find(" online "), std::string::npos) << lines[0];
    // Quotes inside a name are escaped with a backslash, so the end of the name can be told even
    // when it holds quotes and blanks.
    EXPECT_TRUE(lines[0].ends_with(" ms \"Platform 3 \\\"north\\\"\" [\"Platform 3\"]"))
        << lines[0];
    // Display 3 is in two groups, listed in the order of the settings file, not by alphabet.
    EXPECT_EQ(lines[1], "ID003 2x80 Tri-Color tcp " + m_panels[2]->address() +
                            " no answer \"Gleis 3 S\xC3\xBC"
                            "d\" [\"Platform 3\",\"Entrance\"]");

    // Display 9 of Entrance is not configured: said, as --id says it.
    const SendResult joined = Send({"status", "--json", "--group", "Entrance", "--id", "2"});
    EXPECT_EQ(joined.status, kExitFailed) << joined.err;
    EXPECT_NE(joined.err.find("display 9 is not configured"), std::string::npos) << joined.err;
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(joined.out)).array();
    ASSERT_EQ(array.size(), 2) << joined.out;
    EXPECT_EQ(array[0].toObject()["id"].toInt(), 2);
    EXPECT_TRUE(array[0].toObject()["name"].isNull());
    const QJsonObject silent = array[1].toObject();
    EXPECT_EQ(silent["name"].toString(), QStringLiteral("Gleis 3 S\u00fcd"));
    EXPECT_EQ(silent["groups"].toArray(), (QJsonArray{"Platform 3", "Entrance"}));
    EXPECT_TRUE(silent["cause"].toString().contains(QStringLiteral("5 attempts")))
        << silent["cause"].toString().toStdString();

    // These are refused before any display is asked, with nothing on standard output. A group that
    // is known but empty is an error too, so that it can't pass for a run without a choice, which
    // would cover all displays.
    const struct {
        QStringList arguments;
        const char* error;
    } refused[] = {
        {{"status", "--group", "Nowhere"}, "no display group \"Nowhere\" in the settings file"},
        {{"status", "--group", "Empty"}, "display group \"Empty\" lists no display"},
        {{"poll", "--group", "Broken"}, "display group \"Broken\" holds no display list: \"1,,x\""},
        {{"poll", "--group", "Entrance", "--all"}, "--group and --all exclude each other"},
    };
    for (const auto& c : refused) {
        const SendResult run = Send(c.arguments);
        EXPECT_EQ(run.status, kExitInvalid) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

// The program's own virtual panels: one process playing displays 1 to 28 and
// another playing 29 to 32, silent. A page goes to all of them at once and the
// status tells each one's state.
TEST_F(FleetSendTest, APageAndStatusOverAFleetOfVirtualPanels) {
    // The arguments are the number of displays, extra options and the first id. The second process
    // must start at 29, so that its panels answer to the ids that the settings give them.
    testing::FleetProcess answering(28);
    testing::FleetProcess silent(4, {"--silent"}, 29);
    ASSERT_TRUE(answering.ready()) << answering.panel().ErrorOutput().toStdString();
    ASSERT_TRUE(silent.ready()) << silent.panel().ErrorOutput().toStdString();
    std::string ini = "[Dimension Config]\r\n";
    // The addresses are asked for by display id, not by index, from the process that plays that
    // display.
    for (int id = 1; id <= 32; ++id) {
        const QString address = id <= 28 ? answering.address(id) : silent.address(id);
        ini += Tag(id) + "=2x080,Tri," + address.toStdString() + "\r\n";
    }
    WriteFile(QStringLiteral("pavrix.ini"), ini + "[Communication]\r\nSendMode=TCPIP\r\n");
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);

    const SendResult page = Send({"page", Path(QStringLiteral("hi.msg")), "--all"});
    EXPECT_EQ(page.status, kExitFailed) << page.err;
    const std::vector<std::string> lines = Lines(page.out);
    ASSERT_EQ(lines.size(), 33u) << page.out;
    for (int id = 1; id <= 32; ++id) {
        const std::string& line = lines[std::size_t(id - 1)];
        // The blank after the tag is part of the prefix, so the whole tag has to match.
        EXPECT_EQ(line.rfind(Tag(id) + " ", 0), 0u) << line;
        EXPECT_NE(line.find(id <= 28 ? " ok " : " failed "), std::string::npos) << line;
    }
    EXPECT_EQ(lines.back(), "28 of 32 displays ok");

    const SendResult status = Send({"status", "--json"});
    EXPECT_EQ(status.status, kExitFailed) << status.err;
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).array();
    ASSERT_EQ(array.size(), 32) << status.out;
    for (int id = 1; id <= 32; ++id) {
        const QJsonObject object = array[id - 1].toObject();
        EXPECT_EQ(object["id"].toInt(), id);
        EXPECT_EQ(object["state"].toString(), id <= 28 ? "online" : "no answer") << id;
        EXPECT_EQ(object["rtt_ms"].isDouble(), id <= 28) << id;
    }
}

// On the serial line, a device that is not there is a port error for each display.
TEST_F(FleetStatusTest, AMissingSerialDeviceIsAPortError) {
    // This replaces the settings from SetUp, so the TCP panels play no part here. ComPort=4
    // selects COM4, which [Serial Devices] maps to a path that does not exist.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID001=2x080,Tri\r\nID002=1x096,Mono\r\n"
              "[Communication]\r\nSendMode=RS232\r\nComPort=4\r\n"
              "[Serial Devices]\r\nCOM4=/dev/pavrix-gone\r\n");
    const SendResult run = Send({"status", "--json"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array();
    ASSERT_EQ(array.size(), 2) << run.out;
    // Both displays report the error, although they share the one port that can't be opened.
    for (const QJsonValue& value : array) {
        EXPECT_EQ(value["link"].toString(), QStringLiteral("serial"));
        EXPECT_EQ(value["state"].toString(), QStringLiteral("port error"));
        EXPECT_TRUE(value["rtt_ms"].isNull());
    }
}

// Displays 10 and 11 share one serial line, played by one panel program, and
// display 12 is configured but not on the line: they go one after another.
TEST_F(FleetSendTest, TheDisplaysOfTheSerialLineGoOneAfterAnother) {
    testing::WiredPanel wired(testing::Wire::Pty);
    ASSERT_TRUE(wired.ok());
    ASSERT_TRUE(wired.Start({"--id", "10", "--id", "11"})) << wired.Problem();
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri\r\nID011=2x080,Tri\r\nID012=2x080,Tri\r\n" +
                  wired.LinkSections({"Delay Period=100"}));
    // The panel is a process of its own here, so the plain runner will do; no event loop of this
    // process has to serve it. --parallel 8 is asked for on purpose and must not make displays on
    // one line overlap.
    const SendResult run = testing::RunSender({"--settings", Path(QStringLiteral("pavrix.ini")),
                                               "--tick-ms", QString::number(testing::kWireTickMs),
                                               "poll", "--id", "10-12", "--parallel", "8"});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // Result lines say "serial" where a TCP display has its address. 16 characters cover "ID010
    // serial ok " and 20 cover "ID012 serial failed ".
    EXPECT_EQ(lines[0].substr(0, 16), "ID010 serial ok ");
    EXPECT_EQ(lines[1].substr(0, 16), "ID011 serial ok ");
    EXPECT_EQ(lines[2].substr(0, 20), "ID012 serial failed ");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 14), "Polling error!");
    EXPECT_EQ(lines[3], "2 of 3 displays ok");
    // Seven frames: one each for displays 10 and 11, which answer, and five attempts for 12, which
    // is not there. On the wire their ids are 0A, 0B and 0C. The exact order proves that no
    // display started before the one ahead of it was done.
    const QStringList expected = QStringList{"<ID0A><?>\\r\\n", "<ID0B><?>\\r\\n"} +
                                 QStringList(5, QStringLiteral("<ID0C><?>\\r\\n"));
    EXPECT_EQ(wired.Received(7), expected);

    const SendResult status =
        testing::RunSender({"--settings", Path(QStringLiteral("pavrix.ini")), "--tick-ms",
                            QString::number(testing::kWireTickMs), "status", "--id", "10-11"});
    EXPECT_EQ(status.status, kExitOk) << status.err;
    // Status names the device's path after "serial", while the result lines of a transfer stop at
    // the word.
    const std::string head =
        "ID010 2x80 Tri-Color serial " + wired.SerialDevice().toStdString() + " online ";
    EXPECT_EQ(status.out.substr(0, head.size()), head) << status.out;
}

}  // namespace
}  // namespace pavrix
