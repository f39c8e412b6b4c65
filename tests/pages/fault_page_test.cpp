// A page from the Send Message dialog against every fault mode of the virtual
// panel, over loopback TCP and a pty pair: the dialog ends in its message,
// closes the link, stays usable, and its next Send to a healthy panel succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/settings.h"
#include "pages/frm_send_msg.h"
#include "tests/support/fault_wires.h"
#include "tests/support/plain_page.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::FaultRow;

class FaultPageTest : public testing::ProgramDirTest,
                      public ::testing::WithParamInterface<testing::FaultCase> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_EQ(testing::WritePlainPage(Path(QStringLiteral("page.msg")), 2, 80),
                  FileError::None);
    }

    const FaultRow& row() const { return std::get<0>(GetParam()); }

    void WriteSettings() {
        WriteFile(QStringLiteral("pavrix.ini"), m_wires.Settings("2x080"));
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        LoadSettings();
    }

    // Sends with the dialog and gives the one message it showed.
    QString Send(frmSendMsg& dialog) {
        m_prompts.clear();
        QTest::mouseClick(dialog.butSend, Qt::LeftButton);
        EXPECT_EQ(m_prompts.messages().size(), 1u);
        return m_prompts.messages().empty() ? QString() : m_prompts.messages().back().text;
    }

    static void ExpectUsable(const frmSendMsg& dialog) {
        for (const QWidget* control : {static_cast<const QWidget*>(dialog.butSend),
                                       static_cast<const QWidget*>(dialog.butDone),
                                       static_cast<const QWidget*>(dialog.butBrowse),
                                       static_cast<const QWidget*>(dialog.ComboID),
                                       static_cast<const QWidget*>(dialog.txtPage)}) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(dialog.lblSendStatus->text().isEmpty());
        EXPECT_FALSE(dialog.Comm1->isOpen());
        EXPECT_EQ(dialog.Winsock1->state(), QAbstractSocket::UnconnectedState);
    }

    testing::FaultWires m_wires{std::get<1>(GetParam())};
};

// The page has two lines: a panel that vanishes after answering the first fails the second.
TEST_P(FaultPageTest, ThePageEndsInItsMessageAndTheNextPageArrives) {
    ASSERT_TRUE(m_wires.StartFaulty(row())) << m_wires.Problem();
    WriteSettings();
    frmSendMsg dialog;
    dialog.Timer1->setInterval(testing::kWireTickMs);
    dialog.lblFileName->setText(Path(QStringLiteral("page.msg")));
    dialog.show();
    ASSERT_EQ(dialog.ComboID->count(), 2);

    EXPECT_EQ(Send(dialog), row().Succeeds(false) ? QStringLiteral("Transmission finished!")
                                                  : QStringLiteral("Transmission failure!"))
        << m_wires.Log();
    ExpectUsable(dialog);
    EXPECT_EQ(m_wires.unplugged(), row().unplugsAtFirstFrame);

    ASSERT_TRUE(m_wires.StartHealthy()) << m_wires.Problem();
    WriteSettings();
    dialog.ComboID->setCurrentIndex(1);
    EXPECT_EQ(Send(dialog), QStringLiteral("Transmission finished!"));
    ExpectUsable(dialog);
    EXPECT_EQ(
        m_wires.healthy().ReceivedOnce(2),
        (QStringList{"<ID0B><L01><P001><SA><CB>L1 \\r\\n", "<ID0B><L02><P001><SA><CB>L2 \\r\\n"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultPageTest, testing::FaultCases(), testing::FaultCaseName);

}  // namespace
}  // namespace pavrix
