/*
 * Drives the schedule sending dialog through its own controls and judges it by what comes out: the
 * recorded messages, the labels and enabled states, and the frames that reach a panel. The fixture
 * writes real page and schedule files and points display 10 at a loopback panel, so a plain click
 * on Send succeeds; a test then spoils one condition. The display table and link settings are
 * globals, and the tests set them before opening a dialog, because the display list and the link
 * factory are made from them at that moment. The parameterized suite at the end sends over a TCP
 * and a pty link to a separately started panel program.
 */
#include "schedules/frm_send_sch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/link_factory.h"
#include "pages/message_file.h"
#include "platform/program_dir.h"
#include "schedules/schedule_file.h"
#include "schedules/schedule_transfer.h"
#include "tests/support/controls.h"
#include "tests/support/loopback_panel.h"
#include "tests/support/plain_page.h"
#include "tests/support/plain_schedule.h"
#include "tests/support/shared_state.h"
#include "tests/support/transfer_wait.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

using testing::Wire;

// What the operator saw while a message box was up.
struct SeenAtMessage {
    QString text;
    QString status;
    bool transferControlsEnabled = false;  // any of Send, Done, the list, Browse
    // Kept apart from the flag above because this field is expected to stay enabled during a
    // transfer, while the other four controls must not.
    bool numberEnabled = false;
    bool busyPointer = false;
};

// Forwards to the scripted prompts and notes the dialog's state at each
// message; raises an error at the message given, as the platform may inside a
// transfer.
class WatchingPrompts final : public Prompts {
public:
    // Takes over as the active prompts on construction. The object holds references to both
    // arguments, so declare it after the dialog, which makes it go first.
    WatchingPrompts(ScriptedPrompts& inner, const frmSendSch& dialog)
        : m_inner(inner), m_dialog(dialog) {
        SetActivePrompts(this);
    }
    // Hands control back to the inner prompts, not to whichever were active before, so the inner
    // ones must be those the test normally runs with.
    ~WatchingPrompts() override { SetActivePrompts(&m_inner); }

    PromptAnswer Message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override {
        // The states are joined with "or", so a false result proves that the four controls were
        // disabled together, while one left enabled is enough to make it true.
        const bool enabled = testing::Control<QPushButton>(m_dialog, "butSend")->isEnabled() ||
                             testing::Control<QPushButton>(m_dialog, "butDone")->isEnabled() ||
                             testing::Control<QComboBox>(m_dialog, "ComboSchID")->isEnabled() ||
                             testing::Control<QPushButton>(m_dialog, "butBrowse")->isEnabled();
        // The snapshot is taken before the message is passed on, so it shows the dialog as it
        // stands while the box is up, before anything that follows the answer.
        seen.push_back({text, testing::Control<QLabel>(m_dialog, "lblSendStatus")->text(), enabled,
                        testing::Control<QLineEdit>(m_dialog, "txtSchNo")->isEnabled(),
                        QApplication::overrideCursor() != nullptr});
        const PromptAnswer answer = m_inner.Message(text, title, icon, buttons);
        if (text == raiseAt) {
            throw std::runtime_error("the platform failed");
        }
        return answer;
    }
    std::optional<QString> ChooseFile(const FileDialogRequest& request) override {
        return m_inner.ChooseFile(request);
    }
    void Beep() override { m_inner.Beep(); }

    std::vector<SeenAtMessage> seen;
    QString raiseAt;

private:
    ScriptedPrompts& m_inner;
    const frmSendSch& m_dialog;
};

class FrmSendSchTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // panel that is not listening.
        ASSERT_TRUE(panel.listening());
        // The index is the display's ID number, which frames carry in hex: 10 appears as <ID0A>.
        // Rows and columns come first in the entry, here 1 x 96.
        DisplayTable[10] = {1, 96, 1, panel.address()};
        LinkSettings.SendMode = "TCPIP";
        LinkSettings.DelayPeriod = 0;
        // Page, schedule, display 10 and the default dimension of OpenDialog agree on 1 x 96.
        // Change them together, or the dimension check stops the sends that are meant to succeed.
        m_page = WritePage(QStringLiteral("page.msg"), 1, 96);
        m_schedule = WriteSchedule(QStringLiteral("week.sch"), 1, 96, {m_page});
    }

    // A page of rows x columns whose line L reads "L<L>", plain red.
    QString WritePage(const QString& name, std::int16_t rows, std::int16_t columns) {
        // EXPECT rather than ASSERT, because the fatal form returns without a value and so does
        // not compile in a function that returns one.
        EXPECT_EQ(testing::WritePlainPage(Path(name), rows, columns), FileError::None);
        return Path(name);
    }

    // Every day at every minute; entry k shows pages[k] for k + 5 seconds, Appear.
    QString WriteSchedule(const QString& name, std::int16_t rows, std::int16_t columns,
                          const QStringList& pages) {
        EXPECT_EQ(testing::WritePlainSchedule(Path(name), rows, columns, pages), FileError::None);
        return Path(name);
    }

    // The dialog as the schedule editor opens it, its 100 ms ticks 1 ms apart.
    std::unique_ptr<frmSendSch> OpenDialog(const QString& file, SignDimension dimension = {1, 96},
                                           int tickMs = 1) {
        auto dialog = std::make_unique<frmSendSch>(LinkFactory::FromSettings(tickMs));
        // The dimension is the caller's word and is not read from the file here, so a test can
        // hand in one that contradicts the schedule.
        dialog->Prepare({file, file, dimension});
        // show() returns at once, where exec() would block in its own event loop and leave the
        // test no chance to act on the dialog.
        dialog->show();
        return dialog;
    }

    // Points serial port 2 at a device.
    void SetSerialDevice(const QString& device) {
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Serial Devices]\r\nCOM2=" + device.toStdString() + "\r\n");
    }

    // The texts in the order shown. Tests compare the whole list, so an extra message fails them
    // just as a missing one does; a loop clears the prompts before each step to keep the steps
    // apart.
    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const RecordedMessage& message : m_prompts.messages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    // Waits for the transfer to end, so results can be checked on the next line. A test that must
    // act while the transfer runs clicks the button itself or sets a timer beforehand.
    static void ClickSend(frmSendSch& dialog) {
        testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
    }

    // `status`: what the status shows afterwards (a failure keeps its last one).
    void ExpectUsable(const frmSendSch& dialog, const QString& status = QString()) {
        // The casts give the list one element type; without them the loop could not deduce it from
        // pointers to three different widget classes.
        for (const QWidget* control :
             {static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butSend")),
              static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butDone")),
              static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butBrowse")),
              static_cast<const QWidget*>(testing::Control<QComboBox>(dialog, "ComboSchID")),
              static_cast<const QWidget*>(testing::Control<QLineEdit>(dialog, "txtSchNo"))}) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        // Qt keeps override cursors on a stack, so null here means that each busy pointer set
        // during the transfer was also taken off again.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Qt treats a null and an empty QString as equal, so the default argument asks for a
        // cleared status.
        EXPECT_EQ(testing::Control<QLabel>(dialog, "lblSendStatus")->text(), status);
        EXPECT_FALSE(dialog.transferRunning());
    }

    testing::LoopbackPanel panel;
    QString m_page;
    QString m_schedule;
};

TEST_F(FrmSendSchTest, OpensWithTheDisplaysAndScheduleA) {
    // Together with display 10 from the set-up this makes two entries. The list follows the ID
    // order and skips unused slots, so ID 3 comes first and is the one selected.
    DisplayTable[3] = {2, 1000, 0, "10.0.0.7:80"};
    // Built directly instead of through OpenDialog, so that Prepare has not run and the file name
    // must still be empty.
    auto dialog = std::make_unique<frmSendSch>(LinkFactory::FromSettings());
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmSendSch"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Send Schedule"));
    EXPECT_TRUE(dialog->isModal());
    ASSERT_EQ(testing::Control<QComboBox>(*dialog, "ComboSchID")->count(), 2);
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboSchID")->currentIndex(), 0);
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboSchID")->currentText(),
              QStringLiteral("ID003     2x1000     Mono-Color     10.0.0.7:80"));
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtSchNo")->text(), QStringLiteral("A"));
    const std::pair<const QWidget*, const char*> captions[] = {
        {testing::Control<QGroupBox>(*dialog, "frameFile"), "Schedule File"},
        {testing::Control<QLabel>(*dialog, "LabelRow"), "Row:"},
        {testing::Control<QLabel>(*dialog, "LabelCol"), "Col:"},
        {testing::Control<QPushButton>(*dialog, "butBrowse"), "Browse"},
        {testing::Control<QGroupBox>(*dialog, "FrameDestination"), "Destination"},
        {testing::Control<QLabel>(*dialog, "LabelDisplayID"), "ID Number"},
        {testing::Control<QGroupBox>(*dialog, "FrameSchNo"), "Schedule No"},
        {testing::Control<QLabel>(*dialog, "lblSchNo"), "Schedule No."},
        {testing::Control<QLabel>(*dialog, "Label2"), "(A - J)"},
        {testing::Control<QGroupBox>(*dialog, "FrameStatus"), "Send Status"},
        {testing::Control<QPushButton>(*dialog, "butSend"), "Send"},
        {testing::Control<QPushButton>(*dialog, "butDone"), "Done"},
    };
    for (const auto& [control, caption] : captions) {
        // Group boxes carry their caption in "title", labels and buttons in "text". Asking for the
        // property by name lets one loop serve the three classes.
        const QString shown = control->property("title").isValid()
                                  ? control->property("title").toString()
                                  : control->property("text").toString();
        EXPECT_EQ(shown, QLatin1String(caption)) << control->objectName().toStdString();
    }
    EXPECT_TRUE(testing::Control<QLabel>(*dialog, "lblSchFileName")->text().isEmpty());
    EXPECT_TRUE(testing::Control<QLabel>(*dialog, "lblSendStatus")->text().isEmpty());
}

