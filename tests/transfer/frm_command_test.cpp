/*
 * Drives the command dialog against a panel on the loopback address and checks three things after
 * a command: the messages that were told, the frames that reached the panel, and whether the
 * dialog is usable again. The fixture fills the global display table and link settings first,
 * since a test opens its dialog on top of them; a test that needs other settings changes them
 * before it opens the dialog. Most tests click through the dialog and wait for the transfer to
 * end. Those about timing, early answers and bounded input build a CommandTransfer on a socket and
 * timer of their own, so that they can watch both while it runs.
 */
#include "transfer/frm_command.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <optional>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/link_factory.h"
#include "link/link_layer.h"
#include "platform/prompts.h"
#include "tests/support/controls.h"
#include "tests/support/hostile_peer.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/modal.h"
#include "tests/support/noting_prompts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"
#include "transfer/command_transfer.h"
#include "transfer/frm_page.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;

using testing::NotingPrompts;

// The four controls disabled and the busy pointer shown.
bool LooksBusy(const frmCommand& dialog) {
    const bool anyEnabled = dialog.butSend->isEnabled() || dialog.butDone->isEnabled() ||
                            dialog.ComboID->isEnabled() || dialog.ListCommand->isEnabled();
    // Without an override cursor Qt returns a null pointer here, so the pointer is tested before
    // its shape is read.
    const QCursor* pointer = QApplication::overrideCursor();
    return !anyEnabled && pointer != nullptr && pointer->shape() == Qt::WaitCursor;
}

// The prompts recorder m_prompts comes from the base fixture. A failed ASSERT in SetUp keeps the
// test body from running, so no test goes on with a panel that is not listening.
class FrmCommandTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        ASSERT_TRUE(panel.listening());
        // Both displays lie at the same panel, so the frames of either one end up in the same
        // list. Frames name a display in two hexadecimal digits: 10 goes out as 0A and 20 as 14.
        DisplayTable[10] = {2, 80, 1, panel.address()};
        DisplayTable[20] = {1, 96, 0, panel.address()};
        LinkSettings.SendMode = "TCPIP";
    }

    // The entry of display `id` as the ID list shows it.
    std::string Entry(int id) const {
        // Three digits at least: 10 gives "ID010", six bytes with the closing NUL. The buffer has
        // room for five digits, and snprintf cuts a longer number instead of writing past the end.
        // The size and colour that follow are fixed text for display 10 as set up above; display
        // 20 has other values, so Entry fits display 10 alone.
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "ID%03d", id);
        return std::string(prefix) + " 2x080 Tri-Color " + panel.address();
    }

    // A dialog whose 100 ms ticks come 1 ms apart.
    std::unique_ptr<frmCommand> OpenDialog() {
        // Link settings, display table and language switch have to be set before this call; the
        // tests that change them do so first and then open a new dialog.
        auto dialog = std::make_unique<frmCommand>(LinkFactory::FromSettings(1));
        dialog->show();
        return dialog;
    }

    void ExpectUsable(const frmCommand& dialog) {
        // The casts give the list one element type, which a braced list in a range-for needs.
        // EXPECT rather than ASSERT lets one run name all controls that stayed disabled.
        for (const QWidget* control : {static_cast<const QWidget*>(dialog.butSend),
                                       static_cast<const QWidget*>(dialog.butDone),
                                       static_cast<const QWidget*>(dialog.ComboID),
                                       static_cast<const QWidget*>(dialog.ListCommand)}) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        // Override cursors form a stack in Qt, so a null pointer means that each one set for a
        // transfer was also restored; one left over would keep the whole application looking busy.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(dialog.transferRunning());
    }

    const RecordedMessage& OnlyMessage() {
        // A wrong count fails the test but does not stop it, so a reference must still be
        // returned: the last message if there are several, or an empty record if there is none.
        // That record is static because it has to outlive the call.
        EXPECT_EQ(m_prompts.messages().size(), 1u);
        static const RecordedMessage none;
        return m_prompts.messages().empty() ? none : m_prompts.messages().back();
    }

    // googletest makes a new fixture object for each test, so connections and frames count from
    // zero in each.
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
    // The order matters beyond this test: the others choose a command by its row, 0 for Polling up
    // to 4 for Run page. A command inserted in between would make them run the wrong one.
    EXPECT_EQ(commands,
              (QStringList{"Polling", "Set Clock", "Delete All", "Delete Page", "Run page"}));
    EXPECT_EQ(dialog->ListCommand->currentRow(), 0);
}

