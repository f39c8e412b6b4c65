/*
 * Runs pavrix-send's text and render commands and compares exit status, output, error text and
 * written files with fixed expectations. The fixture writes a settings file with two unlike
 * displays, and Send puts that file ahead of a test's own arguments. Most text tests use
 * --dry-run, which prints the commands instead of sending them; one sends to a panel process over
 * TCP, and another writes message files. The render tests call RunSender directly, without
 * settings, and compare pictures byte for byte with stored ones.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "pages/message_file.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

using testing::RunSender;
using testing::SendResult;

class SendTextTest : public testing::ProgramDirTest {
protected:
    // The two displays differ in rows, width and colour, so a test can tell per-display output
    // apart. Tests that keep these addresses only do dry runs or write files; the one that really
    // sends replaces the file first.
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Dimension Config]\r\nID010=2x080,Tri,127.0.0.1:1\r\n"
                  "ID200=1x060,Mono,127.0.0.1:2\r\n[Communication]\r\nSendMode=TCPIP\r\n"
                  "Delay Period=0\r\n");
    }
    SendResult Send(QStringList arguments) {
        return RunSender(QStringList{"--settings", Path(QStringLiteral("pavrix.ini"))} + arguments);
    }
    // A file that cannot be opened reads as an empty string, just like an empty file, so a caller
    // comparing two files must first check that one has content.
    std::string ReadBytes(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
};

TEST_F(SendTextTest, DryRunSendsEachDisplayThePageOfItsDimensionThenRunsIt) {
    const SendResult run = Send({"--dry-run", "text", "--id", "10,200", "--page", "7", "--run",
                                 "{green}Serving {blink}42"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The ID is sent in hex: 10 becomes 0A and 200 becomes C8. One line of text still yields two
    // commands for ID010, the second blanking its other row, while the mono ID200 gets no colour
    // code. Both displays receive the page before either is told to run it.
    EXPECT_EQ(run.out,
              "# ID010\n<ID0A><L01><P007><SA><CB>Serving <SE>42 \\r\\n\n"
              "<ID0A><L02><P007> \\r\\n\n"
              "# ID200\n<IDC8><L01><P007><SA>Serving <SE>42 \\r\\n\n"
              "# ID010\n<ID0A><RP007>\\r\\n\n# ID200\n<IDC8><RP007>\\r\\n\n");
    // The page command's result lines, then the run's.
    const auto pageDone = run.err.find("2 of 2 displays ok");
    EXPECT_NE(pageDone, std::string::npos) << run.err;
    // Searching from pageDone checks the order as well as the text. Had the first search failed,
    // pageDone would be npos and this one would fail too.
    EXPECT_NE(run.err.find("Page 7 is running.", pageDone), std::string::npos) << run.err;
}

TEST_F(SendTextTest, GroupNamesTheDisplaysAsForEveryCommand) {
    WriteFile(QStringLiteral("pavrix.ini"),
              ReadFile(QStringLiteral("pavrix.ini")) + "[Display Groups]\r\nHall=200\r\n");
    // The group is stored as Hall and asked for as hall, so the match must ignore case.
    const SendResult run = Send({"--dry-run", "text", "--group", "hall", "Hi"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // With position 0, rfind can match only at the very start, which makes this a starts-with
    // check.
    EXPECT_EQ(run.out.rfind("<IDC8><L01><P001>", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("<ID0A>"), std::string::npos) << run.out;
    const SendResult unknown = Send({"--dry-run", "text", "--group", "Nowhere", "Hi"});
    EXPECT_EQ(unknown.status, kExitInvalid);
    EXPECT_NE(unknown.err.find("no display group \"Nowhere\""), std::string::npos) << unknown.err;
}

TEST_F(SendTextTest, ThePageArrivesAtAPanelAndRuns) {
    testing::WiredPanel wired(testing::Wire::Tcp);
    ASSERT_TRUE(wired.Start({"--id", "10"})) << wired.Problem();
    WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID010=2x080,Tri," +
                                                wired.Address() + "\r\n" +
                                                wired.LinkSections({"Delay Period=0"}));
    const SendResult run =
        Send({"text", "--id", "10", "--page", "3", "--run", "{right}{time}", "{graphic A}"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "Transmission finished!\nPage 3 is running.\n");
    // {right} pads to the 16 characters of the display: the time takes 5, leaving 11 spaces before
    // <DT>. The run command must arrive last, after both rows of the page.
    EXPECT_EQ(wired.Received(3),
              (QStringList{"<ID0A><L01><P003><SA><CA>           <DT> \\r\\n",
                           "<ID0A><L02><P003><SA><CA><GA> \\r\\n", "<ID0A><RP003>\\r\\n"}));
}

TEST_F(SendTextTest, ARefusalNamesTheLineAndColumnAndSendsNothing) {
    // Errors count lines and columns from 1: in "ab{blue}" the brace is at column 3. In the second
    // case the 14 characters fit ID010 but not ID200, and that one refusal must keep the text from
    // both displays.
    const struct {
        QStringList arguments;
        std::string error;
    } cases[] = {
        {{"text", "--id", "10", "OK", "ab{blue}"},
         "pavrix-send: line 2, column 3: unknown markup word {blue}\n"},
        // 12 characters fit the mono display of 60 dot-columns, 16 the other.
        {{"text", "--id", "10,200", "0123456789ABCD"},
         "pavrix-send: ID200: line 1, column 13: the line is longer than the 12 characters of "
         "the display\n"},
        {{"text", "--id", "200", "A", "B"}, "pavrix-send: line 2: the display has 1 row\n"},
    };
    for (const auto& c : cases) {
        const SendResult run = Send(QStringList{"--dry-run"} + c.arguments);
        EXPECT_EQ(run.status, kExitInvalid) << c.error;
        EXPECT_EQ(run.out, "") << c.error;
        EXPECT_EQ(run.err, c.error);
    }
    // The text refused above is accepted with --truncate, cut from 14 to 12 characters.
    const SendResult cut =
        Send({"--dry-run", "text", "--id", "200", "--truncate", "0123456789ABCD"});
    EXPECT_EQ(cut.status, kExitOk) << cut.err;
    EXPECT_EQ(cut.out, "<IDC8><L01><P001><SA>0123456789AB \\r\\n\n");
}

TEST_F(SendTextTest, TakesTheLinesFromStandardInput) {
    QProcess sender;
    sender.start(
        QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
        {"--settings", Path(QStringLiteral("pavrix.ini")), "--dry-run", "text", "--id", "10", "-"});
    ASSERT_TRUE(sender.waitForStarted());
    // The lines end differently, one in CR LF and one in LF; both endings must be stripped, and
    // the last must not count as a third line.
    sender.write("ONE\r\n{right}TWO\n");
    // Closing the channel gives the child its end of input; without it, a reader waiting for more
    // lines would not finish.
    sender.closeWriteChannel();
    ASSERT_TRUE(sender.waitForFinished());
    EXPECT_EQ(sender.exitCode(), kExitOk);
    EXPECT_EQ(sender.readAllStandardOutput().toStdString(),
              "<ID0A><L01><P001><SA><CA>ONE \\r\\n\n"
              "<ID0A><L02><P001><SA><CA>             TWO \\r\\n\n");
}

TEST_F(SendTextTest, OutputWritesTheMessageFileOfTheDimension) {
    const QString file = Path(QStringLiteral("made.msg"));
    EXPECT_EQ(Send({"text", "--size", "3x96", "--output", file, "{yellow}HI {date}"}).status,
              kExitOk);
    // Rows without text are still written, as bare line codes, and the date stands as a pattern
    // instead of a value.
    EXPECT_EQ(ReadBytes(file),
              "*** Pavrix Message File ***\r\nRow = 3\r\nCol = 96\r\n"
              "<L01><SA><CC>HI DD MMM YYYY\r\n<L02>\r\n<L03>\r\n");
    // From a display of the settings; a mono display's file holds no colours.
    EXPECT_EQ(Send({"text", "--id", "200", "-o", file, "{yellow}HI"}).status, kExitOk);
    // The same path is written again, so this also shows that the earlier three-row content is
    // fully replaced.
    EXPECT_EQ(ReadBytes(file),
              "*** Pavrix Message File ***\r\nRow = 1\r\nCol = 60\r\n"
              "<L01><SA><CA>HI\r\n");
    // In turn: no size or display to take the dimension from, a size with zero rows, two displays
    // for one file, and an ID not in the settings.
    for (const QStringList& refused : {QStringList{"text", "--output", file, "X"},
                                       {"text", "--size", "0x80", "-o", file, "X"},
                                       {"text", "--id", "10,200", "-o", file, "X"},
                                       {"text", "--id", "11", "-o", file, "X"}}) {
        const SendResult run = Send(refused);
        EXPECT_EQ(run.status, kExitInvalid) << refused.join(' ').toStdString();
        EXPECT_NE(run.err, "");
    }
}

// The pictures in tests/fixtures and the README's were made by render; the
// same input and time must give the same bytes.
TEST_F(SendTextTest, RenderDrawsThePagesAsTheStoredPictures) {
    const QString fixtures = QStringLiteral(PAVRIX_FIXTURES);
    const QString examples = QStringLiteral(PAVRIX_EXAMPLES);
    const struct {
        QStringList arguments;
        QString picture;
    } cases[] = {
        {{"render", examples + "/now-serving.MSG", "--at", "2027-01-04 10:45"},
         examples + "/now-serving.png"},
        {{"render", fixtures + "/fields_1x60.msg", "--at", "2026-12-18 23:50", "--scale", "2"},
         fixtures + "/render_fields.png"},
        {{"render", "--text", "--size", "4x80",
          "{3d-red-green}3D {red-on-green}ON "
          "{shadow-yellow-red}SH",
          "{rainbow}{normal-bold}RAINBOW BOLD", "{compressed-bold}{green}COMPRESSED BOLD",
          "{centre}{blink}{graphic B}{steady}{yellow}{graphic 1}"},
         fixtures + "/render_colours.png"},
        {{"render", fixtures + "/next_train.srl", "--size", "1x60", "--scale", "1"},
         fixtures + "/render_scroll.webp"},
    };
    for (const auto& c : cases) {
        // The output takes the stored picture's extension, .png or .webp, because render accepts
        // or refuses a file by it.
        const QString made =
            Path(QStringLiteral("made") + c.picture.mid(c.picture.lastIndexOf('.')));
        const SendResult run = RunSender(c.arguments + QStringList{"-o", made});
        EXPECT_EQ(run.status, kExitOk) << run.err;
        const std::string stored = ReadBytes(c.picture);
        // Without this check, a missing picture and a failed render would both read as empty and
        // compare equal.
        ASSERT_FALSE(stored.empty()) << c.picture.toStdString();
        // Comparing inside EXPECT_TRUE keeps the binary bytes out of the failure message.
        EXPECT_TRUE(ReadBytes(made) == stored) << c.picture.toStdString();
    }
}

TEST_F(SendTextTest, RenderRefusesWhatItCannotDraw) {
    const QString msg = QStringLiteral(PAVRIX_EXAMPLES "/now-serving.MSG");
    const QString srl = QStringLiteral(PAVRIX_FIXTURES "/next_train.srl");
    const QString png = Path(QStringLiteral("x.png"));
    // A message file is refused as .webp and a .srl file as .png, the reverse of the pairings that
    // the stored pictures use.
    for (const QStringList& refused : {
             QStringList{"render", msg},
             {"render", msg, "-o", Path(QStringLiteral("x.gif"))},
             {"render", msg, "-o", Path(QStringLiteral("x.webp"))},
             {"render", srl, "-o", png},
             {"render", msg, "-o", png, "--scale", "0"},
             {"render", msg, "-o", png, "--at", "tomorrow"},
             {"render", Path(QStringLiteral("none.msg")), "-o", png},
             {"render", "--text", "--size", "1x60", "{blue}", "-o", png},
         }) {
        const SendResult run = RunSender(refused);
        EXPECT_EQ(run.status, kExitInvalid) << refused.join(' ').toStdString();
        EXPECT_NE(run.err, "");
        // The cases share this path and none may create it, so a file left by one would fail the
        // later ones too.
        EXPECT_FALSE(QFile::exists(png));
    }
}

}  // namespace
}  // namespace pavrix
