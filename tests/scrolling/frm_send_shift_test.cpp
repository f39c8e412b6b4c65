/*
 * Drives the dialog that sends a scrolling message to one row of a display, first against a serial
 * device that does not exist, then against a virtual panel on a pty pair. The fixtures fill the
 * shared display table, the link settings and the program directory before a dialog opens, because
 * the dialog takes its displays and its port from them. Scripted prompts stand in for message
 * boxes and file dialogs, so a typical test clicks a button, lets the transfer end and compares
 * the recorded texts. WatchingPrompts sits between the dialog and the script to catch state that
 * holds only while a message is up.
 */
#include "scrolling/frm_send_shift.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/link_factory.h"
#include "platform/file_errors.h"
#include "platform/program_dir.h"
#include "tests/support/controls.h"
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
    bool controlsEnabled = false;  // any of Send, Done, Browse, the list, the line
    bool busyPointer = false;
};

// Forwards to the scripted prompts and notes the dialog's state at each message.
class WatchingPrompts final : public Prompts {
public:
    // Takes the place of the scripted prompts for as long as it lives. It keeps references to both
    // arguments, so it has to be declared after the dialog and destroyed before it, as the tests
    // here do.
    WatchingPrompts(ScriptedPrompts& inner, const frmSendShift& dialog)
        : m_inner(inner), m_dialog(dialog) {
        SetActivePrompts(this);
    }
    // Hands the prompts back to the scripted ones, so that clicks after this object's scope are
    // still answered and recorded there.
    ~WatchingPrompts() override { SetActivePrompts(&m_inner); }

    // Takes the snapshot before forwarding, while the dialog is still inside the call that shows
    // the message. Once this returns, the dialog goes on and may enable its controls again.
    PromptAnswer Message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override {
        // One enabled control is enough to make this true. A test that expects false therefore
        // proves that all five are disabled, while a test that expects true proves only that at
        // least one is enabled.
        const bool enabled = testing::Control<QPushButton>(m_dialog, "butSend")->isEnabled() ||
                             testing::Control<QPushButton>(m_dialog, "butDone")->isEnabled() ||
                             testing::Control<QPushButton>(m_dialog, "butBrowse")->isEnabled() ||
                             testing::Control<QComboBox>(m_dialog, "ComboID")->isEnabled() ||
                             testing::Control<QLineEdit>(m_dialog, "txtLine")->isEnabled();
        // QApplication::overrideCursor() is null unless a cursor has been pushed, so a non-null
        // result means that the busy pointer is on.
        seen.push_back({text, testing::Control<QLabel>(m_dialog, "lblSendStatus")->text(), enabled,
                        QApplication::overrideCursor() != nullptr});
        return m_inner.Message(text, title, icon, buttons);
    }
    // File dialogs and beeps pass through unchanged, so their records and scripted answers stay
    // with the inner prompts and the tests go on reading them there.
    std::optional<QString> ChooseFile(const FileDialogRequest& request) override {
        return m_inner.ChooseFile(request);
    }
    void Beep() override { m_inner.Beep(); }

    // Grows by one entry for each message. A test that clicks more than once either clears it
    // between clicks or expects the total.
    std::vector<SeenAtMessage> seen;

private:
    ScriptedPrompts& m_inner;
    const frmSendShift& m_dialog;
};

// The check-order test compares this pointer itself, not the characters, so its table has to use
// this constant and not a second literal with the same text.
constexpr const char* kPortFailure = "Fail to initialize communication port!";

class FrmSendShiftTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // Two rows of 96 columns under ID 10. This is the only display unless a test adds another,
        // so it is entry 0 of the list, and row 3 is the first one too many.
        DisplayTable[10] = {2, 96, 1, "10.0.0.7:80"};
        LinkSettings.DelayPeriod = 0;
        // Serial port 2 names no device: a Send that gets past its checks says so.
        SetSerialDevice(Path(QStringLiteral("absent")));
        // The content behind the header line is what later appears in the frames, as in
        // "<ID0A><L1><SA><CA>HELLO".
        m_file = WriteScroll(QStringLiteral("hello.srl"), "<SA><CA>HELLO");
    }

    // Puts the header line before the content and a line end after it, then returns the full path,
    // which is the form that Prepare and the scripted file dialog take.
    QString WriteScroll(const QString& name, const std::string& content) {
        WriteFile(name, "*** Pavrix Shift Message File ***\r\n" + content + "\r\n");
        return Path(name);
    }

    // Writes the ini file that maps COM2 to a device path. The wire fixture calls it a second time
    // to put the pty in the place of the absent device, so it has to run before the Send that
    // should use the new path.
    void SetSerialDevice(const QString& device) {
        WriteFile(QStringLiteral("pavrix.ini"),
                  "[Serial Devices]\r\nCOM2=" + device.toStdString() + "\r\n");
    }

    // The dialog as the scrolling editor opens it, its 100 ms ticks 1 ms apart.
    std::unique_ptr<frmSendShift> OpenDialog(const QString& file, int tickMs = 1) {
        auto dialog = std::make_unique<frmSendShift>(LinkFactory::FromSettings(tickMs));
        // The same name serves as the file to send and as the name on the label. Tests call
        // Prepare again later to exchange the file under a dialog that is already open.
        dialog->Prepare({file, file, std::nullopt});
        dialog->show();
        return dialog;
    }

    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const RecordedMessage& message : m_prompts.messages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    // The one message that a click on Send showed.
    std::vector<QString> SendShows(frmSendShift& dialog) {
        m_prompts.clear();
        testing::ClickAndWait(dialog, testing::Control<QPushButton>(dialog, "butSend"));
        return Texts();
    }

    // `status`: what the status shows afterwards (a failure keeps its last one).
    static void ExpectUsable(const frmSendShift& dialog, const QString& status = QString()) {
        // The casts give the list one element type. Without them the three widget classes would
        // leave the loop nothing to deduce.
        for (const QWidget* control :
             {static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butSend")),
              static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butDone")),
              static_cast<const QWidget*>(testing::Control<QPushButton>(dialog, "butBrowse")),
              static_cast<const QWidget*>(testing::Control<QComboBox>(dialog, "ComboID")),
              static_cast<const QWidget*>(testing::Control<QLineEdit>(dialog, "txtLine"))}) {
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(testing::Control<QLabel>(dialog, "lblSendStatus")->text(), status);
        EXPECT_FALSE(dialog.transferRunning());
    }

    QString m_file;
};

TEST_F(FrmSendShiftTest, OpensWithTheDisplaysWithoutAddressesAndLineOne) {
    // ID 3 is added to the fixture's ID 10 and has to come first in the list. Its stored address
    // must not show in the entry, and its third value of 0 gives Mono-Color where the fixture's 1
    // gives Tri-Color.
    DisplayTable[3] = {12, 1000, 0, "10.0.0.9:80"};
    // Built without Prepare, unlike in OpenDialog, so the file label can be checked in its empty
    // starting state.
    auto dialog = std::make_unique<frmSendShift>(LinkFactory::FromSettings());
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmSendShift"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Send Scrolling Message"));
    EXPECT_TRUE(dialog->isModal());
    ASSERT_EQ(testing::Control<QComboBox>(*dialog, "ComboID")->count(), 2);
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboID")->currentIndex(), 0);
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboID")->itemText(0),
              QStringLiteral("ID003     12x1000     Mono-Color"));
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboID")->itemText(1),
              QStringLiteral("ID010     2x96     Tri-Color"));
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtLine")->text(), QStringLiteral("1"));
    const std::pair<const QWidget*, const char*> captions[] = {
        {testing::Control<QGroupBox>(*dialog, "Source"), "Scrolling Message File"},
        {testing::Control<QPushButton>(*dialog, "butBrowse"), "Browse"},
        {testing::Control<QGroupBox>(*dialog, "Frame3D1"), "Destination"},
        {testing::Control<QLabel>(*dialog, "Label1"), "ID Number"},
        {testing::Control<QLabel>(*dialog, "Label2"), " Line :"},
        {testing::Control<QGroupBox>(*dialog, "Frame3D2"), "Send Status"},
        {testing::Control<QPushButton>(*dialog, "butSend"), "Send"},
        {testing::Control<QPushButton>(*dialog, "butDone"), "Done"},
    };
    // A group box keeps its caption in the property "title", while labels and buttons have "text".
    // Asking for "title" first lets one loop read all three kinds.
    for (const auto& [control, caption] : captions) {
        const QString shown = control->property("title").isValid()
                                  ? control->property("title").toString()
                                  : control->property("text").toString();
        EXPECT_EQ(shown, QLatin1String(caption)) << control->objectName().toStdString();
    }
    EXPECT_TRUE(testing::Control<QLabel>(*dialog, "lblFileName")->text().isEmpty());
    EXPECT_TRUE(testing::Control<QLabel>(*dialog, "lblSendStatus")->text().isEmpty());
}

