/*
 * Drives the command dialog inside the test process against a loopback TCP panel, and checks the
 * message shown, the frames the panel got and the state the dialog is left in. SetUp fills the
 * global display table and link settings, OpenDialog builds a dialog from them, and a simulated
 * click then runs the exchange to its end. Tests that need other settings change the globals
 * before they open the dialog. The last two tests drive the page dialog alone.
 */
#include "link/frm_command.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/dialog_results.h"
#include "link/frm_page.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;

class FrmCommandTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(panel.listening());
        // Displays 10 and 20 become rows 0 and 1 of ComboID and go out in hex as 0A and 14. The
        // expected frames below rest on this order.
        DisplayTable[10] = {2, 80, 1, panel.address()};
        DisplayTable[20] = {1, 96, 0, panel.address()};
        LinkSettings.SendMode = "TCPIP";
    }

    // A dialog whose 100 ms ticks come 1 ms apart.
    std::unique_ptr<frmCommand> OpenDialog() {
        auto dialog = std::make_unique<frmCommand>();
        // Waits counted in ticks shrink a hundredfold, which keeps the five attempts at a silent
        // panel short.
        dialog->Timer1->setInterval(1);
        dialog->show();
        return dialog;
    }

    void ExpectUsable(const frmCommand& dialog) {
        for (const QWidget* control : {static_cast<const QWidget*>(dialog.butSend),
                                       static_cast<const QWidget*>(dialog.butDone),
                                       static_cast<const QWidget*>(dialog.ComboID),
                                       static_cast<const QWidget*>(dialog.ListCommand)}) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(dialog.Winsock1->state(), QAbstractSocket::UnconnectedState);
        EXPECT_FALSE(dialog.Comm1->isOpen());
    }

    const RecordedMessage& OnlyMessage() {
        EXPECT_EQ(m_prompts.messages().size(), 1u);
        // Static because the method returns a reference: a local object would be gone by the time
        // the caller reads it. With no message recorded, the test fails on the count but can still
        // read empty fields.
        static const RecordedMessage none;
        return m_prompts.messages().empty() ? none : m_prompts.messages().back();
    }

    testing::LoopbackPanel panel;
};

TEST_F(FrmCommandTest, OpensWithTheDisplaysAndTheFiveCommands) {
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Command"));
    ASSERT_EQ(dialog->ComboID->count(), 2);
    EXPECT_EQ(dialog->ComboID->currentIndex(), 0);
    EXPECT_TRUE(dialog->ComboID->currentText().startsWith(QStringLiteral("ID010")));
    QStringList commands;
    for (int i = 0; i < dialog->ListCommand->count(); ++i) {
        commands << dialog->ListCommand->item(i)->text();
    }
    EXPECT_EQ(commands,
              (QStringList{"Polling", "Set Clock", "Delete All", "Delete Page", "Run page"}));
    EXPECT_EQ(dialog->ListCommand->currentRow(), 0);
}

TEST_F(FrmCommandTest, EmptyIdOpensNoLink) {
    // With no display to choose, the ID check has to stop the command before a link is opened,
    // hence the zero connections expected below.
    DisplayTable = {};
    auto dialog = OpenDialog();
    QTest::mouseClick(dialog->butSend, Qt::LeftButton);
    const RecordedMessage& message = OnlyMessage();
    EXPECT_EQ(message.text, QStringLiteral("Empty ID!"));
    EXPECT_EQ(message.title, kDefaultTitle);
    EXPECT_EQ(message.icon, PromptIcon::None);
    EXPECT_EQ(panel.connections(), 0);
    ExpectUsable(*dialog);
}

TEST_F(FrmCommandTest, PollingTheSecondDisplaySucceedsAtTheFirstAttempt) {
    auto dialog = OpenDialog();
    dialog->ComboID->setCurrentIndex(1);
    QTest::mouseClick(dialog->butSend, Qt::LeftButton);
    const RecordedMessage& message = OnlyMessage();
    EXPECT_EQ(message.text, QStringLiteral("Command is sent successfully!"));
    EXPECT_EQ(message.title, QStringLiteral("Command"));
    EXPECT_EQ(message.icon, PromptIcon::Information);
    // A single frame shows that the first answer was accepted; a retry would have added a second.
    EXPECT_EQ(panel.frames(), std::vector<std::string>{"<ID14><?>\r\n"});
    ExpectUsable(*dialog);
}