TEST_F(FrmCommandTest, EmptyIdOpensNoLink) {
    DisplayTable = {};
    auto dialog = OpenDialog();
    testing::ClickAndWait(*dialog, dialog->butSend);
    const RecordedMessage& message = OnlyMessage();
    EXPECT_EQ(message.text, QStringLiteral("Empty ID!"));
    // This refusal carries the default title, whereas the outcome of a poll is titled "Command".
    EXPECT_EQ(message.title, kDefaultTitle);
    EXPECT_EQ(message.icon, PromptIcon::None);
    EXPECT_EQ(panel.connections(), 0);
    ExpectUsable(*dialog);
}

TEST_F(FrmCommandTest, PollingTheSecondDisplaySucceedsAtTheFirstAttempt) {
    auto dialog = OpenDialog();
    dialog->ComboID->setCurrentIndex(1);
    testing::ClickAndWait(*dialog, dialog->butSend);
    const RecordedMessage& message = OnlyMessage();
    EXPECT_EQ(message.text, QStringLiteral("Command is sent successfully!"));
    EXPECT_EQ(message.title, QStringLiteral("Command"));
    EXPECT_EQ(message.icon, PromptIcon::Information);
    // Index 1 is display 20, hence 14 in the frame. A single frame shows that the first answer was
    // accepted and nothing was sent again.
    EXPECT_EQ(panel.frames(), std::vector<std::string>{"<ID14><?>\r\n"});
    ExpectUsable(*dialog);
}

TEST_F(FrmCommandTest, ASilentPanelGetsFiveAttemptsAndTheDialogStaysUsable) {
    panel.Silence();
    auto dialog = OpenDialog();
    dialog->ListCommand->setCurrentRow(2);
    testing::ClickAndWait(*dialog, dialog->butSend);
    EXPECT_EQ(OnlyMessage().text, QStringLiteral("Transmission error!"));
    EXPECT_EQ(OnlyMessage().icon, PromptIcon::Warning);
    // Five equal frames are the five attempts; the failure is told once, after the last of them.
    EXPECT_EQ(panel.frames(), std::vector<std::string>(5, "<ID0A><D*>\r\n"));
    ExpectUsable(*dialog);

    // The next command to a panel that answers goes through.
    panel.SetReply([](const std::string&) { return std::string("<ID0A>\r\n"); });
    dialog->ListCommand->setCurrentRow(0);
    testing::ClickAndWait(*dialog, dialog->butSend);
    // The message of the failed command is still recorded, so there are two now and OnlyMessage
    // would fail; the last one belongs to the poll.
    EXPECT_EQ(m_prompts.messages().back().text, QStringLiteral("Command is sent successfully!"));
}