// Enter after typing the letter clicks no default button (it was Browse).
TEST_F(FrmSendSchTest, EnterInTheScheduleNumberClicksNoButton) {
    const auto dialog = OpenDialog(m_schedule);
    testing::Control<QLineEdit>(*dialog, "txtSchNo")->setFocus();
    // Return and the keypad's Enter are different key codes in Qt, and a dialog lets either of
    // them press its default button, so both are tried.
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtSchNo"), Qt::Key_Return);
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtSchNo"), Qt::Key_Enter,
                    Qt::KeypadModifier);
    // The three checks cover the three buttons: Browse would have opened a file dialog, Send would
    // have brought up a message, and Done would have closed the window.
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_TRUE(dialog->isVisible());
}

// Each step removes the fault that stopped the previous one, so the checks
// show their order. The serial port does not exist: a check that came after
// opening it would say so instead.
TEST_F(FrmSendSchTest, TheChecksRunInOrderBeforeAnyLinkOpens) {
    LinkSettings.SendMode = "RS232";
    SetSerialDevice(Path(QStringLiteral("absent")));
    // Clears display 10 of the set-up too, so the list holds just the three displays below: index
    // 0 is 2x96, index 1 is 2x160 and index 2 is 1x1000.
    DisplayTable = {};
    DisplayTable[10] = {2, 96, 1, ""};
    DisplayTable[20] = {2, 160, 1, ""};
    DisplayTable[30] = {1, 1000, 0, ""};
    const QString narrow = WriteSchedule(QStringLiteral("narrow.sch"), 2, 96,
                                         {WritePage(QStringLiteral("narrow.msg"), 2, 96)});
    const QString wide = WriteSchedule(QStringLiteral("wide.sch"), 1, 1000,
                                       {WritePage(QStringLiteral("wide.msg"), 1, 1000)});
    // The editor of a new schedule passes a file that it has not written.
    auto dialog = OpenDialog(ProgramFilePath(QStringLiteral("NEW.SCH")), {2, 96});
    // The missing selection is already in place in the first step, yet the file is reported; that
    // shows the file check coming first. Prepare leaves the selection alone, so the second step
    // still meets it.
    testing::Control<QComboBox>(*dialog, "ComboSchID")->setCurrentIndex(-1);

    const struct {
        const char* text;
        // Runs after its own step has been checked and sets up the state for the next one, so the
        // steps cannot be reordered on their own.
        std::function<void()> nextFix;
    } steps[] = {
        {"File not found",
         [&] {
             dialog->Prepare({narrow, narrow, SignDimension{2, 96}});
         }},
        {"No ID Selected!",
         [&] { testing::Control<QComboBox>(*dialog, "ComboSchID")->setCurrentIndex(1); }},  // 2x160
        {"Dimension not matched!",
         [&] { testing::Control<QComboBox>(*dialog, "ComboSchID")->setCurrentIndex(0); }},
        {"Fail to initialize communication port!",
         [&] {
             dialog->Prepare({wide, wide, SignDimension{1, 1000}});
             testing::Control<QComboBox>(*dialog, "ComboSchID")->setCurrentIndex(2);
         }},
        // 1000 columns match a display of 1000.
        {"Fail to initialize communication port!", [] {}},
    };
    for (const auto& step : steps) {
        m_prompts.clear();
        ClickSend(*dialog);
        EXPECT_EQ(Texts(), std::vector<QString>{QString::fromLatin1(step.text)});
        ExpectUsable(*dialog);
        step.nextFix();
    }
    // The loopback panel would count a connection if a step had gone to TCP in spite of the send
    // mode.
    EXPECT_EQ(panel.connections(), 0);
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtSchNo")->text(), QStringLiteral("A"))
        << "inputs stay as they were";
}