TEST_F(FrmSendShiftTest, EnterInTheLineFieldClicksNoButton) {
    const auto dialog = OpenDialog(m_file);
    testing::Control<QLineEdit>(*dialog, "txtLine")->setFocus();
    // Qt has two codes for this key, Key_Return for the main one and Key_Enter for the keypad, and
    // a QDialog would pass either on to a default button. Both are tried here.
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtLine"), Qt::Key_Return);
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtLine"), Qt::Key_Enter,
                    Qt::KeypadModifier);
    // Each expectation rules out one button: no file dialog means Browse was not clicked, no
    // message means Send was not, and a visible window means Done was not.
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_TRUE(dialog->isVisible());
}

// Each step removes the fault that stopped the one before, so the checks show
// their order; the port that does not exist comes last. The checks run with
// the controls enabled: only the transfer disables them.
TEST_F(FrmSendShiftTest, TheChecksRunInOrderBeforeThePortOpens) {
    LinkSettings.SendMode = "TCPIP";  // scrolling goes by serial all the same
    // The editor of a new message passes a name that it has not written.
    auto dialog = OpenDialog(ProgramFilePath(QStringLiteral("NEW.SRL")));
    // Sets up all the faults at once: a file that does not exist, no selected display and an empty
    // line field. Only the first one checked can be reported, which is what makes the order
    // visible.
    testing::Control<QComboBox>(*dialog, "ComboID")->setCurrentIndex(-1);
    testing::Control<QLineEdit>(*dialog, "txtLine")->clear();
    WatchingPrompts watching(m_prompts, *dialog);

    // The text is what the click at this step has to show, and nextFix then removes its cause. An
    // empty line gives "Invalid Line No.!", while 3 is a number but exceeds the two rows and gives
    // "Line No. Not Valid!". With 2 all checks pass and the absent port is reached.
    const struct {
        const char* text;
        std::function<void()> nextFix;
    } steps[] = {
        {"File not found!",
         [&] {
             dialog->Prepare({m_file, m_file, std::nullopt});
         }},
        {"Invalid ID Selection!",
         [&] { testing::Control<QComboBox>(*dialog, "ComboID")->setCurrentIndex(0); }},
        {"Invalid Line No.!",
         [&] { testing::Control<QLineEdit>(*dialog, "txtLine")->setText(QStringLiteral("3")); }},
        {"Line No. Not Valid!",
         [&] { testing::Control<QLineEdit>(*dialog, "txtLine")->setText(QStringLiteral("2")); }},
        {kPortFailure, [] {}},
    };
    for (const auto& step : steps) {
        watching.seen.clear();
        testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
        ASSERT_EQ(watching.seen.size(), 1u) << step.text;
        EXPECT_EQ(watching.seen[0].text, QLatin1String(step.text));
        // Compares pointers, which works because the last entry stores kPortFailure itself. Only
        // that step has entered the transfer, so only there must the controls be off and the
        // pointer busy.
        const bool transfer = step.text == kPortFailure;
        EXPECT_EQ(watching.seen[0].controlsEnabled, !transfer) << step.text;
        EXPECT_EQ(watching.seen[0].busyPointer, transfer) << step.text;
        // Holds for the port failure too: the status stays empty until the port is open and the
        // row is on its way.
        EXPECT_TRUE(watching.seen[0].status.isEmpty());
        ExpectUsable(*dialog);
        step.nextFix();
    }
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtLine")->text(), QStringLiteral("2"))
        << "inputs stay as they were";
    EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblFileName")->text(), m_file);
}

TEST_F(FrmSendShiftTest, WithoutDisplaysTheFileIsTestedBeforeTheSelection) {
    DisplayTable = {};
    auto dialog = OpenDialog(QString());
    EXPECT_EQ(testing::Control<QComboBox>(*dialog, "ComboID")->count(), 0);
    // With no display there is no selection either, so two checks would fail here. The file
    // message shows which of them comes first.
    EXPECT_EQ(SendShows(*dialog), std::vector<QString>{QStringLiteral("File not found!")});
    dialog->Prepare({m_file, m_file, std::nullopt});
    EXPECT_EQ(SendShows(*dialog), std::vector<QString>{QStringLiteral("Invalid ID Selection!")});
    ExpectUsable(*dialog);
}