// While a frame is out and when its result is told, no control takes a
// click and the pointer is busy, whatever the command; afterwards all is
// usable again.
TEST_F(FrmCommandTest, EveryCommandRunsWithItsControlsDisabledUnderTheBusyPointer) {
    auto dialog = OpenDialog();
    // Collected over the whole loop and checked once after it, unlike busyAtMessage, which is
    // cleared for each row. A frame may arrive later than the result of its command, so a check
    // inside the loop could miss it.
    std::vector<bool> busyAtFrame;
    panel.SetReply([&](const std::string&) {
        busyAtFrame.push_back(LooksBusy(*dialog));
        return std::string("<ID0A>\r\n");
    });
    std::vector<bool> busyAtMessage;
    NotingPrompts noting(m_prompts, [&] { busyAtMessage.push_back(LooksBusy(*dialog)); });
    for (int row = 0; row < dialog->ListCommand->count(); ++row) {
        SCOPED_TRACE(row);
        busyAtMessage.clear();
        dialog->ListCommand->setCurrentRow(row);
        // Rows 3 and 4 ask for a page. The answer has to be arranged before the click, because the
        // modal dialog opens while ClickAndWait is still waiting. OK takes the proposed page as it
        // stands.
        if (row >= 3) {
            AnswerNextModal<frmPage>([](frmPage& page) {
                QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
            });
        }
        testing::ClickAndWait(*dialog, dialog->butSend);
        // Exactly one entry means one message for each command, told while the controls were still
        // disabled.
        EXPECT_EQ(busyAtMessage, std::vector<bool>{true});
        ExpectUsable(*dialog);
    }
    // Set Clock awaits no answer over TCP: its frame arrives after the result,
    // while the window still waits for the transfer's end.
    EXPECT_EQ(busyAtFrame, std::vector<bool>(5, true));
}

