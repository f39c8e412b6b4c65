// What real transfers over loopback write to the transfer log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <memory>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "pages/page_transfer.h"
#include "tests/support/loopback_display.h"
#include "tests/support/plain_page.h"
#include "tests/support/shared_state.h"
#include "transfer/command_transfer.h"
#include "transfer/status_transfer.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

class PageTransferLogTest : public testing::LoopbackDisplayTest {
protected:
    void SetUp() override {
        LoopbackDisplayTest::SetUp();
        ASSERT_EQ(testing::WritePlainPage(Path(QStringLiteral("page.msg")), 2, 80),
                  FileError::None);
        m_page = Path(QStringLiteral("page.msg"));
        m_timer.setInterval(1);
    }
    std::string Entry() const { return "ID010     2x080     Tri-Color     " + panel.address(); }
    std::unique_ptr<AsyncLink> Link() { return std::make_unique<TcpLink>(nullptr, &m_timer); }
    // Runs the transfer to its end.
    static void Run(Transfer& transfer) {
        transfer.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !transfer.running(); }, 20000));
    }
    std::vector<TransferRecord> Records() const { return ReadTransferLog(100, TransferLogPath()); }

    TransferTimer m_timer;
    QString m_page;
};

// Answers every frame but the first `silent` ones of the second line.
std::function<std::string(const std::string&)> SecondLineAnsweredAfter(int silent) {
    auto missed = std::make_shared<int>(0);
    return [missed, silent](const std::string& frame) {
        if (frame.find("<L02>") != std::string::npos && (*missed)++ < silent) {
            return std::string();
        }
        return frame.substr(0, 6) + "\r\n";
    };
}

// The record of a page that arrived: where, what, how often, how long, what
// the operator was told; the attempts are the most that one frame took.
TEST_F(PageTransferLogTest, ASentPageIsRecordedBesideTheSettings) {
    ASSERT_EQ(QDir::cleanPath(TransferLogPath()),
              QDir::cleanPath(Path(QStringLiteral("pavrix-transfers.log"))));
    for (const int silent : {0, 2}) {
        SCOPED_TRACE(silent);
        QFile::remove(TransferLogPath());
        panel.SetReply(SecondLineAnsweredAfter(silent));
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        QElapsedTimer clock;
        clock.start();
        PageTransfer transfer(Link(), m_page, Entry(), "001");
        Run(transfer);
        const double took = double(clock.nsecsElapsed()) / 1e9;
        ASSERT_EQ(transfer.result(), TransferResult::Succeeded);
        const std::vector<TransferRecord> records = Records();
        ASSERT_EQ(records.size(), 1u);
        const TransferRecord& record = records[0];
        EXPECT_GE(record.time, before);
        EXPECT_LE(record.time, QDateTime::currentDateTime());
        EXPECT_EQ(record.display, 10);
        EXPECT_EQ(record.address.toStdString(), panel.address());
        EXPECT_EQ(record.kind, TransferKind::Page);
        EXPECT_EQ(record.item, m_page);
        EXPECT_EQ(record.attempts, silent + 1);
        EXPECT_EQ(record.result, TransferResult::Succeeded);
        EXPECT_GT(record.seconds, 0.0);
        EXPECT_LE(record.seconds, took + 0.001);
        EXPECT_EQ(record.message, QStringLiteral("Transmission finished!"));
        EXPECT_EQ(record.detail, QString());
    }
}

// A poll of a silent panel: five attempts, failed, with the poll's message
// and detail. A status poll of it after that adds nothing.
TEST_F(PageTransferLogTest, AFailedPollIsRecordedAStatusPollIsNot) {
    panel.Silence();
    CommandTransfer poll(Link(), Entry(), int(Command::Polling), {});
    Run(poll);
    StatusTransfer status(Link(), Entry());
    Run(status);
    ASSERT_EQ(poll.result(), TransferResult::Failed);
    ASSERT_EQ(status.result(), TransferResult::Failed);
    const std::vector<TransferRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    const TransferRecord& record = records[0];
    EXPECT_EQ(record.kind, TransferKind::Poll);
    EXPECT_EQ(record.message, QStringLiteral("Polling error!"));
    EXPECT_EQ(record.detail, poll.messages().back().detail);
    EXPECT_TRUE(record.detail.contains(QStringLiteral("5 attempts")));
    EXPECT_EQ(record.display, 10);
    EXPECT_EQ(record.address.toStdString(), panel.address());
    EXPECT_EQ(record.item, QString());
    EXPECT_EQ(record.attempts, kFrameAttempts);
    EXPECT_EQ(record.result, TransferResult::Failed);
}