// An accepted row gets as far as the port: a whole number from 0 (row 0
// included) up to the display's rows. A negative row, a fraction or text that
// is not a number names no row; beyond 16 bits is refused too, which a clamped
// number would hide from a display of 32767 rows.
TEST_F(FrmSendShiftTest, TheRowIsAWholeNumberFromZeroToTheDisplaysRows) {
    // A second display with the largest row count that 16 signed bits can hold. The list goes by
    // ID, so ID 10 is entry 0 and this one is entry 1, which are the numbers the cases use.
    DisplayTable[20] = {32767, 96, 1, ""};
    const QString notValid = QStringLiteral("Line No. Not Valid!");
    const struct {
        int entry;  // 0: two rows, 1: 32767 rows
        const char* line;
        bool accepted;
    } cases[] = {
        {0, "1", true},      {0, "2", true},        {0, "3", false},        {0, "0", true},
        {0, " 2 ", true},    {0, "abc", false},     {0, "-5", false},       {0, "-1", false},
        {0, " 2abc", false}, {0, "2.5", false},     {0, "1.0", false},      {0, " ", false},
        {0, "32768", false}, {0, "-32768", false},  {0, "99999999", false}, {1, "32767", true},
        {1, "32768", false}, {1, "32767.4", false}, {1, "-32768.5", false},
    };
    auto dialog = OpenDialog(m_file);
    for (const auto& c : cases) {
        testing::Control<QComboBox>(*dialog, "ComboID")->setCurrentIndex(c.entry);
        testing::Control<QLineEdit>(*dialog, "txtLine")->setText(QLatin1String(c.line));
        // Reaching the port failure is the sign of an accepted row, since that message can come
        // only after the line check has passed.
        EXPECT_EQ(SendShows(*dialog),
                  std::vector<QString>{c.accepted ? QLatin1String(kPortFailure) : notValid})
            << c.line << " for entry " << c.entry;
        ExpectUsable(*dialog);
    }
}

TEST_F(FrmSendShiftTest, BrowseChecksTheChosenFileAndACancelKeepsTheLastName) {
    WriteFile(QStringLiteral("page.msg"),
              "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 96\r\n<L01>A\r\n<L02>B\r\n");
    const QString other = WriteScroll(QStringLiteral("other.srl"), "<SA><CB>OTHER");
    auto dialog = OpenDialog(m_file);
    // The label changes only when the chosen file passes the check. The first cancel finds no
    // earlier choice to fall back on and reports a missing file, whereas the last one falls back
    // on other.srl, which is checked again without a message.
    const struct {
        QString chosen;  // empty: the dialog is cancelled
        const char* message;
        QString fileName;
    } steps[] = {
        {QString(), "File not found!", m_file},
        {Path(QStringLiteral("missing.srl")), "File not found!", m_file},
        {Path(QStringLiteral("page.msg")), "Error in opening file!", m_file},
        {other, nullptr, other},
        {QString(), nullptr, other},  // the last name, checked again
    };
    for (const auto& step : steps) {
        m_prompts.clear();
        m_prompts.ChooseNext(step.chosen);
        QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
        const std::vector<QString> expected =
            step.message ? std::vector<QString>{QString::fromLatin1(step.message)}
                         : std::vector<QString>{};
        EXPECT_EQ(Texts(), expected) << step.chosen.toStdString();
        EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblFileName")->text(), step.fileName);
    }
    // The request of the last step, made after other.srl had been accepted, so its name is what
    // the dialog proposes.
    const FileDialogRequest& request = m_prompts.fileDialogs().back();
    EXPECT_EQ(request.title, QStringLiteral("Browse"));
    EXPECT_EQ(request.directory, ProgramDir());
    EXPECT_EQ(request.fileName, other);
    EXPECT_EQ(request.filter, QStringLiteral("Scrolling Message File|*.srl|All|*.*"));
    EXPECT_EQ(request.filterIndex, 1);
}