// The link stays open 300 ms (three ticks) after the result, or after the
// page dialog was cancelled, and is closed then.
TEST_F(FrmCommandTest, TheLinkClosesThreeHundredMillisecondsAfterTheCommand) {
    const struct {
        int row;
        bool cancelPage;
    } cases[] = {{0, false}, {1, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The link gets plain pointers to the socket and the timer. Both are declared before the
        // transfer, so they are destroyed after it.
        QTcpSocket client;
        TransferTimer timer;
        timer.setInterval(1);
        // The value -1 means not counting yet: ticks while the link opens or the command runs are
        // left out, and so is an unconnected state before the outcome.
        int ticks = -1;  // counted from the outcome or the cancelled page on
        int ticksAtClose = -1;
        // Qt calls the slots of a signal in the order they were connected. This counter is
        // connected before the link and the transfer exist, so it has already counted a tick when
        // anything they connect to it reacts. A close on the third tick is therefore seen with
        // ticks at 3, not 2.
        QObject::connect(&timer, &TransferTimer::ticked, &timer, [&] {
            if (ticks >= 0) {
                ++ticks;
            }
        });
        QObject::connect(&client, &QAbstractSocket::stateChanged, &timer,
                         [&](QAbstractSocket::SocketState state) {
                             if (state == QAbstractSocket::UnconnectedState && ticks >= 0) {
                                 ticksAtClose = ticks;
                             }
                         });
        CommandTransfer transfer(std::make_unique<TcpLink>(&client, &timer), Entry(10), c.row,
                                 [&]() -> Task<std::optional<std::string>> {
                                     // Only the cancelling case gets here. The count starts when
                                     // the page is refused, and the empty optional stands for
                                     // Cancel.
                                     ticks = 0;
                                     co_return std::nullopt;
                                 });
        QObject::connect(&transfer, &Transfer::concluded, &timer, [&] {
            // After a cancelled page the count is already running, so a conclusion must not set it
            // back to zero.
            if (!c.cancelPage) {
                ticks = 0;
            }
        });
        QSignalSpy finished(&transfer, &Transfer::finished);
        transfer.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
        EXPECT_EQ(ticksAtClose, 3);
        // Still 3 after the wait: no fourth tick was counted, so the transfer ended with the close
        // and did not linger.
        EXPECT_EQ(ticks, 3);
    }
}

TEST_F(FrmCommandTest, CancellingThePageDialogSendsNothing) {
    auto dialog = OpenDialog();
    dialog->ListCommand->setCurrentRow(3);
    AnswerNextModal<frmPage>([](frmPage& page) {
        QTest::mouseClick(testing::Control<QPushButton>(page, "butCancel"), Qt::LeftButton);
    });
    testing::ClickAndWait(*dialog, dialog->butSend);
    // A cancelled page is the operator's own choice and is no error, so nothing is told.
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(panel.connections(), 1) << "the link was opened, then closed";
    EXPECT_TRUE(panel.frames().empty());
    ExpectUsable(*dialog);
}

TEST_F(FrmCommandTest, DoubleClickingRunPageAsksForThePageAndRunsIt) {
    auto dialog = OpenDialog();
    AnswerNextModal<frmPage>([](frmPage& page) {
        EXPECT_EQ(testing::Control<QLineEdit>(page, "txtPage")->text(), QStringLiteral("001"));
        testing::Control<QLineEdit>(page, "txtPage")->clear();
        QTest::keyClicks(testing::Control<QLineEdit>(page, "txtPage"), QStringLiteral(" 7"));
        QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
    });
    QListWidget* list = dialog->ListCommand;
    const QRect item = list->visualItemRect(list->item(4));
    // Item views take mouse events on their viewport, and visualItemRect gives its coordinates
    // there; a click sent to the list widget itself would not reach the item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    // The double click starts the command without Send, so the test waits for the end by itself.
    EXPECT_TRUE(testing::WaitForTransferEnd(*dialog));
    const RecordedMessage& message = OnlyMessage();
    EXPECT_EQ(message.text, QStringLiteral("Page 7 is running."));
    EXPECT_EQ(message.title, QStringLiteral("Run page"));
    // The typed " 7" loses its space and shows as 7 in the message, while the frame pads it to
    // 007.
    EXPECT_EQ(panel.frames(), std::vector<std::string>{"<ID0A><RP007>\r\n"});
    ExpectUsable(*dialog);
}

// Enter runs no command, neither in the command list nor in the display
// list; a Send that has the focus takes it as a click.
TEST_F(FrmCommandTest, EnterRunsNoCommandUnlessSendHasTheFocus) {
    auto dialog = OpenDialog();
    QApplication::setActiveWindow(dialog.get());
    // A widget has the focus only in an active window, so without this wait the hasFocus checks
    // below could fail for reasons unrelated to the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    for (QWidget* control :
         {static_cast<QWidget*>(dialog->ListCommand), static_cast<QWidget*>(dialog->ComboID)}) {
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Return);
        // Qt tells the main Return key from the Enter key of the number pad, so both have to be
        // tried.
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(panel.connections(), 0);
    EXPECT_TRUE(dialog->isVisible());

    dialog->butSend->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->butSend, Qt::Key_Return);
    EXPECT_TRUE(testing::WaitForTransferEnd(*dialog));
    EXPECT_EQ(OnlyMessage().text, QStringLiteral("Command is sent successfully!"));
    EXPECT_EQ(panel.frames(), std::vector<std::string>{"<ID0A><?>\r\n"});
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
        {"TCPIP", "Cannot create TCP link!",
         "the display's entry names no host and port to connect to (127.0.0.1:0)"},
    };
    // Maps the port to a path at which nothing exists, which makes the RS232 case fail. The same
    // path is expected in the detail of the message.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Serial Devices]\r\nCOM2=" + Path(QStringLiteral("absent")).toStdString() + "\r\n");
    // Display 10 is the first entry and so the one chosen when the dialog opens. Port 0 cannot be
    // connected to, which makes the TCPIP case fail.
    DisplayTable[10].Address = "127.0.0.1:0";
    for (const auto& c : cases) {
        // Cleared for each case, since OnlyMessage accepts just one; the new dialog then picks up
        // the changed send mode.
        m_prompts.clear();
        LinkSettings.SendMode = c.sendMode;
        auto dialog = OpenDialog();
        testing::ClickAndWait(*dialog, dialog->butSend);
        EXPECT_EQ(OnlyMessage().text.toStdString(), c.text);
        EXPECT_EQ(OnlyMessage().title, QStringLiteral("Command"));
        EXPECT_EQ(OnlyMessage().icon, PromptIcon::Warning);
        EXPECT_EQ(OnlyMessage().detail, c.detail);
        ExpectUsable(*dialog);
    }
}