TEST_F(FrmSendSchTest, AnEmptyDisplayListIsNoSelection) {
    DisplayTable = {};
    auto dialog = OpenDialog(m_schedule);
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboSchID")->count(), 0);
    ClickSend(*dialog);
    EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("No ID Selected!")});
    ExpectUsable(*dialog);
}

TEST_F(FrmSendSchTest, ALinkThatCannotOpenSaysWhich) {
    SetSerialDevice(Path(QStringLiteral("absent")));
    DisplayTable[10].Address = "127.0.0.1:1";
    // A second display without an address. It follows display 10 in the list, so entry 0 in the
    // cases has an address and entry 1 has none.
    DisplayTable[11] = {1, 96, 1, ""};
    const struct {
        const char* sendMode;
        int entry;
        const char* text;
    } cases[] = {
        {"RS232", 0, "Fail to initialize communication port!"},
        {"TCPIP", 0, "Cannot create TCP link!"},
        {"TCPIP", 1, "Cannot create TCP link!"},  // no address at all
    };
    for (const auto& c : cases) {
        m_prompts.clear();
        // Must come before OpenDialog, which makes the link factory from the settings; that is why
        // each case opens a new dialog.
        LinkSettings.SendMode = c.sendMode;
        auto dialog = OpenDialog(m_schedule);
        testing::Control<QComboBox>(*dialog, "ComboSchID")->setCurrentIndex(c.entry);
        ClickSend(*dialog);
        EXPECT_EQ(Texts(), std::vector<QString>{QString::fromLatin1(c.text)}) << c.entry;
        ExpectUsable(*dialog);
    }
}

TEST_F(FrmSendSchTest, WithoutASendModeNothingVisibleHappens) {
    LinkSettings.SendMode = "";
    auto dialog = OpenDialog(m_schedule);
    WatchingPrompts watching(m_prompts, *dialog);
    ClickSend(*dialog);
    EXPECT_TRUE(watching.seen.empty());
    EXPECT_EQ(panel.connections(), 0);
    ExpectUsable(*dialog);
}

TEST_F(FrmSendSchTest, AScheduleNumberOutsideAToJFailsWithTheTransmissionsMessageFirst) {
    auto dialog = OpenDialog(m_schedule);
    // K is the first letter past the range. The transfer reports the bad letter, then the general
    // failure follows as a second message.
    testing::Control<QLineEdit>(*dialog, "txtSchNo")->setText(QStringLiteral("K"));
    ClickSend(*dialog);
    EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("Please enter A-J"),
                                             QStringLiteral("Transmission failure!")}));
    // Frames are checked and not connections, so the test leaves open whether the link was opened
    // before the letter was refused.
    EXPECT_TRUE(panel.frames().empty());
    ExpectUsable(*dialog);
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtSchNo")->text(), QStringLiteral("K"));
}

TEST_F(FrmSendSchTest, TheControlsStayDisabledUntilTheResultIsClosed) {
    auto dialog = OpenDialog(m_schedule);
    WatchingPrompts watching(m_prompts, *dialog);
    ClickSend(*dialog);
    ASSERT_EQ(watching.seen.size(), 1u);
    EXPECT_EQ(watching.seen[0].text,
              QStringLiteral("Schedules file is sent successfully through network"));
    EXPECT_EQ(watching.seen[0].status, QStringLiteral("<--- Ack"));
    // The result box is still up at this point: the controls come back, the pointer is restored
    // and the status is cleared after it closes, which ExpectUsable then confirms.
    EXPECT_FALSE(watching.seen[0].transferControlsEnabled);
    EXPECT_TRUE(watching.seen[0].numberEnabled) << "the schedule number stays editable";
    EXPECT_TRUE(watching.seen[0].busyPointer);
    ExpectUsable(*dialog);
    // The page line goes first, then the schedule that refers to it: in 00105A, 001 is the page
    // number from <P001> and 05 the seconds that WriteSchedule gives entry 0.
    EXPECT_EQ(panel.frames(), (std::vector<std::string>{"<ID0A><L01><P001><SA><CB>L1 \r\n",
                                                        "<ID0A><TA>*****00105A\r\n"}));
}

