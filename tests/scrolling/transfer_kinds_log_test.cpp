// Each kind of transfer names itself and what it sends in the transfer log.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/settings.h"
#include "pages/page_transfer.h"
#include "schedules/schedule_transfer.h"
#include "scrolling/shift_transfer.h"
#include "tests/support/scripted_link.h"
#include "tests/support/shared_state.h"
#include "transfer/command_transfer.h"
#include "transfer/status_transfer.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

// The tests below read this entry back in two places: ID012 must become display 12 in the record
// and the last field must become its address. A change here needs the same change in those
// expectations.
const std::string kEntry = "ID012     2x080     Tri-Color     127.0.0.1:4012";

using Link = std::unique_ptr<testing::ScriptedAsyncLink>;

// One row of the table: how to make a transfer and what its log record must say. The row holds a
// function and not a finished transfer, because a transfer takes ownership of its link, and the
// link is made only inside the loop, after the previous row's log is gone.
struct KindCase {
    const char* name;
    // An empty list stands for a display that stays silent: the run-page row with no answers makes
    // 5 attempts and fails.
    std::deque<bool> answers;  // of the link, in order
    std::function<std::unique_ptr<Transfer>(Link, const QString& missingFile)> make;
    TransferKind kind;
    // The marker is needed because the real path lies in the test's own folder and is not known
    // when the row is written.
    const char* item;  // "missing": the missing file's path
    // Zero goes with Refused in this table: the transfer ended before it tried to send.
    int attempts;
    TransferResult result;
};

// A null page becomes an empty optional, which is how the "run page not asked" row gets a command
// without any page rather than one with an empty page text.
std::unique_ptr<Transfer> MakeCommand(Link link, Command command, const char* page = nullptr) {
    return std::make_unique<CommandTransfer>(
        std::move(link), kEntry, int(command),
        CommandTransfer::KnownPage(page ? std::optional<std::string>(page) : std::nullopt));
}

class TransferKindsLogTest : public testing::ProgramDirTest {};