TEST_F(FrmCommandTest, WithNoLinkTheCommandFailsAndSetClockSaysNothing) {
    LinkSettings.SendMode = "NONE";
    LinkSettings.DelayPeriod = 0;
    auto dialog = OpenDialog();
    testing::ClickAndWait(*dialog, dialog->butSend);
    EXPECT_EQ(OnlyMessage().text, QStringLiteral("Polling error!"));
    m_prompts.clear();
    // Polling needs an answer and reports that none came. Set Clock awaits none, so without a link
    // it ends with neither an error nor a success message.
    dialog->ListCommand->setCurrentRow(1);
    testing::ClickAndWait(*dialog, dialog->butSend);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(panel.connections(), 0);
}

TEST_F(FrmCommandTest, CommandNamesComeFromTheLanguageFileWhereGiven) {
    WriteFile(QStringLiteral("langSetting.INI"),
              "[frmCommand]\r\nfrmCommand.Caption=Befehl\r\nfrmCommand.FrameID=Nummer\r\n"
              "ListCommand.List(0)=Abfrage\r\nListCommand.List(2)=\r\n"
              "ListCommand.List(4)=Seite zeigen\r\n");
    LanguageOn = true;
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Befehl"));
    EXPECT_EQ(dialog->FrameID->title(), QStringLiteral("Nummer"));
    // The file has no entry for this button, so it keeps its built-in text. An entry that is
    // present but empty, as List(2) is, falls back in the same way.
    EXPECT_EQ(dialog->butSend->text(), QStringLiteral("Send"));
    EXPECT_EQ(dialog->ListCommand->item(0)->text(), QStringLiteral("Abfrage"));
    EXPECT_EQ(dialog->ListCommand->item(2)->text(), QStringLiteral("Delete All"));
    EXPECT_EQ(dialog->ListCommand->item(4)->text(), QStringLiteral("Seite zeigen"));
}

TEST_F(FrmCommandTest, TypingInThePageDialogReplacesTheProposedPage) {
    frmPage page;
    page.show();
    QTest::keyClicks(testing::Control<QLineEdit>(page, "txtPage"), QStringLiteral("7"));
    // The field proposes 001. If the first key did not replace it, the field would hold four
    // characters here.
    EXPECT_EQ(testing::Control<QLineEdit>(page, "txtPage")->text(), QStringLiteral("7"));
}

TEST_F(FrmCommandTest, ThePageDialogTrimsAndRefusesCharactersWithoutAByte) {
    frmPage page;
    page.show();
    testing::Control<QLineEdit>(page, "txtPage")->clear();
    // Typed one key at a time, as a keyboard would send them.
    for (const QChar c : QString::fromUtf8(" 12\u20ac\u4e2d ")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(testing::Control<QLineEdit>(page, "txtPage"), &key);
    }
    // Five of the six keys are taken, the spaces and the euro sign among them. Only U+4E2D is
    // refused, with the one beep; trimming does not happen while typing.
    EXPECT_EQ(testing::Control<QLineEdit>(page, "txtPage")->text(),
              QString::fromUtf8(" 12\u20ac "));
    EXPECT_EQ(m_prompts.beeps(), 1);
    // setText sends no key events and so passes by the check made on each key. What follows shows
    // what OK does by itself: " 12 " becomes "12", not yet padded to three digits.
    testing::Control<QLineEdit>(page, "txtPage")->setText(QStringLiteral(" 12 "));
    QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
    EXPECT_EQ(page.answer(), PageNumber{"12"});
}