// An error that the platform raises inside the transfer (here: from a
// receiver of its status) is taken for one of the link that the send mode
// names, which is closed. The window tells it once the transfer has ended.
TEST_F(FrmSendSchTest, APlatformErrorDuringSendIsReportedForTheLinkAndClosesIt) {
    testing::WiredPanel serial(Wire::Pty);
    ASSERT_TRUE(serial.ok()) << serial.Problem();
    SetSerialDevice(serial.SerialDevice());
    const struct {
        const char* sendMode;
        const char* text;
    } cases[] = {
        {"RS232", "Comm port setting error"},
        {"TCPIP", "IP address invaild or null"},
    };
    for (const auto& c : cases) {
        LinkSettings.SendMode = c.sendMode;
        // Reads the entry from a real dialog, so the transfer gets the text in the form the list
        // shows. The temporary dialog lives until the end of this statement, long enough for the
        // copy to be made.
        const std::string entry = testing::Control<QComboBox>(*OpenDialog(m_schedule), "ComboSchID")
                                      ->currentText()
                                      .toStdString();
        ScheduleTransfer transfer(LinkFactory::FromSettings(1).Make(), m_schedule, entry, "A",
                                  ScheduleDimension{1, 96});
        // Connected before start(), so that the first status change raises the error. The transfer
        // is driven without the dialog here, and its messages are read from the object itself.
        QObject::connect(&transfer, &Transfer::statusChanged, &transfer,
                         [] { throw std::runtime_error("the platform failed"); });
        transfer.start();
        // Keeps the event loop running while it waits; the transfer needs that to make progress,
        // and the limit of 5 seconds stops a hang.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !transfer.running(); }, 5000)) << c.sendMode;
        ASSERT_EQ(transfer.messages().size(), 1u) << c.sendMode;
        EXPECT_EQ(transfer.messages()[0].text, QLatin1String(c.text));
        EXPECT_EQ(transfer.result(), TransferResult::Failed);
    }
    // Of the two cases just the TCPIP one is aimed at this panel, so a second connection would
    // mean that the link was opened again after the error.
    EXPECT_LE(panel.connections(), 1);
}

TEST_F(FrmSendSchTest, NoSecondSendAndNoClosingWhileATransferRuns) {
    panel.Silence();
    auto dialog = OpenDialog(m_schedule);
    bool triedDuringTransfer = false;
    QTimer poke;
    poke.setInterval(1);
    // Fires from the event loop that runs while ClickSend waits, which is how the test gets to act
    // in the middle of a transfer.
    QObject::connect(&poke, &QTimer::timeout, [&] {
        // A status text is the sign that the transfer is under way. The flag limits the attempt to
        // one round and later proves that it took place.
        if (!triedDuringTransfer &&
            !testing::Control<QLabel>(*dialog, "lblSendStatus")->text().isEmpty()) {
            triedDuringTransfer = true;
            // Emits the signals directly, because the buttons are disabled and would swallow a
            // mouse click. This reaches the handlers, which must refuse on their own.
            emit testing::Control<QPushButton>(*dialog, "butSend")->clicked();
            emit testing::Control<QPushButton>(*dialog, "butDone")->clicked();
            emit testing::Control<QPushButton>(*dialog, "butBrowse")->clicked();
            dialog->close();
        }
    });
    poke.start();
    ClickSend(*dialog);
    poke.stop();
    EXPECT_TRUE(triedDuringTransfer);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
    EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("Error in sending ") + m_page + "!",
                                             QStringLiteral("Transmission failure!")}));
    // One connection shows that the second Send started nothing. The five frames are the tries for
    // the page's single line, which the silent panel leaves unanswered until the transfer gives
    // up.
    EXPECT_EQ(panel.connections(), 1);
    EXPECT_EQ(panel.frames().size(), 5u);
    ExpectUsable(*dialog, QStringLiteral(" Sending Line 1"));

    // The same button that was refused during the transfer closes the dialog now that it has
    // ended.
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butDone"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

