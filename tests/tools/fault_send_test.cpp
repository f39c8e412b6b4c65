// pavrix-send against every fault mode of the virtual panel, for each kind of
// transfer, over loopback TCP and a pty pair (scrolling over the pty only): it
// prints the dialog's message, exits with its status, does not hang, and the
// next run to a healthy panel succeeds. The cells that the integration tests
// of each kind already prove are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "scrolling/shift_file.h"
#include "tests/support/fault_wires.h"
#include "tests/support/plain_page.h"
#include "tests/support/plain_schedule.h"
#include "tests/support/shared_state.h"
#include "tools/send/send_options.h"

namespace pavrix {
namespace {

using testing::FaultRow;
using testing::SendResult;
using testing::Wire;

// The rows of the fault table but those named.
auto CasesBut(std::set<std::string> proven, bool tcpToo = true) {
    std::vector<FaultRow> rows = testing::FaultRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const FaultRow& row) { return proven.count(row.name) > 0; }),
               rows.end());
    std::vector<Wire> wires = {Wire::Pty};
    if (tcpToo) {
        wires.insert(wires.begin(), Wire::Tcp);
    }
    return ::testing::Combine(::testing::ValuesIn(rows), ::testing::ValuesIn(wires));
}

class FaultSendTest : public testing::ProgramDirTest,
                      public ::testing::WithParamInterface<testing::FaultCase> {
protected:
    // A page of two lines; a schedule of one entry whose page has one line; a
    // scrolling row.
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_EQ(testing::WritePlainPage(Path(QStringLiteral("page.msg")), 2, 80),
                  FileError::None);
        ASSERT_EQ(testing::WritePlainPage(Path(QStringLiteral("line.msg")), 1, 80),
                  FileError::None);
        ASSERT_EQ(testing::WritePlainSchedule(Path(QStringLiteral("week.sch")), 1, 80,
                                              {Path(QStringLiteral("line.msg"))}),
                  FileError::None);
        WriteFile(QStringLiteral("hello.srl"),
                  std::string(kSrlFileHeader) + "\r\n<SA><CA>HELLO\r\n");
    }

    const FaultRow& row() const { return std::get<0>(GetParam()); }
    Wire wire() const { return std::get<1>(GetParam()); }

    // Runs the command (its display given by id) against the faulty panel and
    // then, to display 11, against the healthy one; checks both ends. The
    // first run prints `failure` when the row fails the transfer.
    void Run(const QStringList& command, const std::string& dimension, bool oneFrame,
             const std::string& success, const std::string& failure) {
        ASSERT_TRUE(m_wires.StartFaulty(row())) << m_wires.Problem();
        WriteFile(QStringLiteral("pavrix.ini"), m_wires.Settings(dimension));
        const SendResult faulty = m_wires.RunSender(Arguments(command, "10"));
        const bool succeeds = row().Succeeds(oneFrame);
        EXPECT_EQ(faulty.status, succeeds ? kExitOk : kExitFailed) << faulty.err << m_wires.Log();
        EXPECT_EQ(faulty.out, succeeds ? success : failure) << m_wires.Log();
        EXPECT_EQ(m_wires.unplugged(), row().unplugsAtFirstFrame);

        ASSERT_TRUE(m_wires.StartHealthy()) << m_wires.Problem();
        WriteFile(QStringLiteral("pavrix.ini"), m_wires.Settings(dimension));
        const SendResult healthy = testing::RunSender(Arguments(command, "11"));
        EXPECT_EQ(healthy.status, kExitOk) << healthy.err;
        EXPECT_EQ(healthy.out, success);
    }

    QStringList Arguments(const QStringList& command, const char* id) const {
        return QStringList{"--settings", Path(QStringLiteral("pavrix.ini")), "--tick-ms",
                           QString::number(testing::kWireTickMs)} +
               command + QStringList{"--id", QLatin1String(id)};
    }

    testing::FaultWires m_wires{wire()};
};

class FaultSendPollTest : public FaultSendTest {};
class FaultSendPageTest : public FaultSendTest {};
class FaultSendScheduleTest : public FaultSendTest {};
class FaultSendScrollTest : public FaultSendTest {};

TEST_P(FaultSendPollTest, PollExitsWithItsStatus) {
    Run({"poll"}, "2x080", true, "Command is sent successfully!\n", "Polling error!\n");
}

TEST_P(FaultSendPageTest, PageExitsWithItsStatus) {
    Run({"page", Path(QStringLiteral("page.msg"))}, "2x080", false, "Transmission finished!\n",
        "Transmission failure!\n");
}

// A fault at the first frame fails the page, which the download names before
// the final message; a panel that vanishes after answering the page line fails
// the schedule frame.
TEST_P(FaultSendScheduleTest, ScheduleExitsWithItsStatus) {
    const std::string failure = row().Succeeds(true)
                                    ? "Transmission failure!\n"
                                    : "Error in sending " +
                                          Path(QStringLiteral("line.msg")).toStdString() +
                                          "!\nTransmission failure!\n";
    Run({"schedule", Path(QStringLiteral("week.sch"))}, "1x080", false,
        wire() == Wire::Tcp ? "Schedules file is sent successfully through network\n"
                            : "Transmission finished!\n",
        failure);
}

TEST_P(FaultSendScrollTest, ScrollExitsWithItsStatus) {
    Run({"scroll", Path(QStringLiteral("hello.srl"))}, "2x080", true, "Transmission finished!\n",
        "Transmission failure!\n");
}

// tests/link/command_integration_test.cpp polls against these faults already.
INSTANTIATE_TEST_SUITE_P(Faults, FaultSendPollTest,
                         CasesBut({"Silent", "AckOfAnotherDisplay", "Garbage", "NineBytes",
                                   "LateWithinTheTimeOut", "LaterThanTheWholeExchange",
                                   "FifthAttemptAnswered", "NoAttemptAnswered"}),
                         testing::FaultCaseName);
// page_integration_test, send_test and shift_integration_test: a silent panel.
INSTANTIATE_TEST_SUITE_P(Faults, FaultSendPageTest, CasesBut({"Silent"}), testing::FaultCaseName);
INSTANTIATE_TEST_SUITE_P(Faults, FaultSendScheduleTest, CasesBut({"Silent"}),
                         testing::FaultCaseName);
INSTANTIATE_TEST_SUITE_P(Faults, FaultSendScrollTest, CasesBut({"Silent"}, false),
                         testing::FaultCaseName);

}  // namespace
}  // namespace pavrix
