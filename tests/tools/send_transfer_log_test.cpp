// pavrix-send records its transfers beside the settings file it was given.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

class SendTransferLogTest : public testing::ProgramDirTest {};

TEST_F(SendTransferLogTest, ASendIsRecordedBesideItsSettingsADryRunIsNot) {
    testing::WiredPanel wired(testing::Wire::Tcp);
    ASSERT_TRUE(wired.Start({"--id", "10"})) << wired.Problem();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("site")));
    const QString settings = Path(QStringLiteral("site/pavrix.ini"));
    WriteFile(QStringLiteral("site/pavrix.ini"), "[Dimension Config]\r\nID010=2x080,Tri," +
                                                     wired.Address() + "\r\n" +
                                                     wired.LinkSections({}));
    const QString log = Path(QStringLiteral("site/pavrix-transfers.log"));
    const QStringList poll = {"--settings", settings, "poll", "--id", "10"};

    const testing::SendResult sent = testing::RunSender(poll);
    ASSERT_EQ(sent.status, 0) << sent.err;
    std::vector<TransferRecord> records = ReadTransferLog(10, log);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].display, 10);
    EXPECT_EQ(records[0].address.toStdString(), wired.Address());
    EXPECT_EQ(records[0].kind, TransferKind::Poll);
    EXPECT_EQ(records[0].attempts, 1);
    EXPECT_EQ(records[0].result, TransferResult::Succeeded);
    EXPECT_EQ(records[0].message, QStringLiteral("Command is sent successfully!"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("pavrix-transfers.log"))));

    const testing::SendResult dry = testing::RunSender(QStringList{"--dry-run"} + poll);
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(ReadTransferLog(10, log).size(), 1u);
}

}  // namespace
}  // namespace pavrix