// A file that exists but that the system refuses to read: Browse and Send
// both end with the message of the error, Send before it looks at the display.
TEST_F(FrmSendShiftTest, AFileTheSystemCannotReadEndsBrowseAndSendWithItsMessage) {
    const QString unreadable = Path(QStringLiteral("speed.srl"));
    // The kernel answers a read of the loopback's link speed with EINVAL.
    ASSERT_TRUE(QFile::link(QStringLiteral("/sys/class/net/lo/speed"), unreadable));
    FileError error = FileError::None;
    // The test needs a file that exists and yet fails on reading with exactly this error. Where
    // the read succeeds or fails in another way there is nothing to check, so the test is skipped.
    if (ReadWholeFile(unreadable, &error) || error != FileError::PathNotValid) {
        GTEST_SKIP() << "this system reads /sys/class/net/lo/speed without an error";
    }
    auto dialog = OpenDialog(m_file);
    m_prompts.ChooseNext(unreadable);
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
    EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("Path Not Valid!")});
    EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblFileName")->text(), m_file);

    dialog->Prepare({unreadable, unreadable, std::nullopt});
    // Without a selection a later check would fail as well. Getting the path message again proves
    // that the file is read before the display is looked at.
    testing::Control<QComboBox>(*dialog, "ComboID")->setCurrentIndex(-1);
    EXPECT_EQ(SendShows(*dialog), std::vector<QString>{QStringLiteral("Path Not Valid!")});
    ExpectUsable(*dialog);
}

TEST_F(FrmSendShiftTest, MessagesComeFromTheLanguageFileWithTheirExclamationAfter) {
    // The literal is split after the two UTF-8 bytes of the umlaut because the next letters are
    // "ff". A hexadecimal escape takes in all the hex digits that follow, so they would become
    // part of it.
    WriteFile(QStringLiteral("langSetting.INI"),
              "[Message]\r\nmsgNotFound=Datei fehlt\r\nmsgErrOpen=Fehler beim \xC3\xB6"
              "ffnen\r\n"
              "msgErrComm=Schnittstelle fehlt\r\n");
    LanguageOn = true;
    auto dialog = OpenDialog(QString());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Send Scrolling Message")) << "not localised";
    EXPECT_EQ(SendShows(*dialog), std::vector<QString>{QStringLiteral("Datei fehlt!")});
    dialog->Prepare({m_file, m_file, std::nullopt});
    // The communication message is shown just as translated, without an exclamation mark added,
    // unlike the other two in this test.
    EXPECT_EQ(SendShows(*dialog), std::vector<QString>{QStringLiteral("Schnittstelle fehlt")});
    m_prompts.clear();
    // The ini file exists but does not begin with the scrolling header, so Browse reports an
    // opening error and not a missing file.
    m_prompts.ChooseNext(ProgramFilePath(QStringLiteral("pavrix.ini")));
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butBrowse"), Qt::LeftButton);
    EXPECT_EQ(Texts(), std::vector<QString>{QString::fromUtf8("Fehler beim \xC3\xB6"
                                                              "ffnen!")});
}

// The virtual panel program at the other end of a pty pair.
class FrmSendShiftWireTest : public FrmSendShiftTest {
protected:
    // The base class has already pointed COM2 at a device that does not exist, so the pty has to
    // be set after it. A panel that could not be wired stops the test here, before its body runs.
    void SetUp() override {
        FrmSendShiftTest::SetUp();
        ASSERT_TRUE(m_wired.ok()) << m_wired.Problem();
        SetSerialDevice(m_wired.SerialDevice());
    }

    std::unique_ptr<frmSendShift> OpenWiredDialog() {
        return OpenDialog(m_file, testing::kWireTickMs);
    }

    testing::WiredPanel m_wired{Wire::Pty};
};

// Whatever the send mode, the row goes by serial; the status tells of the
// transfer only while it runs, and the controls wait for the result.
TEST_F(FrmSendShiftWireTest, TheMessageReachesTheRowOverTheSerialLine) {
    ASSERT_TRUE(m_wired.Start({"--id", "10"})) << m_wired.Problem();
    LinkSettings.SendMode = "TCPIP";
    auto dialog = OpenWiredDialog();
    WatchingPrompts watching(m_prompts, *dialog);
    EXPECT_TRUE(testing::Control<QLabel>(*dialog, "lblSendStatus")->text().isEmpty());
    // Row 0 is valid and is sent as <L0>. The blanks around 1 are dropped before the frame is
    // built.
    for (const char* line : {"0", "2", " 1 "}) {
        testing::Control<QLineEdit>(*dialog, "txtLine")->setText(QLatin1String(line));
        testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
        ExpectUsable(*dialog);
    }
    ASSERT_EQ(watching.seen.size(), 3u);
    for (const SeenAtMessage& seen : watching.seen) {
        EXPECT_EQ(seen.text, QStringLiteral("Transmission finished!"));
        EXPECT_EQ(seen.status, QStringLiteral("<--- Ack"));
        EXPECT_FALSE(seen.controlsEnabled);
        EXPECT_TRUE(seen.busyPointer);
    }
    // The frames come in the order of the sends. ID 10 is written as hexadecimal 0A, and the
    // doubled backslashes match the panel's output, which spells out the line end as visible
    // characters.
    EXPECT_EQ(m_wired.ReceivedOnce(3),
              (QStringList{"<ID0A><L0><SA><CA>HELLO\\r\\n", "<ID0A><L2><SA><CA>HELLO\\r\\n",
                           "<ID0A><L1><SA><CA>HELLO\\r\\n"}));
}