TEST_F(FrmCommandTest, ASilentPanelGetsFiveAttemptsAndTheDialogStaysUsable) {
    panel.Silence();
    auto dialog = OpenDialog();
    dialog->ListCommand->setCurrentRow(2);
    QTest::mouseClick(dialog->butSend, Qt::LeftButton);
    EXPECT_EQ(OnlyMessage().text, QStringLiteral("Transmission error!"));
    EXPECT_EQ(OnlyMessage().icon, PromptIcon::Warning);
    // Each attempt sends the same bytes again, so five attempts leave five equal frames.
    EXPECT_EQ(panel.frames(), std::vector<std::string>(5, "<ID0A><D*>\r\n"));
    ExpectUsable(*dialog);

    // The next command to a panel that answers goes through.
    panel.SetReply([](const std::string&) { return std::string("<ID0A>\r\n"); });
    dialog->ListCommand->setCurrentRow(0);
    QTest::mouseClick(dialog->butSend, Qt::LeftButton);
    // The failure message is still recorded, so the newest one is taken here; OnlyMessage would
    // fail on two.
    EXPECT_EQ(m_prompts.messages().back().text, QStringLiteral("Command is sent successfully!"));
}

TEST_F(FrmCommandTest, CancellingThePageDialogSendsNothing) {
    auto dialog = OpenDialog();
    dialog->ListCommand->setCurrentRow(3);
    // Has to be set up before the click: the page dialog is modal, so the click does not return
    // until something closes it.
    AnswerNextModal<frmPage>(
        [](frmPage& page) { QTest::mouseClick(page.butCancel, Qt::LeftButton); });
    QTest::mouseClick(dialog->butSend, Qt::LeftButton);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_FALSE(PageDialogResult);
    // The link is opened before the page is asked for, so a cancelled command still costs one
    // connection but sends no frame.
    EXPECT_EQ(panel.connections(), 1) << "the link was opened, then closed";
    EXPECT_TRUE(panel.frames().empty());
    ExpectUsable(*dialog);
}

TEST_F(FrmCommandTest, DoubleClickingRunPageAsksForThePageAndRunsIt) {
    auto dialog = OpenDialog();
    AnswerNextModal<frmPage>([](frmPage& page) {
        EXPECT_EQ(page.txtPage->text(), QStringLiteral("001"));
        page.txtPage->clear();
        // The leading blank is dropped and the number padded for the wire, so this input gives
        // "Page 7" in the message and RP007 in the frame.
        QTest::keyClicks(page.txtPage, QStringLiteral(" 7"));
        QTest::mouseClick(page.butOk, Qt::LeftButton);
    });
    QListWidget* list = dialog->ListCommand;
    // The items live in the list's viewport, so both the rectangle and the mouse events use its
    // coordinates. Row 4 is "Run page".
    const QRect item = list->visualItemRect(list->item(4));
    // A real double click begins with a plain click on the same row, so one is sent first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    const RecordedMessage& message = OnlyMessage();
    EXPECT_EQ(message.text, QStringLiteral("Page 7 is running."));
    EXPECT_EQ(message.title, QStringLiteral("Run page"));
    EXPECT_EQ(panel.frames(), std::vector<std::string>{"<ID0A><RP007>\r\n"});
    ExpectUsable(*dialog);
}