// A page that the panel does not have: OK tells why and keeps the dialog
// open, for as many tries as it takes; the empty text goes on as an empty
// page field, and a page from 1 to 120 as its three digits.
TEST_F(FrmCommandTest, ThePageDialogTakesOnlyPagesFromOneTo120OrNone) {
    auto dialog = OpenDialog();
    dialog->ListCommand->setCurrentRow(4);
    panel.SetReply([](const std::string&) { return std::string("<ID0A>\r\n"); });
    // 0 and 121 lie just outside the range at either end. "1 2" shows that only outer spaces are
    // trimmed, not one between digits.
    const std::vector<const char*> refused = {"abc", "0", "121", "-5", "7.5", "1 2"};
    bool stayedOpen = false;
    AnswerNextModal<frmPage>([&](frmPage& page) {
        for (const char* text : refused) {
            testing::Control<QLineEdit>(page, "txtPage")->setText(QString::fromLatin1(text));
            QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
        }
        // Kept in a variable of the test, because the page dialog is gone by the time the result
        // is checked. The answer stays empty until OK accepts a text.
        stayedOpen = page.isVisible() && !page.answer();
        testing::Control<QLineEdit>(page, "txtPage")->setText(QStringLiteral(" 120 "));
        QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
    });
    testing::ClickAndWait(*dialog, dialog->butSend);
    EXPECT_TRUE(stayedOpen);
    // Six refusals and the one result make seven messages. The ASSERT also guards the indexing in
    // the loop below.
    ASSERT_EQ(m_prompts.messages().size(), refused.size() + 1);
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(m_prompts.messages()[i].text,
                  QStringLiteral("Page Not Valid! Give a whole number from 1 to 120."))
            << refused[i];
    }
    EXPECT_EQ(m_prompts.messages().back().text, QStringLiteral("Page 120 is running."));

    m_prompts.clear();
    AnswerNextModal<frmPage>([](frmPage& page) {
        testing::Control<QLineEdit>(page, "txtPage")->clear();
        QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
    });
    testing::ClickAndWait(*dialog, dialog->butSend);
    // The two spaces are the empty page text between the words.
    EXPECT_EQ(OnlyMessage().text, QStringLiteral("Page  is running."));
    EXPECT_EQ(panel.frames(), (std::vector<std::string>{"<ID0A><RP120>\r\n", "<ID0A><RP>\r\n"}));
}

// Cancel stops a command, and the window's status says so until the next
// command; a command that ends as it should leaves the status empty.
TEST_F(FrmCommandTest, ACancelShowsInTheStatusUntilTheNextCommand) {
    panel.Silence();
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->FrameStatus->title(), QStringLiteral("Status"));
    EXPECT_TRUE(dialog->lblStatus->text().isEmpty());
    // A plain click rather than ClickAndWait, which would return only after the transfer had ended
    // and left nothing to cancel.
    QTest::mouseClick(dialog->butSend, Qt::LeftButton);
    ASSERT_TRUE(dialog->transferRunning());
    // Waits until the first frame has arrived, so that Cancel meets a command waiting for its
    // answer and not a link that is still opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.frames().empty(); }));
    ASSERT_TRUE(dialog->butCancel->isEnabled());
    QTest::mouseClick(dialog->butCancel, Qt::LeftButton);
    ASSERT_TRUE(testing::WaitForTransferEnd(*dialog));
    EXPECT_EQ(dialog->lblStatus->text(), QStringLiteral("Transfer cancelled!"));
    // The cancellation shows in the status alone; no message has to be closed.
    EXPECT_TRUE(m_prompts.messages().empty());
    ExpectUsable(*dialog);

    panel.SetReply([](const std::string&) { return std::string("<ID0A>\r\n"); });
    testing::ClickAndWait(*dialog, dialog->butSend);
    EXPECT_EQ(OnlyMessage().text, QStringLiteral("Command is sent successfully!"));
    EXPECT_TRUE(dialog->lblStatus->text().isEmpty());
}