// A display that does not listen: failed, no frame sent, the address named.
TEST_F(PageTransferLogTest, ADisplayThatCannotBeReachedIsRecorded) {
    std::string closed;
    {
        const testing::LoopbackPanel gone;
        closed = gone.address();
    }
    CommandTransfer poll(Link(), "ID010     2x080     Tri-Color     " + closed,
                         int(Command::Polling), {});
    Run(poll);
    const std::vector<TransferRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].address.toStdString(), closed);
    EXPECT_EQ(records[0].attempts, 0);
    EXPECT_EQ(records[0].result, TransferResult::Failed);
    EXPECT_FALSE(records[0].message.isEmpty());
}

// A log that cannot be written (its name taken by a folder or by a pipe that
// nobody reads, or its folder missing) leaves the transfer as it is: it
// succeeds, and soon.
TEST_F(PageTransferLogTest, AnUnwritableLogDoesNotFailTheTransfer) {
    for (const char* blocker : {"folder", "pipe", "missing folder"}) {
        SCOPED_TRACE(blocker);
        const std::string_view what = blocker;
        SetSettingsFilePath(what == "missing folder" ? Path(QStringLiteral("gone/pavrix.ini"))
                                                     : QString());
        QFile::remove(TransferLogPath());
        QDir().rmdir(TransferLogPath());
        if (what == "pipe") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(TransferLogPath()).constData(), 0600), 0);
        } else if (what == "folder") {
            ASSERT_TRUE(QDir().mkdir(TransferLogPath()));
        }
        PageTransfer transfer(Link(), m_page, Entry(), "001");
        Run(transfer);
        EXPECT_EQ(transfer.result(), TransferResult::Succeeded);
        ASSERT_EQ(transfer.messages().size(), 1u);
        EXPECT_EQ(transfer.messages()[0].text, QStringLiteral("Transmission finished!"));
        EXPECT_TRUE(Records().empty());
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("gone"))));
}

// A cancelled transfer, and one dropped while it ran, are recorded as
// cancelled; a dry run, which sends nothing, is not recorded.
TEST_F(PageTransferLogTest, CancelledAndDroppedTransfersAreRecordedDryRunsAreNot) {
    std::string printed;
    CommandTransfer dry(std::make_unique<DryRunLink>(
                            LinkKind::Tcp, [&](const std::string& frame) { printed += frame; }),
                        Entry(), int(Command::Polling), {});
    Run(dry);
    ASSERT_EQ(dry.result(), TransferResult::Succeeded);
    ASSERT_FALSE(printed.empty());
    EXPECT_FALSE(QFile::exists(TransferLogPath()));

    panel.Silence();
    PageTransfer cancelled(Link(), m_page, Entry(), "001");
    cancelled.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.frames().empty(); }, 5000));
    cancelled.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancelled.running(); }, 5000));
    {
        auto dropped = std::make_unique<PageTransfer>(Link(), m_page, Entry(), "001");
        dropped->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.frames().size() > 1; }, 5000));
    }
    const std::vector<TransferRecord> records = Records();
    ASSERT_EQ(records.size(), 2u);
    for (const TransferRecord& record : records) {
        EXPECT_EQ(record.kind, TransferKind::Page);
        EXPECT_EQ(record.result, TransferResult::Cancelled);
        EXPECT_EQ(record.message, QStringLiteral("Transfer cancelled!"));
        EXPECT_GE(record.attempts, 1);
    }
}

}  // namespace
}  // namespace pavrix
