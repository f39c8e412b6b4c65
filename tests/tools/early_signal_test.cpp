// pavrix-send stopped by a signal that came before it could listen: a stop
// signal pending at its start cancels the transfer as one during it does,
// with the message, the log record and the shell's status of the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <vector>

#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"
#include "transfer/transfer_log.h"

namespace pavrix {
namespace {

class EarlySignalTest : public testing::ProgramDirTest,
                        public ::testing::WithParamInterface<int> {};

// A signal sent in the first milliseconds may come before main has run a
// line. Blocked and raised in the child before exec, it is pending from the
// first instruction on: the earliest a signal can come.
TEST_P(EarlySignalTest, ASignalPendingAtStartCancelsTheTransfer) {
    testing::WiredPanel wired(testing::Wire::Tcp);
    ASSERT_TRUE(wired.Start({"--id", "10", "--silent"})) << wired.Problem();
    WriteFile(QStringLiteral("pavrix.ini"), "[Dimension Config]\r\nID010=2x080,Tri," +
                                                wired.Address() + "\r\n" + wired.LinkSections({}));
    const int signal = GetParam();
    QProcess process;
    process.setChildProcessModifier([signal] {
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, signal);
        ::sigprocmask(SIG_BLOCK, &stops, nullptr);
        ::raise(signal);
    });
    process.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"),
                  {"--settings", Path(QStringLiteral("pavrix.ini")), "--tick-ms",
                   QString::number(testing::kWireTickMs), "poll", "--id", "10"});
    ASSERT_TRUE(process.waitForFinished(30000)) << "pavrix-send did not end";

    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "killed by the signal";
    EXPECT_EQ(process.exitCode(), 128 + signal) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "Transfer cancelled!\n");
    const std::vector<TransferRecord> records =
        ReadTransferLog(10, Path(QStringLiteral("pavrix-transfers.log")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].result, TransferResult::Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Signals, EarlySignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
}  // namespace pavrix