// A page text with a control character would end the frame early and put a
// frame of its own after it (here: delete every page of display 2). OK beeps
// and keeps the dialog open; nothing reaches the panel.
TEST_F(FrmCommandTest, ThePageDialogRefusesControlCharacters) {
    auto dialog = OpenDialog();
    dialog->ListCommand->setCurrentRow(4);
    bool stayedOpen = false;
    AnswerNextModal<frmPage>([&](frmPage& page) {
        // Put into the page field, the first text would go out as "<ID0A><RP001", a line end, and
        // then "<ID02><D*>" as a whole frame. The tab in "7\t" must be refused too: if white space
        // were trimmed before the check, it would vanish and page 7 would be accepted.
        for (const char* text : {"001\r\n<ID02><D*", "7\t", "7\x7f", "\x01"}) {
            testing::Control<QLineEdit>(page, "txtPage")->setText(QString::fromLatin1(text));
            QTest::mouseClick(testing::Control<QPushButton>(page, "butOk"), Qt::LeftButton);
        }
        stayedOpen = page.isVisible() && !page.answer();
        // Cancel ends the modal dialog, as no text was accepted; otherwise the command would go on
        // waiting for its page.
        QTest::mouseClick(testing::Control<QPushButton>(page, "butCancel"), Qt::LeftButton);
    });
    testing::ClickAndWait(*dialog, dialog->butSend);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_prompts.beeps(), 4);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_TRUE(panel.frames().empty());
    ExpectUsable(*dialog);
}

// A panel that writes an acknowledgement as soon as it is connected, then
// never answers: the answer was there before the frame, so it answers nothing.
TEST_F(FrmCommandTest, AnAnswerBeforeTheFrameDoesNotRunThePage) {
    panel.Silence();
    panel.SetGreeting("<ID0A>\r\n");
    QTcpSocket client;
    TransferTimer timer;
    timer.setInterval(1);
    CommandTransfer transfer(std::make_unique<TcpLink>(&client, &timer), Entry(10), 4,
                             [&]() -> Task<std::optional<std::string>> {
                                 Wake greeted;
                                 // Connected before the first look at the buffer, so a greeting
                                 // that arrives while this waits wakes it.
                                 greeted.On(&client, &QIODevice::readyRead);
                                 // The greeting "<ID0A>\r\n" is 8 bytes long and may come in
                                 // pieces, so the loop goes on until all of it is there. Only then
                                 // is the page returned and the frame sent, which puts the whole
                                 // acknowledgement ahead of the frame.
                                 while (client.bytesAvailable() < 8) {
                                     co_await greeted.Sleep();
                                 }
                                 co_return "001";
                             });
    QSignalSpy finished(&transfer, &Transfer::finished);
    transfer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    ASSERT_EQ(transfer.messages().size(), 1u);
    EXPECT_EQ(transfer.messages()[0].text, QStringLiteral("Transmission error!"));
    // Had the early acknowledgement counted as an answer, there would be one frame and a success
    // message. Five frames show that each attempt waited for an answer of its own.
    EXPECT_EQ(panel.frames(), std::vector<std::string>(5, "<ID0A><RP001>\r\n"));
}

// A peer that streams bytes: the poll fails, and the link never holds more
// than its bound.
TEST_F(FrmCommandTest, AFloodingPeerFailsThePollWithBoundedInput) {
    testing::FloodingPeer flood;
    ASSERT_TRUE(flood.ok());
    QTcpSocket client;
    TransferTimer timer;
    timer.setInterval(1);
    qint64 most = 0;
    // Sampled at each tick, so this is the largest amount seen at those moments, not a continuous
    // measure.
    QObject::connect(&timer, &TransferTimer::ticked, &timer,
                     [&] { most = std::max(most, client.bytesAvailable()); });
    // The transfer takes host and port from the text of the entry, so the peer needs no place in
    // the display table. A poll asks for no page, hence the null callback.
    CommandTransfer transfer(std::make_unique<TcpLink>(&client, &timer),
                             "ID010 2x080 Tri-Color 127.0.0.1:" + std::to_string(flood.port()), 0,
                             nullptr);
    QSignalSpy finished(&transfer, &Transfer::finished);
    transfer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    ASSERT_EQ(transfer.messages().size(), 1u);
    EXPECT_EQ(transfer.messages()[0].text, QStringLiteral("Polling error!"));
    // Shows that the peer really sent far more than the bound; without this, the check below could
    // pass simply because little had arrived.
    EXPECT_GT(flood.sent(), 4 * kLinkInputBufferBytes);
    EXPECT_LE(most, kLinkInputBufferBytes);
}

}  // namespace
}  // namespace pavrix