// Cancel and Escape stop a transfer to a silent panel while its first frame
// waits for an answer: nothing more is sent or told, the link is closed, the
// status says so and the dialog is usable again.
TEST_F(FrmSendSchTest, CancelAndEscapeStopATransferToASilentPanel) {
    panel.Silence();
    const std::function<void(frmSendSch&)> stops[] = {
        [](frmSendSch& dialog) {
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butCancel"), Qt::LeftButton);
        },
        [](frmSendSch& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
    };
    // The panel outlives both rounds and its frame list keeps growing, so each round measures
    // against the count left by the one before.
    std::size_t framesBefore = 0;
    for (const auto& stop : stops) {
        // With ticks of 1 ms the unanswered frame could be sent again before the stop arrives, and
        // the count of exactly one new frame would not hold.
        auto dialog =
            OpenDialog(m_schedule, {1, 96}, 100);  // the real ticks: each wait lasts seconds
        m_prompts.clear();
        // Not ClickSend, which would wait for the end of the transfer that this test has to
        // interrupt.
        QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butSend"), Qt::LeftButton);
        ASSERT_TRUE(dialog->transferRunning());
        EXPECT_TRUE(testing::Control<QPushButton>(*dialog, "butCancel")->isVisible());
        EXPECT_TRUE(testing::Control<QPushButton>(*dialog, "butCancel")->isEnabled());
        // Waits until the frame has reached the panel, so the stop falls into the wait for an
        // answer and not into the opening of the link.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.frames().size() > framesBefore; }, 5000));
        stop(*dialog);
        // The limit of one second is shorter than the wait for an answer, so passing shows that
        // the stop cuts the wait short.
        EXPECT_TRUE(testing::WaitForTransferEnd(*dialog, 1000));
        EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblSendStatus")->text(),
                  QStringLiteral("Transfer cancelled!"));
        EXPECT_TRUE(m_prompts.messages().empty());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(testing::Control<QPushButton>(*dialog, "butCancel")->isVisible());
        EXPECT_FALSE(dialog->transferRunning());
        EXPECT_TRUE(testing::Control<QPushButton>(*dialog, "butSend")->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Gives a frame sent after the stop time to arrive; without the pause the count below
        // could be taken too early.
        QTest::qWait(50);
        EXPECT_EQ(panel.frames().size(), framesBefore + 1) << "a frame after the cancel";
        framesBefore = panel.frames().size();
    }
}

TEST_F(FrmSendSchTest, BrowseChecksTheChosenFileAndACancelKeepsTheLastName) {
    const QString wide = WriteSchedule(QStringLiteral("wide.sch"), 2, 1000,
                                       {WritePage(QStringLiteral("wide.msg"), 2, 1000)});
    // Matches the 2 x 1000 schedule that is browsed for later, so that the send at the end passes
    // the dimension check.
    DisplayTable[10] = {2, 1000, 1, panel.address()};
    auto dialog = OpenDialog(m_schedule);
    // The steps build on each other. A cancel reports a missing file as long as none has been
    // taken; after the wide one is accepted, a cancel is silent and keeps it. Sizes read from a
    // browsed file show a leading space, those from the editor do not, so the expected text also
    // tells which source filled the labels.
    const struct {
        QString chosen;  // empty: the dialog is cancelled
        const char* message;
        QString fileName, rows, columns;
    } steps[] = {
        // What the editor handed in stays until a file is taken.
        {QString(), "File not found", m_schedule, "1", "96"},
        {Path(QStringLiteral("missing.sch")), "File not found", m_schedule, "1", "96"},
        {m_page, "Error in opening file!", m_schedule, "1", "96"},
        {wide, nullptr, wide, " 2", " 1000"},
        {QString(), nullptr, wide, " 2", " 1000"},
    };
    for (const auto& step : steps) {
        m_prompts.clear();
        m_prompts.ChooseNext(step.chosen);
        QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
        const std::vector<QString> expected =
            step.message ? std::vector<QString>{QString::fromLatin1(step.message)}
                         : std::vector<QString>{};
        EXPECT_EQ(Texts(), expected) << step.chosen.toStdString();
        EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblSchFileName")->text(), step.fileName);
        EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblRow")->text(), step.rows);
        EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblCol")->text(), step.columns);
    }
    // The dialog opens on the name it was last given.
    const FileDialogRequest& request = m_prompts.fileDialogs().back();
    EXPECT_EQ(request.title, QStringLiteral("Browse"));
    EXPECT_EQ(request.directory, ProgramDir());
    EXPECT_EQ(request.fileName, wide);
    EXPECT_EQ(request.filter, QStringLiteral("Schedule File|*.sch|All|*.*"));

    // The browsed file is the one sent.
    m_prompts.clear();
    ClickSend(*dialog);
    EXPECT_EQ(Texts(), std::vector<QString>{
                           QStringLiteral("Schedules file is sent successfully through network")});
    // The wide page has two rows, hence two line frames plus one for the schedule. The one-row
    // schedule handed in at the start would have given two.
    EXPECT_EQ(panel.frames().size(), 3u);
}

TEST_F(FrmSendSchTest, MessagesAndCaptionsComeFromTheLanguageFile) {
    WriteFile(QStringLiteral("langSetting.INI"),
              "[Message]\r\nmsgNotFound=Datei fehlt\r\nmsgErrOpen=Fehler beim Öffnen\r\n"
              "msgDim=Falsche Größe\r\n[frmSendSch]\r\nfrmSendSch.Caption=Zeitplan senden\r\n");
    // Switched on after the language file is written and before the dialog opens, because the
    // window title is checked right after opening.
    LanguageOn = true;
    auto dialog = OpenDialog(QString());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zeitplan senden"));
    ClickSend(*dialog);
    // The file itself is 1 x 96 like the display, so the mismatch comes from the 80 columns handed
    // in: the check goes by the dimension from Prepare.
    dialog->Prepare({m_schedule, m_schedule, SignDimension{1, 80}});
    ClickSend(*dialog);
    m_prompts.ChooseNext(m_page);
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
    // The exclamation mark of the last text is not in the language file; it is added to the
    // translated words. The other two appear just as written there.
    EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("Datei fehlt"),
                                             QString::fromUtf8("Falsche Größe"),
                                             QString::fromUtf8("Fehler beim Öffnen!")}));
}

