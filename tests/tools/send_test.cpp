/*
 * Tests pavrix-send from its command line to the panel, in three stages. ParseSendArguments is
 * called directly to see what becomes of the arguments. The dry-run fixtures then start the real
 * program with a settings file in the test's own folder, and compare its exit status, the frames
 * on standard output and the messages on standard error. Last, the program sends a schedule to a
 * virtual panel over TCP and a pty pair. The derived fixtures call the SetUp of their base first,
 * then add or replace files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDate>
#include <QFile>
#include <algorithm>

#include "core/settings.h"
#include "tests/support/pty_pair.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

// Options may stand before or after the command, as --settings and --id do here.
TEST(SendArgumentsTest, ReadsCommandsAndTheirOptions) {
    const auto parsed = ParseSendArguments({"--settings", "x.ini", "--dry-run", "run-page", "--id",
                                            "16", "--page", " 7 ", "--tick-ms", "1"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    const SendRequest& request = *parsed.request;
    EXPECT_EQ(request.subcommand, "run-page");
    EXPECT_EQ(request.settingsFile, QStringLiteral("x.ini"));
    EXPECT_TRUE(request.dryRun);
    EXPECT_EQ(request.id, 16);
    // The blanks are kept: parsing hands the page on as typed, and reading it as a number comes
    // later.
    EXPECT_EQ(request.page, " 7 ");
    EXPECT_EQ(request.tickMs, 1);
}

// Each line has one thing wrong, among them no command, a missing or malformed ID, a page command
// without its page, an unknown command or option, a second command, and a tick of zero.
TEST(SendArgumentsTest, RefusesWhatItCannotRun) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"poll"},
        {"poll", "--id", "256"},
        {"poll", "--id", "-1"},
        {"poll", "--id", "1x"},
        {"poll", "--id"},
        {"delete-page", "--id", "1"},
        {"reboot", "--id", "1"},
        {"poll", "--id", "1", "--colour", "red"},
        {"poll", "list", "--id", "1"},
        {"poll", "--id", "1", "--tick-ms", "0"},
    };
    for (const auto& arguments : cases) {
        const auto parsed = ParseSendArguments(arguments);
        // A refusal has two halves, no request and a text that says why. A caller that tests only
        // one of them relies on both going together.
        EXPECT_FALSE(parsed.request) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(parsed.error.empty());
    }
}

// The page travels in the panel's code page, as the dialogs' page field holds it.
TEST(SendArgumentsTest, ThePageIsTakenInTheFramesCodePage) {
    // A download checks its page with its dialog's other checks, after the file.
    const auto parsed =
        ParseSendArguments({"page", "a.msg", "--id", "1", "--page", "\xC3\xA9\xE2\x82\xAC"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    // Five bytes of UTF-8 become two: C3 A9 turns into E9, and E2 82 AC into 80.
    EXPECT_EQ(parsed.request->page, "\xE9\x80");  // é and € in Windows-1252
    // This Chinese character has no place in Windows-1252, so the command line is refused rather
    // than sent with a substitute.
    const auto refused = ParseSendArguments({"run-page", "--id", "1", "--page", "\xE4\xB8\xAD"});
    EXPECT_FALSE(refused.request);
    EXPECT_FALSE(refused.error.empty());
}

TEST(SendArgumentsTest, PageTakesOneMessageFileAndDefaultsNoPage) {
    const auto parsed = ParseSendArguments({"page", "a b.msg", "--id", "3"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    EXPECT_EQ(parsed.request->file, QStringLiteral("a b.msg"));
    // An option left out gives an empty optional. That differs from --page "", which is a page
    // given as empty and is refused by a later check.
    EXPECT_FALSE(parsed.request->page);
    // In turn: no file, no display, two files, and a file for a command that takes none.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"page", "--id", "3"},
                                                      {"page", "x.msg"},
                                                      {"page", "x.msg", "y.msg", "--id", "3"},
                                                      {"poll", "x.msg", "--id", "3"}}) {
        const auto refused = ParseSendArguments(arguments);
        EXPECT_FALSE(refused.request) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(refused.error.empty());
    }
}

TEST(SendArgumentsTest, ScheduleTakesOneScheduleFileAndALetter) {
    const auto parsed = ParseSendArguments({"schedule", "week.sch", "--id", "3"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    EXPECT_EQ(parsed.request->file, QStringLiteral("week.sch"));
    // Without --letter the schedule is A, whose pages start at 001.
    EXPECT_EQ(parsed.request->letter, "A");
    // Any text is taken: the download itself tells what it makes of it.
    const auto lettered = ParseSendArguments({"schedule", "--letter", "k2", "w.sch", "--id", "3"});
    ASSERT_TRUE(lettered.request) << lettered.error;
    // Two characters pass here although no schedule has such a letter. The download refuses them
    // later with "Please enter A-J".
    EXPECT_EQ(lettered.request->letter, "k2");
    EXPECT_EQ(lettered.request->file, QStringLiteral("w.sch"));
    // The last case is the one letter that parsing itself refuses, because it cannot be written in
    // the panel's code page.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"schedule", "--id", "3"},
          {"schedule", "w.sch"},
          {"schedule", "w.sch", "x.sch", "--id", "3"},
          {"schedule", "w.sch", "--id", "3", "--letter"},
          {"schedule", "w.sch", "--id", "3", "--letter", "\xE4\xB8\xAD"}}) {
        const auto refused = ParseSendArguments(arguments);
        EXPECT_FALSE(refused.request) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(refused.error.empty());
    }
}

TEST(SendArgumentsTest, ScrollTakesOneScrollingFileAndARowAsTyped) {
    const auto parsed = ParseSendArguments({"scroll", "a.srl", "--id", "3"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    EXPECT_EQ(parsed.request->file, QStringLiteral("a.srl"));
    // The default is the text "1", not a number, since the row stays as typed until the checks
    // read it.
    EXPECT_EQ(parsed.request->row, "1");
    // The dialog's line field takes any text; the checks tell what it makes of it.
    const auto rowed = ParseSendArguments({"scroll", "--row", " -2x", "a.srl", "--id", "3"});
    ASSERT_TRUE(rowed.request) << rowed.error;
    // Neither the blank nor the trailing x is removed, so the check sees what the user typed.
    EXPECT_EQ(rowed.request->row, " -2x");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"scroll", "--id", "3"},
          {"scroll", "a.srl"},
          {"scroll", "a.srl", "b.srl", "--id", "3"},
          {"scroll", "a.srl", "--id", "3", "--row"}}) {
        const auto refused = ParseSendArguments(arguments);
        EXPECT_FALSE(refused.request) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(refused.error.empty());
    }
}

using testing::RunSender;
using testing::SendResult;

// Starts the program as a process of its own, with settings that name two displays. The fixture
// does not add --dry-run: a test that would send has to pass it.
class SendDryRunTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
                  "ID200=1x096,Mono,127.0.0.1:2\r\n[Communication]\r\nSendMode=TCPIP\r\n");
    }
    // The settings file is named on each run, so that the settings of the user who runs the tests
    // play no part.
    SendResult Send(QStringList arguments) {
        return RunSender(QStringList{"--settings", Path(QStringLiteral("pavrix.ini"))} + arguments);
    }
    // The detail beside "File not found" for the test's folder given as a file.
    std::string NotAFile() const {
        // Starts with a line break, because it follows the dialog's own message on a line of its
        // own.
        return "\npavrix-send: Cannot read the file " + m_dir.path().toStdString() +
               ": it is not a regular file.";
    }
};

TEST_F(SendDryRunTest, ListsTheDisplaysAsTheDialogsDo) {
    // The expected list is made in this process from the same file, so the settings must be loaded
    // here before the entries are asked for.
    SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
    LoadSettings();
    std::string expected;
    for (const std::string& entry : DisplayIdListEntries(true)) {
        expected += entry + "\n";
    }
    const SendResult run = Send({"list"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out, expected);
    // Guards against both lists being empty, which would be equal as well.
    EXPECT_NE(run.out.find("ID200"), std::string::npos);
}

TEST_F(SendDryRunTest, ListNamesTheSettingsFileItRead) {
    const SendResult run = Send({"list"});
    // The file name goes to standard error, which leaves standard output with nothing but the
    // entries.
    EXPECT_EQ(run.err,
              "pavrix-send: settings " + Path(QStringLiteral("pavrix.ini")).toStdString() + "\n");
    // A file named and absent lists nothing: an empty list would read as a
    // site without displays.
    const SendResult absent = RunSender({"--settings", Path(QStringLiteral("none.ini")), "list"});
    EXPECT_EQ(absent.status, kExitInvalid);
    EXPECT_EQ(absent.out, "");
    EXPECT_EQ(absent.err, "pavrix-send: Cannot read the settings file " +
                              Path(QStringLiteral("none.ini")).toStdString() +
                              ": No such file or directory.\n");
}

// Replaces the settings by two named devices: one end of a pty pair, which exists, and a path that
// does not. The other end of the pair is named nowhere and must not be listed.
TEST_F(SendDryRunTest, PortsListsTheNamedPtysAndTheAbsentDevices) {
    testing::PtyPair pair;
    ASSERT_TRUE(pair.ok());
    WriteFile(
        QStringLiteral("pavrix.ini"),
        "[Serial Devices]\r\nCOM2=" + pair.first().toStdString() + "\r\nCOM5=/dev/pavrix-gone\r\n");
    const SendResult run = Send({"ports"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_NE(run.out.find(pair.first().toStdString() + "  Com 2\n"), std::string::npos) << run.out;
    // The absent device comes last.
    const std::string gone = "/dev/pavrix-gone  Com 5  absent\n";
    // Without this check a short output would make the subtraction below wrap round, and substr
    // would throw instead of the test failing with a message.
    ASSERT_GE(run.out.size(), gone.size());
    EXPECT_EQ(run.out.substr(run.out.size() - gone.size()), gone) << run.out;
    EXPECT_EQ(run.out.find(pair.second().toStdString()), std::string::npos);
}

// On standard output the CR LF that ends a frame is written as the visible characters \r\n,
// followed by a real line break. The ID is in hexadecimal, 10 as 0A and 200 as C8, and page 7
// becomes 007 in a delete frame.
TEST_F(SendDryRunTest, PrintsEachFrameOnceAndTheMessageOnErrors) {
    const struct {
        QStringList arguments;
        const char* frames;
        const char* message;
    } cases[] = {
        {{"--dry-run", "poll", "--id", "10"}, "<ID0A><?>\\r\\n\n", "Command is sent successfully!"},
        {{"--dry-run", "delete-all", "--id", "200"},
         "<IDC8><D*>\\r\\n\n",
         "All pages are deleted!"},
        {{"--dry-run", "delete-page", "--id", "10", "--page", "7"},
         "<ID0A><D007>\\r\\n\n",
         "Page 7 is deleted."},
        {{"--dry-run", "run-page", "--id", "10", "--page", "120"},
         "<ID0A><RP120>\\r\\n\n",
         "Page 120 is running."},
    };
    for (const auto& c : cases) {
        const SendResult run = Send(c.arguments);
        EXPECT_EQ(run.status, kExitOk) << c.frames;
        // The whole output is compared, so a frame printed twice or a message on the wrong stream
        // fails here.
        EXPECT_EQ(run.out, c.frames);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// The clock frame begins with <T and carries no ID, although the command names a display.
TEST_F(SendDryRunTest, ClockCarriesTodaysDateWithoutAPrefix) {
    const SendResult run = Send({"--dry-run", "clock", "--id", "10"});
    EXPECT_EQ(run.status, kExitOk);
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyMMdd")).toStdString();
    // The time of day cannot be known in advance, so it is checked by length alone. This also
    // makes the substr below safe.
    ASSERT_EQ(run.out.size(), std::string("<T0000000000000>\\r\\n\n").size()) << run.out;
    // Eight characters: "<T" and the six digits of year, month and day.
    EXPECT_EQ(run.out.substr(0, 8), "<T" + today) << "unless run across midnight";
    EXPECT_NE(run.err.find("Set Clock Finished!"), std::string::npos);
}

TEST_F(SendDryRunTest, InvalidInputExitsWithTwo) {
    // A display that is not configured, a missing ID and an unknown command all end with the same
    // status and print no frame.
    for (const QStringList& arguments :
         {QStringList{"poll", "--id", "11"}, QStringList{"poll"}, QStringList{"frobnicate"}}) {
        const SendResult run = Send(arguments);
        EXPECT_EQ(run.status, kExitInvalid) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
    // Asking for help is not an error.
    EXPECT_EQ(RunSender({"--help"}).status, kExitOk);
}

// A FIFO would wait for a writer for ever and /dev/zero fill the memory: both
// end the run at once with the file and the reason.
TEST_F(SendDryRunTest, ASettingsFileThatIsNoFileEndsTheRunWithAMessage) {
    const QString fifo = Path(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString& settings : {fifo, QStringLiteral("/dev/zero")}) {
        const SendResult run = RunSender({"--settings", settings, "list"});
        EXPECT_EQ(run.status, kExitInvalid) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err, "pavrix-send: Cannot read the settings file " + settings.toStdString() +
                               ": it is not a regular file.\n");
    }
}

// The request itself is valid, so the status is the one for a failed command, not the one for
// invalid input. Even a dry run prints no frame when the settings name no link.
TEST_F(SendDryRunTest, WithNoLinkNamedNothingLeavesAndTheCommandFails) {
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
              "[Communication]\r\nSendMode=NONE\r\nDelay Period=0\r\n");
    const SendResult run = Send({"--dry-run", "poll", "--id", "10"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("Polling error!"), std::string::npos);
}

// A page for 2 rows of 80 columns, the size of display 10. Its second line is empty, and the tests
// below show that it still gets a frame.
const std::string kPage2x80 =
    "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>HI ~A\r\n<L02>\r\n";

TEST_F(SendDryRunTest, PagePrintsTheFramesOfEveryLine) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    const SendResult run =
        Send({"--dry-run", "page", Path(QStringLiteral("hi.msg")), "--id", "10", "--page", " 7"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "<ID0A><L01><P007><SA><CA>HI <GA> \\r\\n\n<ID0A><L02><P007> \\r\\n\n");
    EXPECT_NE(run.err.find(" Sending Line 2\n <--- Ack\nTransmission finished!\n"),
              std::string::npos)
        << run.err;
}

TEST_F(SendDryRunTest, PageChecksAsTheSendMessageDialogDoes) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    // The wrong header stands before a page that is otherwise complete, so only the first line can
    // be the reason for the refusal.
    WriteFile(QStringLiteral("bad.msg"), "*** Pavrix Schedule File ***\r\n" + kPage2x80);
    // Display 200 now has 2 rows, so only its 96 columns differ from the file's 80. Display 11 has
    // no address, which matters because the link is TCPIP.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\nID011=2x080,Tri\r\n"
              "ID200=2x096,Mono,127.0.0.1:2\r\n[Communication]\r\nSendMode=TCPIP\r\n");
    const QString hi = Path(QStringLiteral("hi.msg"));
    // Several cases hold more than one mistake, to show which check speaks first. The first has an
    // absent file, an unknown display and an empty page, and only the file is reported. bad.msg
    // would not match display 200 either, but its header is reported first.
    const struct {
        QStringList arguments;
        int status;
        std::string message;
    } cases[] = {
        // The file is checked before the display, the display before the page.
        {{"page", Path(QStringLiteral("none.msg")), "--id", "12", "--page", ""},
         kExitInvalid,
         "File not found!"},
        {{"page", m_dir.path(), "--id", "10"}, kExitInvalid, "File not found!" + NotAFile()},
        {{"page", hi, "--id", "12", "--page", ""}, kExitInvalid, "Invalid ID Selection!"},
        {{"page", hi, "--id", "10", "--page", ""}, kExitInvalid, "Invalid Page Value!"},
        {{"page", Path(QStringLiteral("bad.msg")), "--id", "200"},
         kExitInvalid,
         "Error in opening file!"},
        {{"page", hi, "--id", "200"}, kExitInvalid, "Dimension not matched!"},
        {{"page", hi, "--id", "11"}, kExitInvalid, "IP address is null or invaild"},
    };
    for (const auto& c : cases) {
        const SendResult run = Send(QStringList{"--dry-run"} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.status, c.status) << what;
        EXPECT_TRUE(run.out.empty()) << what;
        // The text is compared as a whole, so a second message from a later check would fail the
        // test.
        EXPECT_EQ(run.err, c.message + "\n") << what;
    }
}

// A page that the panel does not have goes nowhere: no frame, exit 2, and
// the reason; a command says which option, a download as its dialog does.
TEST_F(SendDryRunTest, APageOutsideOneTo120IsRefusedBeforeAnyFrame) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    const std::string range = "Page Not Valid! Give a whole number from 1 to 120.";
    // Some of these would pass a looser reading: "12x" starts with a valid number, "1e2" is 100 as
    // a decimal fraction, and "000" has the three digits of a frame but is zero. 0 and 121 lie
    // just outside the range.
    for (const char* page : {"abc", "0", "121", "-5", "7.5", "000", "1e2", "12x"}) {
        for (const char* command : {"run-page", "delete-page"}) {
            const SendResult run = Send({"--dry-run", command, "--id", "10", "--page", page});
            const std::string what = std::string(command) + " --page " + page;
            EXPECT_EQ(run.status, kExitInvalid) << what;
            EXPECT_TRUE(run.out.empty()) << what << ": " << run.out;
            // For a command only the start is compared, since more text may follow. The download
            // below prints the range line and nothing else.
            EXPECT_EQ(run.err.rfind(
                          "pavrix-send: --page \"" + std::string(page) + "\": " + range + "\n", 0),
                      0u)
                << run.err;
        }
        const SendResult run = Send(
            {"--dry-run", "page", Path(QStringLiteral("hi.msg")), "--id", "10", "--page", page});
        EXPECT_EQ(run.status, kExitInvalid) << page;
        EXPECT_TRUE(run.out.empty()) << page << ": " << run.out;
        EXPECT_EQ(run.err, range + "\n") << page;
    }
    // A command needs a page too: the empty one names none.
    const SendResult empty = Send({"--dry-run", "run-page", "--id", "10", "--page", ""});
    EXPECT_EQ(empty.status, kExitInvalid);
    EXPECT_TRUE(empty.out.empty()) << empty.out;
    EXPECT_NE(empty.err.find("Invalid Page Value!"), std::string::npos) << empty.err;
}

// Display 11 has no address. Over TCPIP that is refused, as an earlier test shows, but the serial
// link needs none.
TEST_F(SendDryRunTest, PageWithoutAddressGoesOverTheSerialLink) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID011=2x080,Tri\r\n[Communication]\r\nSendMode=RS232\r\n");
    const SendResult run =
        Send({"--dry-run", "page", Path(QStringLiteral("hi.msg")), "--id", "11", "--page", "120"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The first 23 characters reach into the line's text. They show ID 11 as 0B and page 120 with
    // its three digits unchanged.
    EXPECT_EQ(run.out.substr(0, 23), "<ID0B><L01><P120><SA><C");
}

// These settings have no SendMode line at all, and the outcome is like that of a mode that names
// no link.
TEST_F(SendDryRunTest, PageWithNoLinkNamedSendsNothing) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n[Communication]\r\n");
    const SendResult run =
        Send({"--dry-run", "page", Path(QStringLiteral("hi.msg")), "--id", "10"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_TRUE(run.out.empty());
    // No transmission was begun, so the output may speak neither of its end nor of its failure.
    EXPECT_EQ(run.err.find("Transmission"), std::string::npos) << run.err;
}

// No control character of a page text reaches a frame: with CR LF in it the
// panel would take the rest as a frame of its own (display 2, delete all).
// Nothing is sent, and what goes to the terminal shows them escaped.
TEST_F(SendDryRunTest, APageTextWithAControlCharacterIsRefused) {
    WriteFile(QStringLiteral("hi.msg"), kPage2x80);
    const struct {
        QStringList arguments;
        // The two page commands and the unknown command repeat what was typed, so their escaped
        // text is expected. The download does not repeat the page and gives only its dialog's
        // message.
        const char* shown;  // in the messages, escaped
    } cases[] = {
        {{"run-page", "--id", "10", "--page", "001\r\n<ID02><D*"}, "001\\r\\n<ID02><D*"},
        {{"delete-page", "--id", "10", "--page", "7\t"}, "7\\x09"},
        {{"delete-page", "--id", "10", "--page", "\x7f"}, "\\x7F"},
        {{"page", Path(QStringLiteral("hi.msg")), "--id", "10", "--page", "1\n"},
         "Invalid Page Value!"},
        {{"frobnicate\x1b[2J", "--id", "10"}, "frobnicate\\x1B[2J"},
    };
    for (const auto& c : cases) {
        const SendResult run = Send(QStringList{"--dry-run"} + c.arguments);
        // The escaped text names the case, because the arguments themselves would put raw control
        // characters into the test's output.
        const std::string what = c.shown;
        EXPECT_EQ(run.status, kExitInvalid) << what;
        EXPECT_TRUE(run.out.empty()) << what << ": " << run.out;
        EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
        // Line breaks are allowed, as they end the messages. The cast is needed where char is
        // signed: a byte from 0x80 up would be negative there and count as below 0x20.
        const bool raw = std::any_of(run.err.begin(), run.err.end(), [](char byte) {
            return (static_cast<unsigned char>(byte) < 0x20 && byte != '\n') || byte == 0x7F;
        });
        EXPECT_FALSE(raw) << run.err;
    }
}

// A schedule file's bytes, as the editor writes them.
struct SchEntry {
    QString msgFile;
    // In seconds. The frame gives it two digits, so 5 is sent as 05.
    int delay;
    // The name of the effect, written to the file just as given, with its case and blanks.
    std::string feature;
};

// Writes the header and then three lines for each entry: the path, the delay and the effect. The
// hour and minute are strings because some tests write "**" there. Rows and columns are those of
// the schedule itself and may differ from those of a message file it names, which one test uses.
std::string SchFile(int week, const std::string& hour, const std::string& minute, int rows,
                    int columns, const std::vector<SchEntry>& entries) {
    std::string text = "*** Pavrix Schedule File ***\r\nWeek = " + std::to_string(week) +
                       "\r\nHour =" + hour + "\r\nMin =" + minute +
                       "\r\nRow = " + std::to_string(rows) +
                       "\r\nCol = " + std::to_string(columns) +
                       "\r\nNo of Sequence = " + std::to_string(entries.size()) + "\r\n";
    for (const SchEntry& entry : entries) {
        std::string path = entry.msgFile.toStdString();
        // The path fills a field of 100 bytes. resize would also cut a longer one, so the test
        // folder's path has to be short enough to fit.
        path.resize(100, ' ');
        std::string feature = entry.feature;
        // The effect fills a field of 20 bytes in the same way.
        feature.resize(20, ' ');
        text += path + "\r\n" + std::to_string(entry.delay) + "\r\n" + feature + "\r\n";
    }
    return text;
}

// Adds two message files and a schedule that shows the first of them twice. The effects are
// written in mixed case, one with blanks round it, and the expected frames show that they are
// recognised all the same.
class SendScheduleDryRunTest : public SendDryRunTest {
protected:
    // The base must run first, because it sets up the folder into which the files below are
    // written.
    void SetUp() override {
        SendDryRunTest::SetUp();
        WriteFile(QStringLiteral("x.msg"), kPage2x80);
        WriteFile(QStringLiteral("y.msg"),
                  "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01>Y\r\n<L02>\r\n");
        // Mondays at 08:30: X for 5 s, Y for 10 s, X again for 3 s.
        WriteFile(QStringLiteral("week.sch"),
                  SchFile(2, "8", "30", 2, 80,
                          {{Path(QStringLiteral("x.msg")), 5, "Appear"},
                           {Path(QStringLiteral("y.msg")), 10, "flip"},
                           {Path(QStringLiteral("x.msg")), 3, " Fall "}}));
    }
    // File and display are fixed, so that a test gives only the options in which it differs.
    SendResult SendSchedule(const QStringList& options) {
        return Send(
            QStringList{"--dry-run", "schedule", Path(QStringLiteral("week.sch")), "--id", "10"} +
            options);
    }
};

// The frames of the message files of week.sch in pages `first` and after it.
std::string PageFrames(const std::string& first, const std::string& second) {
    // Two files of two lines each give four frames, x.msg on the first page and y.msg on the
    // second.
    return "<ID0A><L01><P" + first + "><SA><CA>HI <GA> \\r\\n\n<ID0A><L02><P" + first +
           "> \\r\\n\n<ID0A><L01><P" + second + ">Y \\r\\n\n<ID0A><L02><P" + second + "> \\r\\n\n";
}

// Each letter has 12 pages of its own: A starts at 001, C at 2 * 12 + 1 = 025 and J at 9 * 12 + 1
// = 109. x.msg is used twice but sent once, and the third entry names its page again. In
// 1083000105A the 1 stands for Monday, written as 2 in the file, 0830 is the time, 001 the page,
// 05 its seconds and A the effect Appear.
TEST_F(SendScheduleDryRunTest, PrintsThePagesAndThenTheScheduleFrame) {
    const struct {
        QStringList options;
        // The complete standard output, pages first. The schedule frame comes last because it
        // refers to pages that the panel must already hold.
        std::string frames;
    } cases[] = {
        {{}, PageFrames("001", "002") + "<ID0A><TA>1083000105A,00210B,00103F\\r\\n\n"},
        {{"--letter", "c"},
         PageFrames("025", "026") + "<ID0A><TC>1083002505A,02610B,02503F\\r\\n\n"},
        {{"--letter", "J"},
         PageFrames("109", "110") + "<ID0A><TJ>1083010905A,11010B,10903F\\r\\n\n"},
    };
    for (const auto& c : cases) {
        const SendResult run = SendSchedule(c.options);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(run.out, c.frames);
        // Only the end is compared, as the progress of the pages comes before it.
        EXPECT_TRUE(
            run.err.ends_with("Schedule--->\n<--- Ack\n"
                              "Schedules file is sent successfully through network\n"))
            << run.err;
    }
}

// Display 10 has no address here, which the serial link does not need. The frames are built as
// over the network, but the closing message is another.
TEST_F(SendScheduleDryRunTest, OverTheSerialLinkTheDialogSaysTransmissionFinished) {
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri\r\n[Communication]\r\nSendMode=RS232\r\n");
    const SendResult run = SendSchedule({"--letter", "b"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The small letter b counts as B, the second letter, whose pages start at 12 + 1 = 013.
    EXPECT_TRUE(run.out.ends_with("<ID0A><TB>1083001305A,01410B,01303F\\r\\n\n")) << run.out;
    EXPECT_TRUE(run.err.ends_with("<--- Ack\nTransmission finished!\n")) << run.err;
}

TEST_F(SendScheduleDryRunTest, ChecksAsTheSendScheduleDialogDoes) {
    // Display 200 gets 2 rows, so that only its 96 columns fail to match the schedule's 80.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
              "ID200=2x096,Mono,127.0.0.1:2\r\n[Communication]\r\nSendMode=TCPIP\r\n");
    const QString week = Path(QStringLiteral("week.sch"));
    // The first case has both an absent file and an unknown display, and only the file is
    // reported. x.msg exists and can be read, but it is a message file, so its header is refused.
    const struct {
        QStringList arguments;
        std::string message;
    } cases[] = {
        // The file is checked before the display, the display before the header.
        {{Path(QStringLiteral("none.sch")), "--id", "12"}, "File not found"},
        {{m_dir.path(), "--id", "10"}, "File not found" + NotAFile()},
        {{week, "--id", "12"}, "No ID Selected!"},
        {{Path(QStringLiteral("x.msg")), "--id", "10"}, "Error in opening file!"},
        {{week, "--id", "200"}, "Dimension not matched!"},
    };
    for (const auto& c : cases) {
        const SendResult run = Send(QStringList{"--dry-run", "schedule"} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.status, kExitInvalid) << what;
        EXPECT_TRUE(run.out.empty()) << what;
        EXPECT_EQ(run.err, c.message + "\n") << what;
    }
}

// These requests pass the dialog's checks and are refused by the download itself, before it sends
// a frame. The status is still 2, because the input has to be changed before another try could
// succeed.
TEST_F(SendScheduleDryRunTest, WhatTheDownloadRefusesSendsNothingAndExitsWithTwo) {
    WriteFile(QStringLiteral("wide.msg"),
              "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 96\r\n<L01>W\r\n<L02>\r\n");
    const QString wide = Path(QStringLiteral("wide.msg"));
    const QString none = Path(QStringLiteral("none.msg"));
    // The schedule says 80 columns and so matches display 10, but the message file it names has
    // 96. The mismatch shows only when that file is opened.
    WriteFile(QStringLiteral("wide.sch"), SchFile(0, "**", "**", 2, 80, {{wide, 1, "Appear"}}));
    WriteFile(QStringLiteral("gone.sch"), SchFile(0, "**", "**", 2, 80, {{none, 1, "Appear"}}));
    // K is the first letter after the range, and an empty text and two letters are refused alike.
    const struct {
        QString file;
        QStringList options;
        std::string notice;
    } cases[] = {
        {QStringLiteral("week.sch"), {"--letter", "K"}, "Please enter A-J"},
        {QStringLiteral("week.sch"), {"--letter", ""}, "Please enter A-J"},
        {QStringLiteral("week.sch"), {"--letter", "AB"}, "Please enter A-J"},
        {QStringLiteral("wide.sch"), {}, "Dimension Not Match: " + wide.toStdString()},
        {QStringLiteral("gone.sch"), {}, "File not found: " + none.toStdString()},
    };
    for (const auto& c : cases) {
        const SendResult run =
            Send(QStringList{"--dry-run", "schedule", Path(c.file), "--id", "10"} + c.options);
        EXPECT_EQ(run.status, kExitInvalid) << c.notice;
        EXPECT_TRUE(run.out.empty()) << c.notice;
        // The notice gives the reason and the line after it the outcome. Nothing else may be
        // printed, such as the progress of a page.
        EXPECT_EQ(run.err, c.notice + "\nTransmission failure!\n");
    }
}

TEST_F(SendScheduleDryRunTest, WithNoLinkNamedNothingIsSent) {
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n[Communication]\r\n");
    const SendResult run = SendSchedule({});
    // Missing settings for the link count as a failed command, not as invalid input, and the
    // message names the two values that would do.
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("names neither RS232 nor TCPIP"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Transmission"), std::string::npos) << run.err;
}

// pavrix-send scroll with --dry-run: displays 10 (2 rows, tri-colour) and 200
// (1 row, mono) and a SendMode that names no link, which scrolling ignores.
class SendScrollDryRunTest : public SendDryRunTest {
protected:
    // Replaces the settings of the base. Neither display has an address, and the tests below still
    // succeed.
    void SetUp() override {
        SendDryRunTest::SetUp();
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID010=2x080,Tri\r\nID200=1x096,Mono\r\n"
                  "[Communication]\r\nSendMode=NONE\r\n");
        // The text begins and ends with a blank and changes colour in the middle, which makes
        // visible what is dropped for a mono display.
        WriteFile(QStringLiteral("a.srl"),
                  "*** Pavrix Shift Message File ***\r\n <SA><CA>HI <CB>X \r\n");
    }
    SendResult SendScroll(const QString& file, const QString& id, const QStringList& options) {
        return Send(QStringList{"--dry-run", "scroll", Path(file), "--id", id} + options);
    }
};

// Display 10 gets the text as it stands in the file. For the mono display 200 the colour codes go,
// and so do the blanks at both ends: " <SA><CA>HI <CB>X " becomes "<SA>HI X". Row 0 is accepted
// too. " 1 " and "02" are read as numbers and go out as L1 and L2.
TEST_F(SendScrollDryRunTest, PrintsTheOneFrameOfTheRow) {
    const struct {
        const char* id;
        QStringList options;
        const char* frame;
    } cases[] = {
        {"10", {}, "<ID0A><L1> <SA><CA>HI <CB>X \\r\\n\n"},
        {"10", {"--row", "2"}, "<ID0A><L2> <SA><CA>HI <CB>X \\r\\n\n"},
        {"200", {"--row", "0"}, "<IDC8><L0><SA>HI X\\r\\n\n"},
        {"200", {"--row", " 1 "}, "<IDC8><L1><SA>HI X\\r\\n\n"},
        {"10", {"--row", "02"}, "<ID0A><L2> <SA><CA>HI <CB>X \\r\\n\n"},
    };
    for (const auto& c : cases) {
        const SendResult run = SendScroll(QStringLiteral("a.srl"), c.id, c.options);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(run.out, c.frame);
        // The link counts as working although SendMode is NONE.
        EXPECT_EQ(run.err, "Sending --->\n<--- Ack\nTransmission finished!\n");
    }
}

TEST_F(SendScrollDryRunTest, ChecksAsTheSendScrollingMessageDialogDoes) {
    const std::string header = "*** Pavrix Shift Message File ***\r\n";
    WriteFile(QStringLiteral("bad.srl"), "*** Pavrix Message File ***\r\n<SA>x\r\n");
    // The first 29 characters end after the word File, so the closing asterisks of the header are
    // missing.
    WriteFile(QStringLiteral("short.srl"), header.substr(0, 29));
    // A correct header with no text after it.
    WriteFile(QStringLiteral("alone.srl"), header);
    // A correct header again, but with a line of 70000 characters, which the download will not
    // send.
    WriteFile(QStringLiteral("huge.srl"), header + std::string(70000, 'x') + "\r\n");
    // Most cases use bad.srl, whose header is wrong. As long as the row or the display is reported
    // instead, that check came before the file was opened. With row 2, valid on display 10, the
    // header is reported at last. An empty file name stands for the test's folder.
    const struct {
        const char* file;
        const char* id;
        QStringList options;
        std::string message;
    } cases[] = {
        // Each check comes before those that would refuse the request too.
        {"none.srl", "12", {"--row", ""}, "File not found!"},
        {"", "10", {}, "File not found!" + NotAFile()},
        {"bad.srl", "12", {"--row", ""}, "Invalid ID Selection!"},
        {"bad.srl", "10", {"--row", ""}, "Invalid Line No.!"},
        {"bad.srl", "10", {"--row", "3"}, "Line No. Not Valid!"},
        {"bad.srl", "200", {"--row", "2"}, "Line No. Not Valid!"},
        // A row that is not a whole number from 0 names no row of the panel.
        {"bad.srl", "10", {"--row", "-7"}, "Line No. Not Valid!"},
        {"bad.srl", "10", {"--row", "-1"}, "Line No. Not Valid!"},
        {"bad.srl", "10", {"--row", "abc"}, "Line No. Not Valid!"},
        {"bad.srl", "10", {"--row", " 1.4"}, "Line No. Not Valid!"},
        {"bad.srl", "10", {"--row", "1x"}, "Line No. Not Valid!"},
        {"bad.srl", "10", {"--row", "-32769"}, "Line No. Not Valid!"},
        {"bad.srl", "10", {"--row", "-40000"}, "Line No. Not Valid!"},
        {"bad.srl", "10", {"--row", "99999"}, "Line No. Not Valid!"},
        {"bad.srl", "10", {"--row", "2"}, "Error in opening file!"},
        {"short.srl", "10", {}, "Error in opening file!"},
        // The download would send nothing for these.
        {"alone.srl", "10", {}, "Transmission failure!"},
        {"huge.srl", "10", {}, "Transmission failure!"},
    };
    for (const auto& c : cases) {
        const SendResult run = SendScroll(QString::fromLatin1(c.file), c.id, c.options);
        const std::string what = std::string(c.file) + " " + c.id;
        // The two files with nothing sendable also give this status, although their message speaks
        // of a transmission.
        EXPECT_EQ(run.status, kExitInvalid) << what;
        EXPECT_TRUE(run.out.empty()) << what;
        EXPECT_EQ(run.err, c.message + "\n") << what;
    }
}

// pavrix-send schedule to the virtual panel program, over loopback TCP and a pty pair.
class SendScheduleWiredTest : public testing::ProgramDirTest,
                              public ::testing::WithParamInterface<testing::Wire> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // Without a working wire the rest of the setup has no use, so the test stops here with the
        // reason.
        ASSERT_TRUE(m_wired.ok()) << m_wired.Problem();
        WriteFile(QStringLiteral("x.msg"), kPage2x80);
        WriteFile(QStringLiteral("y.msg"),
                  "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01>Y\r\n<L02>\r\n");
        WriteFile(QStringLiteral("week.sch"),
                  SchFile(2, "8", "30", 2, 80,
                          {{Path(QStringLiteral("x.msg")), 5, "Appear"},
                           {Path(QStringLiteral("y.msg")), 10, "Flip"},
                           {Path(QStringLiteral("x.msg")), 3, "Fall"}}));
    }

    // Starts the panel and writes the settings after it, since they contain the address at which
    // the panel is reached. Each test has to call this before it sends. The options are passed to
    // the panel program, as --silent is below.
    void StartPanel(const QStringList& options = {}) {
        ASSERT_TRUE(m_wired.Start(QStringList{"--id", "10"} + options)) << m_wired.Problem();
        WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID010=2x080,Tri," +
                                                    m_wired.Address() + "\r\n" +
                                                    m_wired.LinkSections({"Delay Period=100"}));
    }

    // pavrix-send with ticks 20 ms apart.
    SendResult SendSchedule(const QStringList& options) {
        return RunSender(QStringList{"--settings", Path(QStringLiteral("pavrix.ini")), "--tick-ms",
                                     "20", "schedule", Path(QStringLiteral("week.sch")), "--id",
                                     "10"} +
                         options);
    }

    // Made from the test's parameter, so the same tests run over each kind of wire.
    testing::WiredPanel m_wired{GetParam()};
};

// Checks the schedule from the other end: what the panel understood, not what was sent.
TEST_P(SendScheduleWiredTest, ThePanelGetsThePagesAndTheSchedule) {
    StartPanel();
    const SendResult run = SendSchedule({"--letter", "b"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // Without --dry-run no frames are printed, and standard output holds the closing message,
    // which depends on the link.
    EXPECT_EQ(run.out, GetParam() == testing::Wire::Tcp
                           ? "Schedules file is sent successfully through network\n"
                           : "Transmission finished!\n");
    // Five frames in order: two lines for each of the two pages, then the schedule. Letter b puts
    // the pages at 13 and 14, and the third entry uses page 13 again without sending it a second
    // time.
    EXPECT_EQ(m_wired.Summaries(5), (QStringList{
                                        R"(page 13 line 1: "<SA><CA>HI <GA>")",
                                        R"(page 13 line 2: "")",
                                        R"(page 14 line 1: "Y")",
                                        R"(page 14 line 2: "")",
                                        "schedule B Mon 08:30: page 13 5s A, page 14 10s B, "
                                        "page 13 3s F",
                                    }));
}

// The panel receives the frames but does not answer. The download gives up at the first line of
// the first page and names that file.
TEST_P(SendScheduleWiredTest, ASilentPanelFailsTheFirstPage) {
    StartPanel({"--silent"});
    const SendResult run = SendSchedule({});
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    EXPECT_EQ(run.out, "Error in sending " + Path(QStringLiteral("x.msg")).toStdString() +
                           "!\nTransmission failure!\n");
    // Five attempts of its first line, and nothing after them.
    EXPECT_EQ(m_wired.Summaries(5), QStringList(5, R"(page 1 line 1: "<SA><CA>HI <GA>")"));
    // Asks for a sixth frame and must still get five, which shows that neither the second line nor
    // the schedule followed.
    EXPECT_EQ(m_wired.Summaries(6, 300).size(), 5);
}

// Runs both tests once over TCP and once over the pty pair.
INSTANTIATE_TEST_SUITE_P(Links, SendScheduleWiredTest,
                         ::testing::Values(testing::Wire::Tcp, testing::Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
