// pavrix-send says why it refuses a file or a setting, beside the message
// that the dialogs show, and refuses before anything is sent what no panel
// could take.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "tests/support/plain_schedule.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "tools/send/send_options.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

using testing::RunSender;
using testing::SendResult;

class SendCauseTest : public testing::ProgramDirTest {
protected:
    // Display 1 (1 row, 60 columns) over TCP to a port where nothing listens,
    // and the serial port 1 on a device that is not there.
    void WriteSettings(const std::string& sendMode = "TCPIP") {
        WriteFile(
            QStringLiteral("pavrix.ini"),
            "[Dimension Config]\r\nID001=1x060,Tri,127.0.0.1:1\r\n[Communication]\r\nSendMode=" +
                sendMode + "\r\nComPort=1\r\n[Serial Devices]\r\nCOM1=" +
                Path(QStringLiteral("absent-tty")).toStdString() + "\r\n");
    }
    SendResult Send(const QStringList& arguments) {
        return RunSender(
            QStringList{"--settings", Path(QStringLiteral("pavrix.ini")), "--tick-ms", "5"} +
            arguments);
    }
    std::vector<TransferRecord> Log() {
        return ReadTransferLog(10, Path(QStringLiteral("pavrix-transfers.log")));
    }
};

// A FIFO (which must not hold the open), a folder or a device: the dialogs'
// "File not found" with the real cause beside it.
TEST_F(SendCauseTest, SomethingThatIsNoFileIsToldAsSuch) {
    WriteSettings();
    const QString fifo = Path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString folder = Path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        const char* command;
        const char* message;
    } kinds[] = {
        {"page", "File not found!"}, {"schedule", "File not found"}, {"scroll", "File not found!"}};
    for (const auto& kind : kinds) {
        for (const QString& file : {fifo, folder, QStringLiteral("/dev/zero")}) {
            const SendResult run = Send({"--dry-run", kind.command, file, "--id", "1"});
            const std::string what = std::string(kind.command) + " " + file.toStdString();
            EXPECT_EQ(run.status, kExitInvalid) << what;
            EXPECT_TRUE(run.out.empty()) << what;
            EXPECT_EQ(run.err, std::string(kind.message) + "\npavrix-send: Cannot read the file " +
                                   file.toStdString() + ": it is not a regular file.\n")
                << what;
        }
    }
    // A file that is not there is just not found.
    const QString none = Path(QStringLiteral("none.msg"));
    const SendResult run = Send({"--dry-run", "page", none, "--id", "1"});
    EXPECT_EQ(run.err, "File not found!\n");
}

// A NUL in the content would cut the frame short: nothing leaves, the link
// is never opened, and the log says refused.
TEST_F(SendCauseTest, AScrollingContentWithANulIsRefusedBeforeTheLinkOpens) {
    WriteSettings("RS232");
    WriteFile(QStringLiteral("nul.srl"),
              std::string("*** Pavrix Shift Message File ***\r\n<SA><CB>Next\0train\r\n", 56));
    const SendResult run = Send({"scroll", Path(QStringLiteral("nul.srl")), "--id", "1"});
    EXPECT_EQ(run.status, kExitInvalid) << run.err;
    EXPECT_EQ(run.out, "Transmission failure!\n");
    EXPECT_EQ(run.err,
              "pavrix-send: The content line holds a control character (\\x00) at "
              "column 13, which would split its frame.\n");
    const std::vector<TransferRecord> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].result, TransferResult::Refused);
    EXPECT_EQ(log[0].attempts, 0);
}

