// A page from the Send Message dialog against every fault mode of the virtual
// panel, over loopback TCP and a pty pair: the dialog ends in its message,
// closes the link, stays usable, and its next Send to a healthy panel succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/settings.h"
#include "link/link_factory.h"
#include "pages/frm_send_msg.h"
#include "tests/support/controls.h"
#include "tests/support/fault_dialog_test.h"
#include "tests/support/plain_page.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::FaultRow;

class FaultPageTest : public testing::FaultDialogTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_EQ(testing::WritePlainPage(Path(QStringLiteral("page.msg")), 2, 80),
                  FileError::None);
    }

    void WriteSettings() { FaultDialogTest::WriteSettings("2x080"); }

    QString Send(frmSendMsg& dialog) {
        return SendMessage(testing::Control<QPushButton>(dialog, "butSend"));
    }

    static void ExpectUsable(const frmSendMsg& dialog, bool succeeded = true) {
        FaultDialogTest::ExpectUsable({testing::Control<QPushButton>(dialog, "butSend"),
                                       testing::Control<QPushButton>(dialog, "butDone"),
                                       testing::Control<QPushButton>(dialog, "butBrowse"),
                                       testing::Control<QComboBox>(dialog, "ComboID"),
                                       testing::Control<QLineEdit>(dialog, "txtPage")},
                                      testing::Control<QLabel>(dialog, "lblSendStatus"), dialog,
                                      succeeded);
    }
};

// The page has two lines: a panel that vanishes after answering the first fails the second.
TEST_P(FaultPageTest, ThePageEndsInItsMessageAndTheNextPageArrives) {
    ASSERT_TRUE(m_wires.StartFaulty(row())) << m_wires.Problem();
    WriteSettings();
    frmSendMsg dialog(LinkFactory::FromSettings(testing::kWireTickMs));
    dialog.Prepare(
        {Path(QStringLiteral("page.msg")), Path(QStringLiteral("page.msg")), std::nullopt});
    dialog.show();
    ASSERT_EQ(testing::Control<QComboBox>(dialog, "ComboID")->count(), 2);

    EXPECT_EQ(Send(dialog), row().Succeeds(false) ? QStringLiteral("Transmission finished!")
                                                  : QStringLiteral("Transmission failure!"))
        << m_wires.Log();
    ExpectUsable(dialog, row().Succeeds(false));
    EXPECT_EQ(m_wires.unplugged(), row().unplugsAtFirstFrame);

    ASSERT_TRUE(m_wires.StartHealthy()) << m_wires.Problem();
    WriteSettings();
    testing::Control<QComboBox>(dialog, "ComboID")->setCurrentIndex(1);
    EXPECT_EQ(Send(dialog), QStringLiteral("Transmission finished!"));
    ExpectUsable(dialog);
    EXPECT_EQ(
        m_wires.healthy().ReceivedOnce(2),
        (QStringList{"<ID0B><L01><P001><SA><CB>L1 \\r\\n", "<ID0B><L02><P001><SA><CB>L2 \\r\\n"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultPageTest, testing::FaultCases(), testing::FaultCaseName);

}  // namespace
}  // namespace pavrix