// Five unanswered frames: "Transmission failure!" with "Sending --->" still
// shown. Meanwhile neither a second Send, Done, Browse nor closing the window
// has any effect.
TEST_F(FrmSendShiftWireTest, ASilentPanelFailsAndTheDialogWaitsForTheTransfer) {
    ASSERT_TRUE(m_wired.Start({"--id", "10", "--silent"})) << m_wired.Problem();
    auto dialog = OpenWiredDialog();
    WatchingPrompts watching(m_prompts, *dialog);
    bool triedDuringTransfer = false;
    QTimer poke;
    // The timer fires inside the event loop that runs during the transfer, which is the only time
    // at which the tries below mean something.
    poke.setInterval(1);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        // A status that is no longer empty shows that sending has begun. The flag is set before
        // the tries, so they are made once even if one of them lets the event loop run again.
        if (!triedDuringTransfer &&
            !testing::Control<QLabel>(*dialog, "lblSendStatus")->text().isEmpty()) {
            triedDuringTransfer = true;
            // A simulated mouse click on a disabled button would simply be dropped. Emitting the
            // signal gets past that and tests that the handlers themselves do nothing during a
            // transfer.
            emit testing::Control<QPushButton>(*dialog, "butSend")->clicked();
            emit testing::Control<QPushButton>(*dialog, "butDone")->clicked();
            emit testing::Control<QPushButton>(*dialog, "butBrowse")->clicked();
            dialog->close();
        }
    });
    poke.start();
    testing::ClickAndWait(*dialog, testing::Control<QPushButton>(*dialog, "butSend"));
    poke.stop();
    EXPECT_TRUE(triedDuringTransfer);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
    // A second transfer started by the poke would add another message here and more frames below.
    ASSERT_EQ(watching.seen.size(), 1u);
    EXPECT_EQ(watching.seen[0].text, QStringLiteral("Transmission failure!"));
    EXPECT_EQ(watching.seen[0].status, QStringLiteral("Sending --->"));
    EXPECT_FALSE(watching.seen[0].controlsEnabled);
    // The first attempt and its repeats carry the same bytes, five in all. The row is 1 because
    // that is what the line field holds when the dialog opens.
    EXPECT_EQ(m_wired.Received(5), QStringList(5, "<ID0A><L1><SA><CA>HELLO\\r\\n"));
    ExpectUsable(*dialog, QStringLiteral("Sending --->"));

    // Done was ignored during the transfer and has to work again now.
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butDone"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

// Cancel stops the row to a silent panel while its frame waits for an
// answer: no second attempt, the port closed, the status says so.
TEST_F(FrmSendShiftWireTest, CancelStopsTheRowAndClosesThePort) {
    ASSERT_TRUE(m_wired.Start({"--id", "10", "--silent"})) << m_wired.Problem();
    auto dialog = OpenDialog(m_file, 100);  // the real ticks: each wait lasts seconds
    m_prompts.clear();
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butSend"), Qt::LeftButton);
    // The click has returned while the row is still under way. The rest of the test depends on
    // that, as Cancel needs a transfer to stop.
    ASSERT_TRUE(dialog->transferRunning());
    // The event loop runs meanwhile: the port writes from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_wired.panel().FrameLines().isEmpty(); }, 5000));
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butCancel"), Qt::LeftButton);
    // One second is less than the wait for an answer takes at these ticks, so an end within it
    // comes from Cancel and not from a timeout.
    EXPECT_TRUE(testing::WaitForTransferEnd(*dialog, 1000));
    EXPECT_EQ(testing::Control<QLabel>(*dialog, "lblSendStatus")->text(),
              QStringLiteral("Transfer cancelled!"));
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_FALSE(dialog->transferRunning());
    EXPECT_TRUE(testing::Control<QPushButton>(*dialog, "butSend")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::qWait(400);  // past the 300 ms before the wait: a second attempt would be there
    // Still the one frame that was seen before Cancel.
    EXPECT_EQ(m_wired.panel().FrameLines().size(), 1);
}

}  // namespace
}  // namespace pavrix