// The virtual panel program over loopback TCP and over a pty pair.
class FrmSendSchWireTest : public FrmSendSchTest, public ::testing::WithParamInterface<Wire> {};

TEST_P(FrmSendSchWireTest, TheScheduleAndItsPagesReachThePanel) {
    testing::WiredPanel wired(GetParam());
    ASSERT_TRUE(wired.ok()) << wired.Problem();
    // The program must answer to ID 10, the index of the table entry below, as the frames are
    // addressed to <ID0A>.
    ASSERT_TRUE(wired.Start({"--id", "10"})) << wired.Problem();
    const bool tcp = GetParam() == Wire::Tcp;
    LinkSettings.SendMode = tcp ? "TCPIP" : "RS232";
    DisplayTable[10].Address = wired.Address();
    if (!tcp) {
        SetSerialDevice(wired.SerialDevice());
    }
    const QString other = WritePage(QStringLiteral("other.msg"), 1, 96);
    // The first page is listed twice on purpose, to show that a repeated file is sent once and
    // referred to twice.
    const QString week = WriteSchedule(QStringLiteral("three.sch"), 1, 96, {m_page, other, m_page});
    auto dialog = OpenDialog(week, {1, 96}, testing::kWireTickMs);
    // A small letter is accepted and reaches the panel as a capital, in <TB>.
    testing::Control<QLineEdit>(*dialog, "txtSchNo")->setText(QStringLiteral("b"));
    ClickSend(*dialog);
    EXPECT_EQ(Texts(),
              std::vector<QString>{tcp ? QStringLiteral("Schedules file is sent successfully "
                                                        "through network")
                                       : QStringLiteral("Transmission finished!")});
    ExpectUsable(*dialog);
    // The third entry shows the first file's page again.
    EXPECT_EQ(wired.ReceivedOnce(3), (QStringList{"<ID0A><L01><P013><SA><CB>L1 \\r\\n",
                                                  "<ID0A><L01><P014><SA><CB>L1 \\r\\n",
                                                  "<ID0A><TB>*****01305A,01406A,01307A\\r\\n"}));
}

// Runs the wire test once per link, so a case added to the suite has to hold for TCP and for the
// pty alike.
INSTANTIATE_TEST_SUITE_P(Links, FrmSendSchWireTest, ::testing::Values(Wire::Tcp, Wire::Pty),
                         testing::WireParamName());

}  // namespace
}  // namespace pavrix
