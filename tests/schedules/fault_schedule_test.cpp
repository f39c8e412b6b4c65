// A schedule from the Send Schedule dialog against every fault mode of the
// virtual panel, over loopback TCP and a pty pair: the dialog ends in its
// messages, closes the link, stays usable, and its next Send to a healthy
// panel succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "core/settings.h"
#include "link/link_factory.h"
#include "schedules/frm_send_sch.h"
#include "tests/support/controls.h"
#include "tests/support/fault_dialog_test.h"
#include "tests/support/plain_page.h"
#include "tests/support/plain_schedule.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::FaultRow;
using testing::Wire;

class FaultScheduleTest : public testing::FaultDialogTest {
protected:
    // A schedule of one entry whose page has one line: two frames in all, the
    // page line and the schedule frame.
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_EQ(testing::WritePlainPage(Path(QStringLiteral("page.msg")), 1, 80),
                  FileError::None);
        ASSERT_EQ(testing::WritePlainSchedule(Path(QStringLiteral("week.sch")), 1, 80,
                                              {Path(QStringLiteral("page.msg"))}),
                  FileError::None);
    }

    void WriteSettings() { FaultDialogTest::WriteSettings("1x080"); }

    QString Success() const {
        return wire() == Wire::Tcp
                   ? QStringLiteral("Schedules file is sent successfully through network")
                   : QStringLiteral("Transmission finished!");
    }

    std::vector<QString> Send(frmSendSch& dialog) {
        return SendMessages(testing::Control<QPushButton>(dialog, "butSend"));
    }

    static void ExpectUsable(const frmSendSch& dialog, bool succeeded = true) {
        FaultDialogTest::ExpectUsable({testing::Control<QPushButton>(dialog, "butSend"),
                                       testing::Control<QPushButton>(dialog, "butDone"),
                                       testing::Control<QPushButton>(dialog, "butBrowse"),
                                       testing::Control<QComboBox>(dialog, "ComboSchID"),
                                       testing::Control<QLineEdit>(dialog, "txtSchNo")},
                                      testing::Control<QLabel>(dialog, "lblSendStatus"), dialog,
                                      succeeded);
    }
};

// A fault that fails the first frame fails the page, which the download names
// before the dialog's own message; a panel that vanishes after answering the
// page line fails the schedule frame, with the dialog's message alone.
TEST_P(FaultScheduleTest, TheScheduleEndsInItsMessagesAndTheNextScheduleArrives) {
    ASSERT_TRUE(m_wires.StartFaulty(row())) << m_wires.Problem();
    WriteSettings();
    frmSendSch dialog(LinkFactory::FromSettings(testing::kWireTickMs));
    const QString week = Path(QStringLiteral("week.sch"));
    dialog.Prepare({week, week, SignDimension{1, 80}});
    dialog.show();
    ASSERT_EQ(testing::Control<QComboBox>(dialog, "ComboSchID")->count(), 2);

    std::vector<QString> expected;
    if (row().Succeeds(false)) {
        expected = {Success()};
    } else if (row().Succeeds(true)) {
        expected = {QStringLiteral("Transmission failure!")};
    } else {
        expected = {"Error in sending " + Path(QStringLiteral("page.msg")) + "!",
                    QStringLiteral("Transmission failure!")};
    }
    EXPECT_EQ(Send(dialog), expected) << m_wires.Log();
    ExpectUsable(dialog, row().Succeeds(false));
    EXPECT_EQ(m_wires.unplugged(), row().unplugsAtFirstFrame);

    ASSERT_TRUE(m_wires.StartHealthy()) << m_wires.Problem();
    WriteSettings();
    testing::Control<QComboBox>(dialog, "ComboSchID")->setCurrentIndex(1);
    EXPECT_EQ(Send(dialog), std::vector<QString>{Success()});
    ExpectUsable(dialog);
    EXPECT_EQ(m_wires.healthy().ReceivedOnce(2),
              (QStringList{"<ID0B><L01><P001><SA><CB>L1 \\r\\n", "<ID0B><TA>*****00105A\\r\\n"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultScheduleTest, testing::FaultCases(), testing::FaultCaseName);

}  // namespace
}  // namespace pavrix
