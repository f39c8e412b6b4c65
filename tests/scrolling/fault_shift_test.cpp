// A scrolling message from the Send Scrolling Message dialog against every
// fault mode of the virtual panel, over a pty pair (scrolling goes by serial
// only): the dialog ends in its message, closes the port, stays usable, and
// its next Send to a healthy panel succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/settings.h"
#include "scrolling/frm_send_shift.h"
#include "scrolling/shift_file.h"
#include "tests/support/fault_wires.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::FaultRow;

class FaultShiftTest : public testing::ProgramDirTest,
                       public ::testing::WithParamInterface<testing::FaultCase> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteFile(QStringLiteral("hello.srl"),
                  std::string(kSrlFileHeader) + "\r\n<SA><CA>HELLO\r\n");
    }

    const FaultRow& row() const { return std::get<0>(GetParam()); }

    void WriteSettings() {
        WriteFile(QStringLiteral("pavrix.ini"), m_wires.Settings("2x080"));
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        LoadSettings();
    }

    // Sends with the dialog and gives the one message it showed.
    QString Send(frmSendShift& dialog) {
        m_prompts.clear();
        QTest::mouseClick(dialog.butSend, Qt::LeftButton);
        EXPECT_EQ(m_prompts.messages().size(), 1u);
        return m_prompts.messages().empty() ? QString() : m_prompts.messages().back().text;
    }

    static void ExpectUsable(const frmSendShift& dialog) {
        for (const QWidget* control : {static_cast<const QWidget*>(dialog.butSend),
                                       static_cast<const QWidget*>(dialog.butDone),
                                       static_cast<const QWidget*>(dialog.butBrowse),
                                       static_cast<const QWidget*>(dialog.ComboID),
                                       static_cast<const QWidget*>(dialog.txtLine)}) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(dialog.lblSendStatus->text().isEmpty());
        EXPECT_FALSE(dialog.Comm1->isOpen());
    }

    testing::FaultWires m_wires{std::get<1>(GetParam())};
};

TEST_P(FaultShiftTest, TheRowEndsInItsMessageAndTheNextRowArrives) {
    ASSERT_TRUE(m_wires.StartFaulty(row())) << m_wires.Problem();
    WriteSettings();
    frmSendShift dialog;
    dialog.Timer1->setInterval(testing::kWireTickMs);
    dialog.lblFileName->setText(Path(QStringLiteral("hello.srl")));
    dialog.show();
    ASSERT_EQ(dialog.ComboID->count(), 2);

    EXPECT_EQ(Send(dialog), row().Succeeds(true) ? QStringLiteral("Transmission finished!")
                                                 : QStringLiteral("Transmission failure!"))
        << m_wires.Log();
    ExpectUsable(dialog);
    EXPECT_EQ(m_wires.unplugged(), row().unplugsAtFirstFrame);

    ASSERT_TRUE(m_wires.StartHealthy()) << m_wires.Problem();
    WriteSettings();
    dialog.ComboID->setCurrentIndex(1);
    EXPECT_EQ(Send(dialog), QStringLiteral("Transmission finished!"));
    ExpectUsable(dialog);
    EXPECT_EQ(m_wires.healthy().ReceivedOnce(1), QStringList{"<ID0B><L1><SA><CA>HELLO\\r\\n"});
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultShiftTest, testing::FaultCases(false),
                         testing::FaultCaseName);

}  // namespace
}  // namespace pavrix
