// Polling from the command dialog against every fault mode of the virtual
// panel, over loopback TCP and a pty pair: the dialog ends in its message,
// closes the link, stays usable, and its next Send to a healthy panel succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/settings.h"
#include "link/link_factory.h"
#include "tests/support/controls.h"
#include "tests/support/fault_dialog_test.h"
#include "tests/support/shared_state.h"
#include "transfer/frm_command.h"

namespace pavrix {
namespace {

using testing::FaultRow;
using testing::Wire;

// Fits the shared fault fixture to the command dialog: its display size, its Send button and the
// controls that must work afterwards. The fault row and the wires come from the base, which is
// also what makes the tests parameterised.
class FaultCommandTest : public testing::FaultDialogTest {
protected:
    // Hides the base's version, which takes the size, hence the qualified call.
    void WriteSettings() { FaultDialogTest::WriteSettings("2x080"); }

    QString Send(frmCommand& dialog) {
        // Returns the text of the message that the click led to, which the tests compare.
        return SendMessage(testing::Control<QPushButton>(dialog, "butSend"));
    }

    static void ExpectUsable(const frmCommand& dialog) {
        FaultDialogTest::ExpectUsable({testing::Control<QPushButton>(dialog, "butSend"),
                                       testing::Control<QPushButton>(dialog, "butDone"),
                                       testing::Control<QComboBox>(dialog, "ComboID"),
                                       testing::Control<QListWidget>(dialog, "ListCommand")},
                                      nullptr, dialog);
    }
};

TEST_P(FaultCommandTest, PollingEndsInItsMessageAndTheNextPollSucceeds) {
    ASSERT_TRUE(m_wires.StartFaulty(row())) << m_wires.Problem();
    WriteSettings();
    frmCommand dialog(LinkFactory::FromSettings(testing::kWireTickMs));
    dialog.show();
    // One entry for the display under fault and one for the healthy display, which is chosen by
    // index 1 further down.
    ASSERT_EQ(testing::Control<QComboBox>(dialog, "ComboID")->count(), 2);

    EXPECT_EQ(Send(dialog), row().Succeeds(true) ? QStringLiteral("Command is sent successfully!")
                                                 : QStringLiteral("Polling error!"))
        << m_wires.Log();
    ExpectUsable(dialog);
    EXPECT_EQ(m_wires.unplugged(), row().unplugsAtFirstFrame);

    ASSERT_TRUE(m_wires.StartHealthy()) << m_wires.Problem();
    // Written again once the healthy panel runs, while the same dialog stays open: the second poll
    // must succeed in a window that has already been through the fault.
    WriteSettings();
    testing::Control<QComboBox>(dialog, "ComboID")->setCurrentIndex(1);
    EXPECT_EQ(Send(dialog), QStringLiteral("Command is sent successfully!"));
    ExpectUsable(dialog);
    // Display 11 is 0B in the frame, so this proves that the healthy panel, not the faulty one,
    // got the poll, and got it once.
    EXPECT_EQ(m_wires.healthy().ReceivedOnce(1), QStringList{"<ID0B><?>\\r\\n"});
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultCommandTest, testing::FaultCases(), testing::FaultCaseName);

}  // namespace
}  // namespace pavrix
