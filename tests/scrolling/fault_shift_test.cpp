// A scrolling message from the Send Scrolling Message dialog against every
// fault mode of the virtual panel, over a pty pair (scrolling goes by serial
// only): the dialog ends in its message, closes the port, stays usable, and
// its next Send to a healthy panel succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/settings.h"
#include "link/link_factory.h"
#include "scrolling/frm_send_shift.h"
#include "scrolling/shift_file.h"
#include "tests/support/controls.h"
#include "tests/support/fault_dialog_test.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::FaultRow;

// Fixture for one fault row per test: it puts the message file on disk, and its helpers narrow the
// base class's general ones to this dialog's controls and panel setting, so the test body reads as
// two sends through one dialog.
class FaultShiftTest : public testing::FaultDialogTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // Only the second line of this file is expected on the wire; the header line does not
        // appear in the frame checked at the end of the test.
        WriteFile(QStringLiteral("hello.srl"),
                  std::string(kSrlFileHeader) + "\r\n<SA><CA>HELLO\r\n");
    }

    void WriteSettings() { FaultDialogTest::WriteSettings("2x080"); }

    QString Send(frmSendShift& dialog) {
        return SendMessage(testing::Control<QPushButton>(dialog, "butSend"));
    }

    // The default suits a healthy send; after a faulty one the caller passes the row's own
    // expected outcome.
    static void ExpectUsable(const frmSendShift& dialog, bool succeeded = true) {
        FaultDialogTest::ExpectUsable({testing::Control<QPushButton>(dialog, "butSend"),
                                       testing::Control<QPushButton>(dialog, "butDone"),
                                       testing::Control<QPushButton>(dialog, "butBrowse"),
                                       testing::Control<QComboBox>(dialog, "ComboID"),
                                       testing::Control<QLineEdit>(dialog, "txtLine")},
                                      testing::Control<QLabel>(dialog, "lblSendStatus"), dialog,
                                      succeeded);
    }
};

TEST_P(FaultShiftTest, TheRowEndsInItsMessageAndTheNextRowArrives) {
    ASSERT_TRUE(m_wires.StartFaulty(row())) << m_wires.Problem();
    WriteSettings();
    frmSendShift dialog(LinkFactory::FromSettings(testing::kWireTickMs));
    // Three slots are given but the last is empty, so the ID list must hold two entries, not
    // three.
    dialog.Prepare(
        {Path(QStringLiteral("hello.srl")), Path(QStringLiteral("hello.srl")), std::nullopt});
    dialog.show();
    ASSERT_EQ(testing::Control<QComboBox>(dialog, "ComboID")->count(), 2);

    // Some rows still succeed despite the fault, so the expected text comes from the row.
    EXPECT_EQ(Send(dialog), row().Succeeds(true) ? QStringLiteral("Transmission finished!")
                                                 : QStringLiteral("Transmission failure!"))
        << m_wires.Log();
    ExpectUsable(dialog, row().Succeeds(true));
    EXPECT_EQ(m_wires.unplugged(), row().unplugsAtFirstFrame);

    // The same dialog is kept on purpose: a port or state left over from the faulty send would
    // show up in this second one.
    ASSERT_TRUE(m_wires.StartHealthy()) << m_wires.Problem();
    WriteSettings();
    // Index 1 picks the second slot, which goes out as ID 0B.
    testing::Control<QComboBox>(dialog, "ComboID")->setCurrentIndex(1);
    EXPECT_EQ(Send(dialog), QStringLiteral("Transmission finished!"));
    ExpectUsable(dialog);
    // The doubled backslashes match a log that spells CR and LF as visible text.
    EXPECT_EQ(m_wires.healthy().ReceivedOnce(1), QStringList{"<ID0B><L1><SA><CA>HELLO\\r\\n"});
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultShiftTest, testing::FaultCases(false),
                         testing::FaultCaseName);

}  // namespace
}  // namespace pavrix