TEST_F(TransferKindsLogTest, EachKindIsRecordedWithItsItemAndAttempts) {
    // Agrees with the LinkKind::Tcp of the scripted links below.
    LinkSettings.SendMode = "TCPIP";
    const KindCase cases[] = {
        {"poll answered third",
         {false, false, true},
         [](Link link, const QString&) { return MakeCommand(std::move(link), Command::Polling); },
         TransferKind::Poll,
         "",
         3,
         TransferResult::Succeeded},
        {"clock",
         {},
         [](Link link, const QString&) { return MakeCommand(std::move(link), Command::SetClock); },
         TransferKind::Clock,
         "",
         1,
         TransferResult::Sent},  // over TCP nothing confirms it
        {"delete all",
         {true},
         [](Link link, const QString&) { return MakeCommand(std::move(link), Command::DeleteAll); },
         TransferKind::DeleteAll,
         "",
         1,
         TransferResult::Succeeded},
        {"delete page",
         {false, true},
         [](Link link, const QString&) {
             // The answers are false, then true, so the second attempt succeeds and the record
             // must count 2. The item is the page as given, "7", without padding.
             return MakeCommand(std::move(link), Command::DeletePage, "7");
         },
         TransferKind::DeletePage,
         "7",
         2,
         TransferResult::Succeeded},
        {"run page never answered",
         {},
         [](Link link, const QString&) {
             return MakeCommand(std::move(link), Command::RunPage, "12");
         },
         TransferKind::RunPage,
         "12",
         5,
         TransferResult::Failed},
        {"run page not asked",
         {},
         [](Link link, const QString&) { return MakeCommand(std::move(link), Command::RunPage); },
         TransferKind::RunPage,
         "",
         0,
         TransferResult::Refused},
        {"page",
         {},
         [](Link link, const QString& missing) {
             // The page number "001" is not what the log names: the item of a file transfer is the
             // path of its file.
             return std::make_unique<PageTransfer>(std::move(link), missing, kEntry, "001");
         },
         TransferKind::Page,
         "missing",
         0,
         TransferResult::Refused},
        {"schedule",
         {},
         [](Link link, const QString& missing) {
             // As for a page, the item is the file's path and not the letter.
             return std::make_unique<ScheduleTransfer>(std::move(link), missing, kEntry, "A",
                                                       std::nullopt);
         },
         TransferKind::Schedule,
         "missing",
         0,
         TransferResult::Refused},
        {"scroll",
         {},
         [](Link link, const QString& missing) {
             // Even with an unchecked source, a file that is not there ends as Refused with no
             // attempt made.
             return std::make_unique<ShiftTransfer>(std::move(link), missing, kEntry, "1",
                                                    ShiftTransfer::FileSource::Unchecked);
         },
         TransferKind::Scroll,
         "missing",
         0,
         TransferResult::Refused},
    };
    // Nothing creates this file, so the three file transfers are refused. The blank in its name
    // also shows that the log keeps an item with a space whole.
    const QString missing = Path(QStringLiteral("missing file.msg"));
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is appended to by each row, so it is removed first. Otherwise the check for
        // exactly one record would count those of earlier rows.
        QFile::remove(TransferLogPath());
        std::unique_ptr<Transfer> transfer =
            c.make(std::make_unique<testing::ScriptedAsyncLink>(LinkKind::Tcp, c.answers), missing);
        transfer->start();
        // The wait runs the event loop that the transfer needs for its attempts. A transfer
        // refused at once has already stopped, and the wait then returns without delay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !transfer->running(); }, 5000));
        EXPECT_EQ(transfer->result(), c.result);
        // Up to ten records are asked for although one is expected, so that a transfer recorded
        // twice fails the size check.
        const std::vector<TransferRecord> records = ReadTransferLog(10, TransferLogPath());
        ASSERT_EQ(records.size(), 1u);
        const TransferRecord& record = records[0];
        EXPECT_EQ(record.kind, c.kind);
        // The conversion to std::string makes this a comparison of text; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(record.item, std::string(c.item) == "missing" ? missing : QString(c.item));
        EXPECT_EQ(record.attempts, c.attempts);
        EXPECT_EQ(record.result, c.result);
        EXPECT_EQ(record.display, 12);
        // The link names no address: the entry's is recorded.
        EXPECT_EQ(record.address, QStringLiteral("127.0.0.1:4012"));
        // The record must carry the last thing the operator was told: the newest message or, when
        // the transfer gave none, its status text.
        const QString told =
            transfer->messages().empty() ? transfer->status() : transfer->messages().back().text;
        EXPECT_EQ(record.message, told);
    }
}

// A status poll (the board's refresh, pavrix-send status) changes nothing on
// the display and is not recorded, answered or not: polls every few seconds
// would push the records of what operators sent out of the log.
TEST_F(TransferKindsLogTest, AStatusPollIsNotRecorded) {
    LinkSettings.SendMode = "TCPIP";
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered);
        QFile::remove(TransferLogPath());
        // Five equal answers cover as many attempts as the run-page row above needs before it
        // fails, so the unanswered case stays unanswered to its end.
        StatusTransfer status(std::make_unique<testing::ScriptedAsyncLink>(
                                  LinkKind::Tcp, std::deque<bool>(5, answered)),
                              kEntry);
        status.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !status.running(); }, 5000));
        EXPECT_EQ(status.result(), answered ? TransferResult::Succeeded : TransferResult::Failed);
        EXPECT_FALSE(status.logKind().has_value());
        // The log was removed before the start, so even an empty file here would mean that the
        // poll touched it.
        EXPECT_FALSE(QFile::exists(TransferLogPath()));
    }
}

// No display chosen: the record has none.
TEST_F(TransferKindsLogTest, ATransferWithoutADisplayRecordsNone) {
    // The entry holds only blanks, so no ID can be taken from it and the transfer is refused.
    CommandTransfer poll(std::make_unique<testing::ScriptedAsyncLink>(LinkKind::Tcp), "   ",
                         int(Command::Polling), {});
    poll.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !poll.running(); }, 5000));
    const std::vector<TransferRecord> records = ReadTransferLog(10, TransferLogPath());
    ASSERT_EQ(records.size(), 1u);
    // -1 is how a record says that it has no display; the refusal itself is still logged, with its
    // reason.
    EXPECT_EQ(records[0].display, -1);
    EXPECT_EQ(records[0].result, TransferResult::Refused);
    EXPECT_EQ(records[0].message, QStringLiteral("Empty ID!"));
}

}  // namespace
}  // namespace pavrix