// The page's frames are made before the link opens: a line with a NUL, or
// a file too large for a message, is invalid input.
TEST_F(SendCauseTest, APageThatMakesNoFramesIsRefusedWithItsReason) {
    WriteSettings();
    const std::string head = "*** Pavrix Message File ***\r\nRow = 1\r\nCol = 60\r\n";
    WriteFile(QStringLiteral("nul.msg"), head + std::string("<L01><SA><CA>DD\0MMM\r\n", 21));
    WriteFile(QStringLiteral("big.msg"),
              head + "<L01><SA><CA>" + std::string(2 * 1024 * 1024, 'A') + "\r\n");
    const struct {
        const char* file;
        std::string reason;
    } cases[] = {
        {"nul.msg",
         "line 1 holds a control character (\\x00) at column 16, which would "
         "split its frame"},
        {"big.msg", "it is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        const QString path = Path(QString::fromLatin1(c.file));
        const SendResult run = Send({"page", path, "--id", "1"});
        EXPECT_EQ(run.status, kExitInvalid) << c.file << ": " << run.err;
        EXPECT_EQ(run.out, "Transmission failure!\n") << c.file;
        EXPECT_EQ(run.err, "Reading " + path.toStdString() +
                               "\npavrix-send: Cannot send the message file " + path.toStdString() +
                               ": " + c.reason + ".\n")
            << c.file;
    }
    const std::vector<TransferRecord> log = Log();
    ASSERT_EQ(log.size(), 2u);
    for (const TransferRecord& record : log) {
        EXPECT_EQ(record.result, TransferResult::Refused);
        EXPECT_EQ(record.attempts, 0);
    }
}

// A message file of the schedule that makes no frames leaves nothing either:
// neither its pages nor the schedule frame go out, and the send is refused.
TEST_F(SendCauseTest, AScheduleOfAPageThatMakesNoFramesIsRefusedWithItsReason) {
    testing::WiredPanel wired(testing::Wire::Tcp);
    ASSERT_TRUE(wired.Start({"--id", "1"})) << wired.Problem();
    WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID001=1x060,Tri," +
                                                wired.Address() + "\r\n" + wired.LinkSections());
    const std::string head = "*** Pavrix Message File ***\r\nRow = 1\r\nCol = 60\r\n";
    WriteFile(QStringLiteral("ok.msg"), head + "<L01><SA><CA>FIRST\r\n");
    WriteFile(QStringLiteral("nul.msg"), head + std::string("<L01><SA><CA>DD\0MMM\r\n", 21));
    const QString nul = Path(QStringLiteral("nul.msg"));
    const QString schedule = Path(QStringLiteral("week.sch"));
    ASSERT_EQ(testing::WritePlainSchedule(schedule, 1, 60, {Path(QStringLiteral("ok.msg")), nul}),
              FileError::None);
    const std::string failure =
        "Transmission failure!\npavrix-send: Cannot send the message file " + nul.toStdString() +
        ": line 1 holds a control character (\\x00) at column 16, which "
        "would split its frame.\n";
    const SendResult dry = Send({"--dry-run", "schedule", schedule, "--id", "1"});
    EXPECT_EQ(dry.status, kExitInvalid) << dry.err;
    EXPECT_EQ(dry.out, "") << "no frame leaves";
    EXPECT_EQ(dry.err, failure);

    const SendResult sent = Send({"schedule", schedule, "--id", "1"});
    EXPECT_EQ(sent.status, kExitInvalid) << sent.err;
    EXPECT_EQ(sent.out, "Transmission failure!\n");
    const std::vector<TransferRecord> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().result, TransferResult::Refused);
    EXPECT_EQ(log.front().attempts, 0);
}

TEST_F(SendCauseTest, AScheduleFileOver64KiBIsToldWhy) {
    WriteSettings();
    WriteFile(QStringLiteral("big.sch"),
              "*** Pavrix Schedule File ***\r\nWeek=0\r\nHour=**\r\nMin=**\r\nRow=1\r\n"
              "Col=60\r\nNo of Sequence=1\r\n" +
                  std::string(70000, 'x') + "\r\n 1 seconds\r\nAppear\r\n");
    const QString path = Path(QStringLiteral("big.sch"));
    const SendResult run = Send({"--dry-run", "schedule", path, "--id", "1"});
    EXPECT_EQ(run.status, kExitInvalid);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, "Transmission failure!\npavrix-send: Cannot read the file " +
                           path.toStdString() + ": it is larger than 64 KiB.\n");
}

// A send mode with a NUL in it is no choice between the two links: it is
// refused as it is, and no attempt is told.
TEST_F(SendCauseTest, ASendModeWithAControlCharacterIsRefused) {
    WriteSettings(std::string("TC\0PIP", 6));
    for (const char* command : {"poll", "clock"}) {
        const SendResult run = Send({command, "--id", "1"});
        EXPECT_EQ(run.status, kExitInvalid) << command;
        EXPECT_TRUE(run.out.empty()) << command;
        EXPECT_EQ(run.err,
                  "pavrix-send: SendMode \"TC\\x00PI\" is neither RS232 nor TCPIP; "
                  "nothing is sent\n")
            << command;
    }
    EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace pavrix
