// pavrix-send records its transfers beside the settings file it was given.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <set>

#include "tests/support/panel_process.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

// Runs the sender twice with the same poll against a wired TCP panel, first for real and then as a
// dry run, and reads the transfer log after each to see what was added.
class SendTransferLogTest : public testing::ProgramDirTest {};

TEST_F(SendTransferLogTest, ASendIsRecordedBesideItsSettingsADryRunIsNot) {
    testing::WiredPanel wired(testing::Wire::Tcp);
    ASSERT_TRUE(wired.Start({"--id", "10"})) << wired.Problem();
    // The settings go one level down so that a log written beside them can be told from one
    // written in the test's top directory.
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
    // Stops here unless there is exactly one record, since the checks below index records[0].
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].display, 10);
    EXPECT_EQ(records[0].address.toStdString(), wired.Address());
    EXPECT_EQ(records[0].kind, TransferKind::Poll);
    EXPECT_EQ(records[0].attempts, 1);
    EXPECT_EQ(records[0].result, TransferResult::Succeeded);
    EXPECT_EQ(records[0].message, QStringLiteral("Command is sent successfully!"));
    // The record must not land in the directory above site either.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("pavrix-transfers.log"))));

    const testing::SendResult dry = testing::RunSender(QStringList{"--dry-run"} + poll);
    ASSERT_EQ(dry.status, 0) << dry.err;
    // The dry run also exits with 0, so only the count shows the difference: a logged dry run
    // would make it 2.
    EXPECT_EQ(ReadTransferLog(10, log).size(), 1u);
}

// A named display's record carries its name; --group picks it.
TEST_F(SendTransferLogTest, ARecordCarriesTheDisplaysName) {
    testing::WiredPanel wired(testing::Wire::Tcp);
    ASSERT_TRUE(wired.Start({"--id", "10"})) << wired.Problem();
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Dimension Config]\r\nID010=2x080,Tri," + wired.Address() +
                  "\r\n[Display Names]\r\nID010=Gleis 3\tS\xC3\xBC"
                  "d\r\n[Display Groups]\r\nGleis 3=10\r\n" +
                  wired.LinkSections({}));
    const testing::SendResult sent = testing::RunSender(
        {"--settings", Path(QStringLiteral("pavrix.ini")), "poll", "--group", "Gleis 3"});
    ASSERT_EQ(sent.status, 0) << sent.err;
    const std::vector<TransferRecord> records =
        ReadTransferLog(10, Path(QStringLiteral("pavrix-transfers.log")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].display, 10);
    EXPECT_EQ(records[0].name, QStringLiteral("Gleis 3\tS\u00fcd"));
}

// With more displays at once than descriptors (ulimit -n 64), each link that
// cannot be made fails its display; every display still has its record, the
// failed ones above all.
TEST_F(SendTransferLogTest, EveryDisplayIsRecordedWhenDescriptorsRunOut) {
    constexpr int kCount = 255;  // a fleet of virtual panels plays IDs 1 to 255
    testing::FleetProcess fleet(kCount);
    ASSERT_TRUE(fleet.ready()) << fleet.panel().ErrorOutput().toStdString();
    std::string ini = "[Dimension Config]\r\n";
    for (int id = 1; id <= kCount; ++id) {
        ini += "ID" + QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')).toStdString() +
               "=2x080,Tri," + fleet.address(id).toStdString() + "\r\n";
    }
    WriteFile(QStringLiteral("pavrix.ini"), ini + "[Communication]\r\nSendMode=TCPIP\r\n");
    QProcess sender;
    // Out of descriptors, the sanitised build's vptr check cannot read the
    // types it checks and reports them invalid: the child goes on past that.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString ubsan = environment.value(QStringLiteral("UBSAN_OPTIONS"));
    environment.insert(QStringLiteral("UBSAN_OPTIONS"),
                       ubsan + (ubsan.isEmpty() ? "" : ":") + QStringLiteral("halt_on_error=0"));
    sender.setProcessEnvironment(environment);
    sender.setChildProcessModifier([] {
        const rlimit few{64, 64};
        setrlimit(RLIMIT_NOFILE, &few);
    });
    sender.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
                 {"--settings", Path(QStringLiteral("pavrix.ini")), "poll", "--all", "--parallel",
                  QString::number(kCount)});
    ASSERT_TRUE(sender.waitForFinished(60000));
    const std::string out = sender.readAllStandardOutput().toStdString();
    const std::string err = sender.readAllStandardError().toStdString();
    ASSERT_EQ(sender.exitStatus(), QProcess::NormalExit) << err;
    // Some displays had no link: the run fails, and says so on their lines.
    EXPECT_EQ(sender.exitCode(), 1) << out;
    EXPECT_NE(out.find("Cannot create TCP link!"), std::string::npos) << out;
    const std::vector<TransferRecord> records =
        ReadTransferLog(1000, Path(QStringLiteral("pavrix-transfers.log")));
    std::set<int> displays;
    int failed = 0;
    for (const TransferRecord& record : records) {
        displays.insert(record.display);
        failed += record.result == TransferResult::Failed;
    }
    EXPECT_EQ(records.size(), std::size_t(kCount)) << err;
    EXPECT_EQ(displays.size(), std::size_t(kCount));
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace pavrix
