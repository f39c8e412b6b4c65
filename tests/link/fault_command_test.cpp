// Polling from the command dialog against every fault mode of the virtual
// panel, over loopback TCP and a pty pair: the dialog ends in its message,
// closes the link, stays usable, and its next Send to a healthy panel succeeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/settings.h"
#include "link/frm_command.h"
#include "tests/support/fault_wires.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::FaultRow;
using testing::Wire;

// Sends two polls from one dialog: the first to a panel with the fault of the current row, the
// second, with the dialog still open, to a healthy panel. Each start of a panel is followed by
// WriteSettings, which rewrites the settings file and loads it again, so that the next Send uses
// the settings for the panel now running. After both polls ExpectUsable checks the controls, the
// cursor and the two links.
class FaultCommandTest : public testing::ProgramDirTest,
                         public ::testing::WithParamInterface<testing::FaultCase> {
protected:
    const FaultRow& row() const { return std::get<0>(GetParam()); }

    void WriteSettings() {
        WriteFile(QStringLiteral("pavrix.ini"), m_wires.Settings("2x080"));
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
        LoadSettings();
    }

    // Sends with the dialog and gives the one message it showed.
    QString Send(frmCommand& dialog) {
        // Drops the messages of earlier sends, so the count below covers this click alone.
        m_prompts.clear();
        QTest::mouseClick(dialog.butSend, Qt::LeftButton);
        EXPECT_EQ(m_prompts.messages().size(), 1u);
        // The expectation above does not end the test, so an empty list still needs a value here;
        // back() on it would be undefined.
        return m_prompts.messages().empty() ? QString() : m_prompts.messages().back().text;
    }

    static void ExpectUsable(const frmCommand& dialog) {
        for (const QWidget* control : {static_cast<const QWidget*>(dialog.butSend),
                                       static_cast<const QWidget*>(dialog.butDone),
                                       static_cast<const QWidget*>(dialog.ComboID),
                                       static_cast<const QWidget*>(dialog.ListCommand)}) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        // The override cursor belongs to the whole application, so one left behind would outlive
        // the dialog.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(dialog.Comm1->isOpen());
        EXPECT_EQ(dialog.Winsock1->state(), QAbstractSocket::UnconnectedState);
    }

    testing::FaultWires m_wires{std::get<1>(GetParam())};
};

TEST_P(FaultCommandTest, PollingEndsInItsMessageAndTheNextPollSucceeds) {
    ASSERT_TRUE(m_wires.StartFaulty(row())) << m_wires.Problem();
    WriteSettings();
    frmCommand dialog;
    dialog.Timer1->setInterval(testing::kWireTickMs);
    dialog.show();
    ASSERT_EQ(dialog.ComboID->count(), 2);

    EXPECT_EQ(Send(dialog), row().Succeeds(true) ? QStringLiteral("Command is sent successfully!")
                                                 : QStringLiteral("Polling error!"))
        << m_wires.Log();
    ExpectUsable(dialog);
    EXPECT_EQ(m_wires.unplugged(), row().unplugsAtFirstFrame);

    ASSERT_TRUE(m_wires.StartHealthy()) << m_wires.Problem();
    WriteSettings();
    // The second row is display 11, sent as 0B. The dialog opens on the first row, so the frame
    // checked below cannot stem from the first poll.
    dialog.ComboID->setCurrentIndex(1);
    EXPECT_EQ(Send(dialog), QStringLiteral("Command is sent successfully!"));
    ExpectUsable(dialog);
    EXPECT_EQ(m_wires.healthy().ReceivedOnce(1), QStringList{"<ID0B><?>\\r\\n"});
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultCommandTest, testing::FaultCases(), testing::FaultCaseName);

}  // namespace
}  // namespace pavrix