TEST_F(FrmCommandTest, LinksThatCannotOpenSayWhich) {
    const QString absent = Path(QStringLiteral("absent"));
    const struct {
        const char* sendMode;
        const char* text;
        QString detail;  // the cause below the message
    } cases[] = {
        {"RS232", "Fail to initialize communication port!",
         "The device " + absent +
             " does not exist: the adapter may be unplugged, or the settings name another device "
             "for this port."},
        {"TCPIP", "Cannot create TCP link!", QString()},
    };
    // COM2 leads to a path where nothing exists, and the detail expected in the RS232 case repeats
    // that path.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM2=" + Path(QStringLiteral("absent")).toStdString() + "\r\n");
    // No connection can be made to port 0. Changing display 10 is enough, since the dialog opens
    // on it.
    DisplayTable[10].Address = "127.0.0.1:0";
    for (const auto& c : cases) {
        // OnlyMessage accepts exactly one message, so each case has to start with none.
        m_prompts.clear();
        LinkSettings.SendMode = c.sendMode;
        auto dialog = OpenDialog();
        QTest::mouseClick(dialog->butSend, Qt::LeftButton);
        EXPECT_EQ(OnlyMessage().text.toStdString(), c.text);
        EXPECT_EQ(OnlyMessage().title, QStringLiteral("Command"));
        EXPECT_EQ(OnlyMessage().icon, PromptIcon::Warning);
        EXPECT_EQ(OnlyMessage().detail, c.detail);
        ExpectUsable(*dialog);
    }
}

TEST_F(FrmCommandTest, WithNoLinkTheCommandFailsAndSetClockSaysNothing) {
    // This mode is neither TCPIP nor RS232, so no link is opened. The poll then ends in its own
    // error, while Set Clock, row 1, shows no message at all.
    LinkSettings.SendMode = "NONE";
    LinkSettings.DelayPeriod = 0;
    auto dialog = OpenDialog();
    QTest::mouseClick(dialog->butSend, Qt::LeftButton);
    EXPECT_EQ(OnlyMessage().text, QStringLiteral("Polling error!"));
    m_prompts.clear();
    dialog->ListCommand->setCurrentRow(1);
    QTest::mouseClick(dialog->butSend, Qt::LeftButton);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(panel.connections(), 0);
}

TEST_F(FrmCommandTest, CommandNamesComeFromTheLanguageFileWhereGiven) {
    // List(2) is given without a value and butSend is not given at all; both keep their built-in
    // text, "Delete All" and "Send".
    WriteFile(QStringLiteral("langSetting.INI"),
              "[frmCommand]\r\nfrmCommand.Caption=Befehl\r\nfrmCommand.FrameID=Nummer\r\n"
              "ListCommand.List(0)=Abfrage\r\nListCommand.List(2)=\r\n"
              "ListCommand.List(4)=Seite zeigen\r\n");
    // Set before the dialog is opened, as the test expects the translated texts to be in place
    // from the start.
    LanguageOn = true;
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Befehl"));
    EXPECT_EQ(dialog->FrameID->title(), QStringLiteral("Nummer"));
    EXPECT_EQ(dialog->butSend->text(), QStringLiteral("Send"));
    EXPECT_EQ(dialog->ListCommand->item(0)->text(), QStringLiteral("Abfrage"));
    EXPECT_EQ(dialog->ListCommand->item(2)->text(), QStringLiteral("Delete All"));
    EXPECT_EQ(dialog->ListCommand->item(4)->text(), QStringLiteral("Seite zeigen"));
}

TEST_F(FrmCommandTest, TypingInThePageDialogReplacesTheProposedPage) {
    frmPage page;
    page.show();
    // The field is not cleared first: the key has to replace the proposed 001 as a whole, giving 7
    // and not 0017 or 7001.
    QTest::keyClicks(page.txtPage, QStringLiteral("7"));
    EXPECT_EQ(page.txtPage->text(), QStringLiteral("7"));
}

TEST_F(FrmCommandTest, ThePageDialogTrimsAndRefusesCharactersWithoutAByte) {
    frmPage page;
    page.show();
    page.txtPage->clear();
    // Typed one key at a time, as a keyboard would send them.
    for (const QChar c : QString::fromUtf8(" 12\u20ac\u4e2d ")) {
        // The character travels as the text of the event, so no key code has to be found for it.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(page.txtPage, &key);
    }
    EXPECT_EQ(page.txtPage->text(), QString::fromUtf8(" 12\u20ac "));
    EXPECT_EQ(m_prompts.beeps(), 1);
    QTest::mouseClick(page.butOk, Qt::LeftButton);
    EXPECT_TRUE(PageDialogResult);
    // The blanks stay in the field while typing and go only on OK, which leaves three bytes: 1, 2
    // and 0x80 for the euro sign.
    EXPECT_EQ(PageNumberText, "12\x80");
}

}  // namespace
}  // namespace pavrix
