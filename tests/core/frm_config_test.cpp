/*
 * Drives the configuration dialog with simulated keys and clicks and checks what the operator sees
 * and what OK stores. A test usually writes a settings file, loads it into DisplayTable and
 * LinkSettings, opens the dialog on them, works its controls and then presses OK or Cancel. The
 * outcome is read from the controls, from those two globals and from the file on disk. Messages
 * and beeps gather in one shared recorder, so loops that count them clear it on each turn. The
 * second half of the tests adds display names and groups to the same dialog.
 */
#include "core/frm_config.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTest>
#include <memory>
#include <string>

#include "app/frm_main.h"
#include "core/qt_display_id_list.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/ini_file.h"
#include "tests/support/modal.h"
#include "tests/support/pty_pair.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;

// Controls are the window's own: tests find them as the localisers do, by name.
template <typename T>
T* Control(const QObject& window, const char* name) {
    T* control = window.findChild<T*>(QLatin1String(name));
    // An ASSERT cannot stand in a function that returns a value, so a wrong name is reported here
    // and null still goes back to the caller.
    EXPECT_NE(control, nullptr) << name;
    return control;
}

QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) {
        lines << list.item(i)->text();
    }
    return lines;
}

// Fixture for the dialog tests. The settings file has to be in place before Open, because the
// dialog shows what was loaded then, and the saved file and the globals are meaningful to compare
// once OK has closed the dialog.
class FrmConfigTest : public testing::ProgramDirTest {
protected:
    // The dialog as the main window opens it: after the settings are loaded.
    std::unique_ptr<frmConfig> Open(std::string_view settings = {}) {
        // With no text given, a file already in the folder is used as it is. Tests that need an
        // empty file write it themselves before calling Open.
        if (!settings.empty()) {
            WriteFile("pavrix.ini", settings);
        }
        LoadSettings();
        auto dialog = std::make_unique<frmConfig>();
        dialog->show();
        // A widget reports hasFocus only in the active window, so without this wait the focus
        // checks below would fail.
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Focus on the field with the caret at its end, as the operator leaves it.
    static void Focus(QWidget* control) {
        // The Tab reason is one for which a plain QLineEdit selects its whole text, so a test that
        // expects no selection checks the number field's own handling.
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
    }

    // Deletes by key presses rather than by clear(), so that the values in between pass through
    // the field as they do for an operator: 3000 may go by way of 300, 30 and 3. The loop ends
    // only if Backspace removes something, so the caret must not stand at the start.
    static void Clear(QLineEdit* field) {
        Focus(field);
        while (!field->text().isEmpty()) {
            QTest::keyClick(field, Qt::Key_Backspace);
        }
    }

    // Moves the focus to the list of displays. The losing field then runs the check or the
    // restoring that it does on leaving.
    static void Leave(frmConfig& dialog) { Focus(Control<QListWidget>(dialog, "List1")); }

    // On its caption: a stretched option takes clicks on its indicator and caption only.
    static void ClickOption(QAbstractButton* option) {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }

    // Presses OK and expects the dialog to be accepted. That holds even when the file could not be
    // written, as one test below relies on.
    void ClickOk(frmConfig& dialog) {
        QTest::mouseClick(Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    // The value of a key as the saved file holds it.
    std::string Saved(std::string_view section, std::string_view key) {
        // The default "<absent>" tells a missing key from one with an empty value: a deleted group
        // gives "<absent>", an empty one gives "".
        return ReadProfileString(Path("pavrix.ini"), section, key, "<absent>", 256);
    }

    void ExpectNoMessage() {
        // The streamed part is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(m_prompts.messages().empty())
            << m_prompts.messages().front().text.toStdString();
    }

    void ExpectOnlyMessage(const char* text) {
        // Asserted first because front() needs an entry. The count covers everything since the
        // recorder was last cleared, so an earlier message in the same test makes this fail.
        ASSERT_EQ(m_prompts.messages().size(), 1u);
        const RecordedMessage& message = m_prompts.messages().front();
        EXPECT_EQ(message.text.toStdString(), text);
        EXPECT_EQ(message.title, kDefaultTitle);
        EXPECT_EQ(message.icon, PromptIcon::None);
        EXPECT_EQ(message.buttons, PromptButtons::Ok);
    }

    // The file pads columns to three digits, while the dialog's list shows the same values without
    // padding: 1x080 appears as 1x80.
    static constexpr std::string_view kThreeDisplays =
        "[Dimension Config]\r\n"
        "ID001=1x080,Mono,10.0.0.1:80\r\n"
        "ID002=2x096,Tri,10.0.0.2:8080\r\n"
        "ID003=4x160,Mono,10.0.0.3:80\r\n";
};

TEST_F(FrmConfigTest, OpensInTheDesignedState) {
    // Nothing is written first, so what follows are the values for a missing settings file.
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configuration"));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtID")->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtRow")->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtcol")->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->text(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPPortNo")->text(), QStringLiteral("80"));
    EXPECT_EQ(Control<QComboBox>(*dialog, "ComboColorType")->currentText(), QStringLiteral("Mono"));
    EXPECT_EQ(Control<QComboBox>(*dialog, "ComboColorType")->count(), 2);
    EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->count(), 0);
    EXPECT_EQ(Lines(*Control<QListWidget>(*dialog, "ListComPort")),
              (QStringList{"Com 1", "Com 2", "Com 3", "Com 4"}));
    // These names are an interface: rows of the language file address controls by them, including
    // spellings such as lblIPAdress. Renaming a control would cut it off from its row.
    for (const char* name :
         {"FrameSelection", "FrameComm", "PanelSerial", "FrameBaudRate", "FrameIDConfig",
          "optRS232",       "optTCPIP",  "Opt300",      "Opt600",        "opt1200",
          "opt2400",        "opt4800",   "opt9600",     "lblIPAdress",   "lblIPport",
          "lblIDNumber",    "lblRow",    "lblCol",      "lblColor",      "butAdd",
          "butRemove",      "butOK",     "butCancel"}) {
        EXPECT_NE(dialog->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    }
    // The two groups of options are exclusive each on its own.
    ClickOption(Control<QRadioButton>(*dialog, "opt4800"));
    EXPECT_TRUE(Control<QRadioButton>(*dialog, "optRS232")->isChecked());
    ClickOption(Control<QRadioButton>(*dialog, "optTCPIP"));
    EXPECT_TRUE(Control<QRadioButton>(*dialog, "opt4800")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(*dialog, "optRS232")->isChecked());
    ExpectNoMessage();
}

TEST_F(FrmConfigTest, NumberFieldsKeepAValueOfTheirRange) {
    // A key that would take the value out of its range is refused with a beep and the text before
    // it stays. For txtcol the limit is 3000, so 3, 30 and 300 pass and the final 1 would make
    // 3001, which leaves 300. In "-1 ." the minus, the blank and the dot are refused, hence three
    // beeps. Leading zeros vanish silently, so 007 becomes 7.
    const struct {
        const char* field;
        const char* typed;  // after the field was cleared
        const char* text;
        int beeps;
    } cases[] = {
        {"txtcol", "3001", "300", 1}, {"txtcol", "3000", "3000", 0},
        {"txtcol", "0", "1", 1},  // the value before clearing
        {"txtRow", "12", "12", 0},    {"txtRow", "13", "1", 1},
        {"txtRow", "1a2", "12", 1},   {"txtRow", "-1 .", "1", 3},
        {"txtID", "0", "0", 0},       {"txtID", "007", "7", 0},
        {"txtID", "255", "255", 0},   {"txtID", "256", "25", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // Beeps add up across dialogs, so the count starts again for each case.
        m_prompts.clear();
        auto dialog = Open();
        auto* field = dialog->findChild<QLineEdit*>(QLatin1String(c.field));
        Clear(field);
        QTest::keyClicks(field, QLatin1String(c.typed));
        EXPECT_EQ(field->text().toStdString(), c.text);
        // The field may rewrite its text while typing goes on, and the caret has to end up behind
        // the last digit all the same.
        EXPECT_EQ(field->cursorPosition(), field->text().size());
        EXPECT_EQ(m_prompts.beeps(), c.beeps);
    }
}

TEST_F(FrmConfigTest, ReplacingRowsByZeroBeepsAndRestoresThePreviousValue) {
    auto dialog = Open();
    Clear(Control<ConfigNumberField>(*dialog, "txtRow"));
    QTest::keyClicks(Control<ConfigNumberField>(*dialog, "txtRow"), QStringLiteral("5"));
    // With everything selected, the 0 replaces the 5 instead of following it. Zero rows are out of
    // range, so the field returns to 5, the last valid value, and not to the 1 it opened with.
    Control<ConfigNumberField>(*dialog, "txtRow")->selectAll();
    QTest::keyClicks(Control<ConfigNumberField>(*dialog, "txtRow"), QStringLiteral("0"));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtRow")->text(), QStringLiteral("5"));
    EXPECT_EQ(m_prompts.beeps(), 1);

    // A text set by program, a paste for instance, follows the same rule.
    Control<ConfigNumberField>(*dialog, "txtRow")->setText(QStringLiteral("99999999"));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtRow")->text(), QStringLiteral("5"));
    Control<ConfigNumberField>(*dialog, "txtRow")->setText(QStringLiteral(" 09 "));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtRow")->text(), QStringLiteral("9"));
    // One beep is from the typed 0 and one from 99999999. The text " 09 " is tidied to 9 without a
    // sound.
    EXPECT_EQ(m_prompts.beeps(), 2);
}

TEST_F(FrmConfigTest, ALeftBlankFieldGetsItsLastValueBack) {
    auto dialog = Open();
    for (ConfigNumberField* field : {Control<ConfigNumberField>(*dialog, "txtID"),
                                     Control<ConfigNumberField>(*dialog, "txtRow"),
                                     Control<ConfigNumberField>(*dialog, "txtcol")}) {
        SCOPED_TRACE(field->objectName().toStdString());
        Clear(field);
        // 7 lies in the range of all three fields and differs from the values they open with, 0
        // and 1. Getting 7 back therefore proves that the last value is restored and not the
        // default.
        QTest::keyClicks(field, QStringLiteral("7"));
        Clear(field);
        // While it has the focus the field may stay empty, otherwise nobody could clear it to type
        // a new number. The value returns when the focus goes.
        EXPECT_EQ(field->text(), QString());
        Leave(*dialog);
        EXPECT_EQ(field->text(), QStringLiteral("7"));
    }
    EXPECT_EQ(m_prompts.beeps(), 0);
}

TEST_F(FrmConfigTest, EnterMovesTheFocusOnAndFocusPutsTheCaretAtTheEnd) {
    auto dialog = Open();
    Clear(Control<ConfigNumberField>(*dialog, "txtID"));
    QTest::keyClicks(Control<ConfigNumberField>(*dialog, "txtID"), QStringLiteral("42"));
    // Puts the caret in front before leaving, so that the later check passes only if gaining the
    // focus moves it to the end.
    Control<ConfigNumberField>(*dialog, "txtID")->setCursorPosition(0);
    Leave(*dialog);
    // The chain runs from the ID through rows and columns to the Add button. The last step matters
    // most: the focus arrives on the button, but the same key press must not click it.
    const struct {
        ConfigNumberField* field;
        QWidget* next;
    } chain[] = {
        {Control<ConfigNumberField>(*dialog, "txtID"),
         Control<ConfigNumberField>(*dialog, "txtRow")},
        {Control<ConfigNumberField>(*dialog, "txtRow"),
         Control<ConfigNumberField>(*dialog, "txtcol")},
        {Control<ConfigNumberField>(*dialog, "txtcol"), Control<QPushButton>(*dialog, "butAdd")},
    };
    for (const auto& step : chain) {
        SCOPED_TRACE(step.field->objectName().toStdString());
        Focus(step.field);
        EXPECT_FALSE(step.field->hasSelectedText());
        EXPECT_EQ(step.field->cursorPosition(), step.field->text().size());
        const QString before = step.field->text();
        QTest::keyClick(step.field, Qt::Key_Return);
        EXPECT_TRUE(step.next->hasFocus());
        EXPECT_EQ(step.field->text(), before);
    }
    EXPECT_EQ(m_prompts.beeps(), 0);
    EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->count(), 0) << "Enter alone adds nothing";
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FrmConfigTest, TheAddressIsCheckedWhenLeavingItsField) {
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {QStringLiteral("192.168.1.20"), true},
        {QStringLiteral("1.2.3.255"), true},
        {QStringLiteral("1.2.3.256"), false},
        {QStringLiteral("1.2.3.999"), false},
        {QStringLiteral("192.168.1"), false},
        {QStringLiteral("10.0.255.1"), false},
        {QStringLiteral(""), false},
        {QString::fromUtf8("10.0.0.\xe4\xb8\x80"), false},  // not Windows-1252
    };
    auto dialog = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_prompts.clear();
        // The field needs the focus first, since it is losing the focus that starts the check.
        // Setting the text alone says nothing.
        Focus(Control<QLineEdit>(*dialog, "txtIPAddress"));
        Control<QLineEdit>(*dialog, "txtIPAddress")->setText(c.text);
        Leave(*dialog);
        if (c.accepted) {
            ExpectNoMessage();
            EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->text(), c.text);
        } else {
            ExpectOnlyMessage("Invalid IP Address!");
            EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->text(),
                      QStringLiteral("0.0.0.0"));
        }
    }
}

// Enter clicks no button: typed into the address it neither adds a display
// nor skips the address check, and in no other control does it add, save or
// close. Only the number fields take it, to move the focus on.
TEST_F(FrmConfigTest, EnterClicksNoButton) {
    // TCPIP mode keeps the address and port fields enabled, and a disabled field could not take
    // the focus.
    auto dialog = Open("[Communication]\r\nSendMode=TCPIP\r\n");
    // An ID that the file does not configure, so that a display added by a stray Enter would show
    // up under ID009 at the end.
    Control<ConfigNumberField>(*dialog, "txtID")->setText(QStringLiteral("9"));
    Clear(Control<QLineEdit>(*dialog, "txtIPAddress"));
    QTest::keyClicks(Control<QLineEdit>(*dialog, "txtIPAddress"), QStringLiteral("1.2"));
    // The address field has to come first. Its turn expects no message although "1.2" is
    // incomplete, and the message appears when the second turn takes the focus away.
    QWidget* const controls[] = {
        Control<QLineEdit>(*dialog, "txtIPAddress"),   Control<QLineEdit>(*dialog, "txtIPPortNo"),
        Control<QComboBox>(*dialog, "ComboColorType"), Control<QListWidget>(*dialog, "List1"),
        Control<QListWidget>(*dialog, "ListComPort"),  Control<QRadioButton>(*dialog, "optTCPIP"),
        Control<QRadioButton>(*dialog, "opt9600")};
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        Focus(control);
        QTest::keyClick(control, Qt::Key_Return);
        // The keypad's Enter is a key of its own in Qt, so both are tried.
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(control->hasFocus());
        EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->count(), 0);
        EXPECT_TRUE(dialog->isVisible());
        if (control == Control<QLineEdit>(*dialog, "txtIPAddress")) {
            ExpectNoMessage();
            EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->text(), QStringLiteral("1.2"));
        }
    }
    // Leaving the field was the check, as ever.
    ExpectOnlyMessage("Invalid IP Address!");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->text(), QStringLiteral("0.0.0.0"));
    ClickOk(*dialog);
    EXPECT_EQ(DisplayTable[9].Rows, 0);
    // A display that is not configured is still written, with zero rows and columns. "Mono" stands
    // in the address part as well when there is no address.
    EXPECT_EQ(Saved("Dimension Config", "ID009"), "0x000,Mono,Mono");
}

TEST_F(FrmConfigTest, AddStoresTheDisplayAndSelectsTheFirstLine) {
    auto dialog = Open(kThreeDisplays);
    // Setting the texts directly skips the focus checks. Add has to work from what the fields hold
    // at the moment of the click.
    Control<ConfigNumberField>(*dialog, "txtID")->setText(QStringLiteral("5"));
    Control<ConfigNumberField>(*dialog, "txtRow")->setText(QStringLiteral("2"));
    Control<ConfigNumberField>(*dialog, "txtcol")->setText(QStringLiteral("96"));
    Control<QComboBox>(*dialog, "ComboColorType")->setCurrentIndex(1);
    Control<QLineEdit>(*dialog, "txtIPAddress")->setText(QStringLiteral("10.0.0.5"));
    // A blank port counts as 80, as the new line ID005 shows.
    Control<QLineEdit>(*dialog, "txtIPPortNo")->setText(QStringLiteral("  "));
    QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
    ExpectNoMessage();
    EXPECT_EQ(Lines(*Control<QListWidget>(*dialog, "List1")), (QStringList{
                                                                  "ID001\t1x80\tMono\t10.0.0.1:80",
                                                                  "ID002\t2x96\tTri\t10.0.0.2:8080",
                                                                  "ID003\t4x160\tMono\t10.0.0.3:80",
                                                                  "ID005\t2x96\tTri\t10.0.0.5:80",
                                                              }));
    // After Add the selection goes to the first line and not to the new one, and the fields follow
    // the selection. The next part of the test builds on this.
    EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->currentRow(), 0);
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtID")->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtcol")->text(), QStringLiteral("80"));
    EXPECT_EQ(Control<QComboBox>(*dialog, "ComboColorType")->currentIndex(), 0);
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->text(), QStringLiteral("10.0.0.1"));

    // Adding an ID again replaces its values; clicking its line shows them.
    Control<ConfigNumberField>(*dialog, "txtID")->setText(QStringLiteral("2"));
    Control<ConfigNumberField>(*dialog, "txtcol")->setText(QStringLiteral("3000"));
    Control<QLineEdit>(*dialog, "txtIPAddress")->setText(QStringLiteral("192.168.10.200"));
    Control<QLineEdit>(*dialog, "txtIPPortNo")->setText(QStringLiteral("8081"));
    QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
    // Rows and colour were not set for this second Add. They are the 1 and Mono of ID001, which
    // the fields have shown since the first Add, so ID002 changes from 2x96 Tri to 1x3000 Mono.
    EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->item(1)->text(),
              QStringLiteral("ID002\t1x3000\tMono\t192.168.10.200:8081"));
    EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->count(), 4);
    QListWidget* list = Control<QListWidget>(*dialog, "List1");
    // Item views take mouse events on their viewport, and visualItemRect gives positions in that
    // same widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtID")->text(), QStringLiteral("2"));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtRow")->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtcol")->text(), QStringLiteral("3000"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->text(),
              QStringLiteral("192.168.10.200"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPPortNo")->text(), QStringLiteral("8081"));
    EXPECT_EQ(m_prompts.beeps(), 0);
}

// Every TCP port, also above 32767, goes into the address and reads back.
TEST_F(FrmConfigTest, AddTakesEveryTcpPort) {
    for (const char* port : {"32768", "65535"}) {
        SCOPED_TRACE(port);
        // Opening with the text writes the file anew, which removes the ID009 saved in the turn
        // before. Without that, the second turn would start with four displays.
        auto dialog = Open(kThreeDisplays);
        Control<ConfigNumberField>(*dialog, "txtID")->setText(QStringLiteral("9"));
        Control<QLineEdit>(*dialog, "txtIPPortNo")->setText(QLatin1String(port));
        QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
        ExpectNoMessage();
        EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->count(), 4);
        ClickOk(*dialog);
        // The size, colour and host are those of ID001, whose line fills the fields when the
        // dialog opens. Only the ID and the port were changed.
        EXPECT_EQ(Saved("Dimension Config", "ID009"), std::string("1x080,Mono,10.0.0.1:") + port);
        LoadSettings();
        // The entries run by ID, and 9 is the highest one here, so the last entry is the new
        // display. The port must come back as the same number, not as a negative 16-bit value.
        EXPECT_EQ(ParseDisplayIdEntry(DisplayIdListEntries(true).back()).port, std::atoi(port));
    }
}

TEST_F(FrmConfigTest, AddRefusesAPortOutsideOneTo65535) {
    // One value just below and one just above the range, one with a letter among the digits and
    // one with a sign.
    for (const char* port : {"0", "65536", "8o", "-1"}) {
        SCOPED_TRACE(port);
        m_prompts.clear();
        auto dialog = Open(kThreeDisplays);
        Control<ConfigNumberField>(*dialog, "txtID")->setText(QStringLiteral("9"));
        Control<QLineEdit>(*dialog, "txtIPPortNo")->setText(QLatin1String(port));
        QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
        ExpectOnlyMessage("Input is not Valid!");
        EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->count(), 3);
        // A refused Add leaves the fields as typed, so that the port can be corrected without
        // entering the rest again.
        EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtID")->text(), QStringLiteral("9"));
        // OK still works after the refusal and writes display 9 as not configured.
        ClickOk(*dialog);
        EXPECT_EQ(Saved("Dimension Config", "ID009"), "0x000,Mono,Mono");
    }
}

TEST_F(FrmConfigTest, AddRefusesValuesOutsideTheRangesFromAHandEditedFile) {
    auto dialog = Open("[Dimension Config]\r\nID009=20x096,Mono,10.0.0.9:80\r\n");
    // A value loaded from the file is shown even though typing could not produce it: rows end at
    // 12 for the keyboard. The range is enforced when Add is clicked, and the line from the file
    // stays as it was.
    EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtRow")->text(), QStringLiteral("20"));
    QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
    ExpectOnlyMessage("Input is not Valid!");
    EXPECT_EQ(Lines(*Control<QListWidget>(*dialog, "List1")),
              QStringList{"ID009\t20x96\tMono\t10.0.0.9:80"});
}

TEST_F(FrmConfigTest, AddInSerialModeStoresTheShownAddress) {
    auto dialog = Open("[Communication]\r\nSendMode=RS232\r\n");
    // In RS232 mode the two fields are locked, but their text still goes into the entry that Add
    // stores.
    EXPECT_FALSE(Control<QLineEdit>(*dialog, "txtIPAddress")->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*dialog, "txtIPPortNo")->isEnabled());
    QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
    ExpectNoMessage();
    EXPECT_EQ(Lines(*Control<QListWidget>(*dialog, "List1")),
              QStringList{"ID000\t1x1\tMono\t0.0.0.0:80"});
    ClickOk(*dialog);
    // The parts of an entry are rows, columns, colour and address, with colour 0 for Mono and 1
    // for Tri.
    EXPECT_EQ(DisplayTable[0], (DisplayEntry{1, 1, 0, "0.0.0.0:80"}));
    EXPECT_EQ(Saved("Dimension Config", "ID000"), "1x001,Mono,0.0.0.0:80");
}

TEST_F(FrmConfigTest, RemoveSelectsTheLineNowAtItsPlaceOrTheNewLastOne) {
    auto dialog = Open(kThreeDisplays);
    // The steps build on one another. Removing row 1 of three moves ID003 up to row 1 and selects
    // it. Removing row 1 again takes the last line, so row 0 is selected. Removing that one
    // empties the list: the current row is -1, and the fields go on showing display 1.
    const struct {
        int row;
        QStringList left;
        int selected;
        const char* shownId;
    } steps[] = {
        {1, {"ID001\t1x80\tMono\t10.0.0.1:80", "ID003\t4x160\tMono\t10.0.0.3:80"}, 1, "3"},
        {1, {"ID001\t1x80\tMono\t10.0.0.1:80"}, 0, "1"},
        {0, {}, -1, "1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        Control<QListWidget>(*dialog, "List1")->setCurrentRow(step.row);
        QTest::mouseClick(Control<QPushButton>(*dialog, "butRemove"), Qt::LeftButton);
        EXPECT_EQ(Lines(*Control<QListWidget>(*dialog, "List1")), step.left);
        EXPECT_EQ(Control<QListWidget>(*dialog, "List1")->currentRow(), step.selected);
        EXPECT_EQ(Control<ConfigNumberField>(*dialog, "txtID")->text().toStdString(), step.shownId);
    }
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->text(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPPortNo")->text(), QStringLiteral("80"));
    QTest::mouseClick(Control<QPushButton>(*dialog, "butRemove"),
                      Qt::LeftButton);  // an empty list: nothing happens
    ExpectNoMessage();

    // The removed displays keep their addresses.
    ClickOk(*dialog);
    // Removing sets rows, columns and colour to zero but leaves the address, so it is still in the
    // file if the display is set up again later.
    EXPECT_EQ(Saved("Dimension Config", "ID003"), "0x000,Mono,10.0.0.3:80");
    EXPECT_EQ(DisplayTable[2], (DisplayEntry{0, 0, 0, "10.0.0.2:8080"}));
}

TEST_F(FrmConfigTest, CancelAfterAddAndRemoveChangesNothing) {
    const std::string settings = std::string(kThreeDisplays) +
                                 "[Communication]\r\nSendMode=TCPIP\r\nBaudrate=2400\r\n"
                                 "; by hand\r\nComPort=3\r\n";
    auto dialog = Open(settings);
    // Copies, not references: they have to hold the state before the edits so that a change to the
    // globals would show.
    const DisplayTableType table = DisplayTable;
    const LinkSettingsType link = LinkSettings;
    Control<ConfigNumberField>(*dialog, "txtID")->setText(QStringLiteral("5"));
    QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
    Control<QListWidget>(*dialog, "List1")->setCurrentRow(1);
    QTest::mouseClick(Control<QPushButton>(*dialog, "butRemove"), Qt::LeftButton);
    ClickOption(Control<QRadioButton>(*dialog, "optRS232"));
    ClickOption(Control<QRadioButton>(*dialog, "opt9600"));
    Control<QListWidget>(*dialog, "ListComPort")->setCurrentRow(0);
    // Three displays, one added and one removed make three again. It confirms that there were
    // edits for Cancel to drop.
    ASSERT_EQ(Control<QListWidget>(*dialog, "List1")->count(), 3);

    QTest::mouseClick(Control<QPushButton>(*dialog, "butCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    // Compared as bytes, so the hand-written comment and the order of the keys count as well.
    EXPECT_EQ(ReadFile("pavrix.ini"), settings);
    EXPECT_EQ(DisplayTable, table);
    EXPECT_EQ(LinkSettings, link);
    ExpectNoMessage();
}

TEST_F(FrmConfigTest, BaudrateOptionsShowAndWriteTheChosenRate) {
    // The written value carries a leading blank because that is how the file stores it, as in
    // "Baudrate= 600". For 600 and 300 no option is selected at load, and OK must then keep the
    // file's rate. An absent key shows and writes 9600.
    const struct {
        const char* file;     // Baudrate of the settings file
        const char* shown;    // the option selected at load, if any
        const char* clicked;  // the option clicked, if any
        const char* written;
    } cases[] = {
        {"600", nullptr, nullptr, " 600"},
        {"300", nullptr, nullptr, " 300"},
        {"600", nullptr, "opt2400", " 2400"},
        {"2400", "opt2400", nullptr, " 2400"},
        {"9600", "opt9600", "Opt300", " 300"},
        {nullptr, "opt9600", nullptr, " 9600"},
        {"19200", "opt19200", nullptr, " 19200"},
        {"115200", "opt115200", nullptr, " 115200"},
        {"9600", "opt9600", "opt57600", " 57600"},
        {"2400", "opt2400", "opt38400", " 38400"},
        // A rate that no option offers shows as one more, selected, option.
        {"14400", "optOtherBaudrate", nullptr, " 14400"},
        {"250000", "optOtherBaudrate", nullptr, " 250000"},
        {"250000", "optOtherBaudrate", "opt1200", " 1200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "absent") + (c.clicked ? c.clicked : ""));
        const std::string settings =
            c.file ? std::string("[Communication]\r\nBaudrate=") + c.file + "\r\n" : "";
        // Written on every turn, also as an empty file, since the OK of the turn before has left
        // its own settings there. Open would not do it, because it ignores an empty text.
        WriteFile("pavrix.ini", settings);
        auto dialog = Open();
        // Walks over all the options of the group, so a second one selected by mistake is noticed
        // too.
        for (QAbstractButton* option :
             Control<QGroupBox>(*dialog, "FrameBaudRate")->findChildren<QRadioButton*>()) {
            EXPECT_EQ(option->isChecked(),
                      c.shown != nullptr && option->objectName() == QLatin1String(c.shown))
                << option->objectName().toStdString();
        }
        // The extra option stays hidden unless the file's rate matches none of the others, and
        // then it bears that rate as its caption.
        EXPECT_EQ(Control<QRadioButton>(*dialog, "optOtherBaudrate")->isVisible(),
                  c.shown != nullptr && std::string_view(c.shown) == "optOtherBaudrate");
        if (Control<QRadioButton>(*dialog, "optOtherBaudrate")->isVisible()) {
            EXPECT_EQ(Control<QRadioButton>(*dialog, "optOtherBaudrate")->text(),
                      QLatin1String(c.file));
        }
        if (c.clicked) {
            ClickOption(dialog->findChild<QRadioButton*>(QLatin1String(c.clicked)));
        }
        ClickOk(*dialog);
        // The reader strips the blank after the equals sign, so the expected value drops its first
        // character. The raw search below is what checks the blank itself.
        EXPECT_EQ(ReadProfileString(Path("pavrix.ini"), "Communication", "Baudrate", "", 256),
                  std::string(c.written).substr(1));
        EXPECT_NE(ReadFile("pavrix.ini").find(std::string("Baudrate=") + c.written),
                  std::string::npos);
    }
}

TEST_F(FrmConfigTest, TheSerialPortIsOneOfTheFourListed) {
    // Row r stands for port r + 1. Numbers outside 1 to 4, such as 7, 0 and -4, show the first
    // row, and OK then writes 1 unless another row is clicked. An absent key means port 2.
    const struct {
        const char* file;  // ComPort of the settings file
        int shownRow;
        int clickedRow;  // -1: none
        const char* written;
    } cases[] = {
        {"7", 0, -1, "1"},     {"3", 2, -1, "3"}, {"0", 0, -1, "1"},
        {nullptr, 1, -1, "2"}, {"-4", 0, 3, "4"}, {"4", 3, 1, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "absent");
        WriteFile("pavrix.ini",
                  c.file ? std::string("[Communication]\r\nComPort=") + c.file + "\r\n" : "");
        auto dialog = Open();
        EXPECT_EQ(Control<QListWidget>(*dialog, "ListComPort")->currentRow(), c.shownRow);
        if (c.clickedRow >= 0) {
            QListWidget* list = Control<QListWidget>(*dialog, "ListComPort");
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(c.clickedRow)).center());
        }
        ClickOk(*dialog);
        EXPECT_EQ(Saved("Communication", "ComPort"), c.written);
        // The global has to agree with the file, because the rest of the program goes on with it
        // without loading again.
        EXPECT_EQ(std::to_string(LinkSettings.ComPort), c.written);
    }
}

TEST_F(FrmConfigTest, SendModeOptionsShowAndWriteTheMode) {
    // With the mode absent or unknown, optRS232 is shown selected but the address and port stay
    // enabled. They are locked at opening when the file says RS232 outright. OK writes the mode of
    // the selected option, so NONE turns into RS232.
    const struct {
        const char* file;  // SendMode of the settings file
        bool tcp;          // optTCPIP shown selected
        bool fieldsEnabled;
        const char* clicked;
        const char* written;
    } cases[] = {
        {nullptr, false, true, nullptr, "RS232"},     {"NONE", false, true, nullptr, "RS232"},
        {"RS232", false, false, nullptr, "RS232"},    {"TCPIP", true, true, nullptr, "TCPIP"},
        {"RS232", false, false, "optTCPIP", "TCPIP"}, {"TCPIP", true, true, "optRS232", "RS232"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "absent") + (c.clicked ? c.clicked : ""));
        WriteFile("pavrix.ini",
                  c.file ? std::string("[Communication]\r\nSendMode=") + c.file + "\r\n" : "");
        auto dialog = Open();
        EXPECT_EQ(Control<QRadioButton>(*dialog, "optTCPIP")->isChecked(), c.tcp);
        EXPECT_EQ(Control<QRadioButton>(*dialog, "optRS232")->isChecked(), !c.tcp);
        EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->isEnabled(), c.fieldsEnabled);
        EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPPortNo")->isEnabled(), c.fieldsEnabled);
        if (c.clicked) {
            ClickOption(dialog->findChild<QRadioButton*>(QLatin1String(c.clicked)));
            // The fields follow the click at once, before OK.
            EXPECT_EQ(Control<QLineEdit>(*dialog, "txtIPAddress")->isEnabled(),
                      std::string(c.written) == "TCPIP");
        }
        ClickOk(*dialog);
        EXPECT_EQ(Saved("Communication", "SendMode"), c.written);
        EXPECT_EQ(LinkSettings.SendMode, c.written);
    }
}

// The row of the device list that shows the device, or null.
QTreeWidgetItem* DeviceRow(const frmConfig& dialog, const QString& device) {
    for (int i = 0; i < Control<QTreeWidget>(dialog, "ListSerialDevices")->topLevelItemCount();
         ++i) {
        QTreeWidgetItem* item = Control<QTreeWidget>(dialog, "ListSerialDevices")->topLevelItem(i);
        if (item->text(0) == device) {
            return item;
        }
    }
    return nullptr;
}

TEST_F(FrmConfigTest, ChoosingADeviceNamesItForTheSelectedPort) {
    // Pseudo-terminals give two device paths that really exist. Both objects have to outlive the
    // dialog's checks, or their devices would be gone.
    testing::PtyPair named;
    testing::PtyPair other;
    ASSERT_TRUE(named.ok() && other.ok());
    const std::string settings =
        "[Communication]\r\nComPort=2\r\n[Serial Devices]\r\nCOM2=" + named.first().toStdString() +
        "\r\nCOM4=" + other.first().toStdString() + "\r\nCOM1=/dev/pavrix-gone\r\n";
    auto dialog = Open(settings);
    QTreeWidgetItem* present = DeviceRow(*dialog, named.first());
    QTreeWidgetItem* spare = DeviceRow(*dialog, other.first());
    QTreeWidgetItem* gone = DeviceRow(*dialog, QStringLiteral("/dev/pavrix-gone"));
    ASSERT_NE(present, nullptr);
    ASSERT_NE(spare, nullptr);
    ASSERT_NE(gone, nullptr);
    // Column 0 holds the device path, column 1 the port that it is assigned to and column 2 its
    // state.
    EXPECT_EQ(present->text(1), QStringLiteral("Com 2"));
    EXPECT_EQ(gone->text(2), QStringLiteral("absent"));
    // A named device that does not exist stays listed so that the assignment can be seen, but its
    // row is disabled.
    EXPECT_FALSE(gone->flags() & Qt::ItemIsEnabled);
    // The selected port shows its device.
    EXPECT_EQ(Control<QTreeWidget>(*dialog, "ListSerialDevices")->currentItem(), present);
    ExpectNoMessage();

    // Port 3, then the device of port 4: port 3 is that device from now on.
    QListWidget* ports = Control<QListWidget>(*dialog, "ListComPort");
    QTest::mouseClick(ports->viewport(), Qt::LeftButton, {},
                      ports->visualItemRect(ports->item(2)).center());
    // Port 3 has no device yet, so choosing it clears the selection in the device list. The click
    // below then assigns a device to port 3 and not to port 2.
    EXPECT_EQ(Control<QTreeWidget>(*dialog, "ListSerialDevices")->currentItem(), nullptr);
    QTreeWidget* devices = Control<QTreeWidget>(*dialog, "ListSerialDevices");
    QTest::mouseClick(devices->viewport(), Qt::LeftButton, {},
                      devices->visualItemRect(spare).center());
    EXPECT_EQ(ports->item(2)->toolTip(), QStringLiteral("Com 3 is ") + other.first());
    // The absent one cannot be chosen.
    QTest::mouseClick(devices->viewport(), Qt::LeftButton, {},
                      devices->visualItemRect(gone).center());
    ClickOk(*dialog);
    EXPECT_EQ(Saved("Communication", "ComPort"), "3");
    EXPECT_EQ(Saved("Serial Devices", "COM3"), other.first().toStdString());
    // Ports that were not selected while a device was clicked keep the names from the file.
    EXPECT_EQ(Saved("Serial Devices", "COM2"), named.first().toStdString());
    EXPECT_EQ(Saved("Serial Devices", "COM1"), "/dev/pavrix-gone");
    EXPECT_EQ(LinkSettings.ComPort, 3);
    ExpectNoMessage();
}

TEST_F(FrmConfigTest, APortNamedInTheSettingsFileShowsItsDevice) {
    auto dialog = Open("[Serial Devices]\r\nCOM1=/dev/ttyUSB0\r\nCOM4=/dev/pts/3\r\n");
    EXPECT_EQ(Lines(*Control<QListWidget>(*dialog, "ListComPort")),
              (QStringList{"Com 1", "Com 2", "Com 3", "Com 4"}));
    // The device appears in the tooltip alone, and the row captions above are the same as without
    // any names.
    EXPECT_EQ(Control<QListWidget>(*dialog, "ListComPort")->item(0)->toolTip(),
              QStringLiteral("Com 1 is /dev/ttyUSB0"));
    EXPECT_EQ(Control<QListWidget>(*dialog, "ListComPort")->item(1)->toolTip(), QString());
    EXPECT_EQ(Control<QListWidget>(*dialog, "ListComPort")->item(2)->toolTip(), QString());
    EXPECT_EQ(Control<QListWidget>(*dialog, "ListComPort")->item(3)->toolTip(),
              QStringLiteral("Com 4 is /dev/pts/3"));
}

// Every dimension value of the file, then SendMode, Baudrate, ComPort and
// Delay Period, as Python's configparser reads them.
QStringList ConfigParserValues(const QString& path) {
    // Interpolation is off so that a percent sign in a value is plain text. newline='' hands the
    // parser the line ends as they are in the file. A missing key raises an error, which ends
    // Python with a non-zero exit code.
    static const char* const kScript = R"(
import configparser, sys
parser = configparser.ConfigParser(interpolation=None)
with open(sys.argv[1], encoding='cp1252', newline='') as f:
    parser.read_file(f)
for i in range(256):
    print(parser['Dimension Config']['ID%03d' % i])
for key in ('SendMode', 'Baudrate', 'ComPort', 'Delay Period'):
    print(parser['Communication'][key])
)";
    QProcess python;
    // After -c and the script, the next argument becomes sys.argv[1], the path that the script
    // opens.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(kScript), path});
    if (!python.waitForStarted(10000) || !python.waitForFinished(30000)) {
        ADD_FAILURE() << "python3 did not run: " << python.errorString().toStdString();
        return {};
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Drops the empty part after the last line end. An empty value in the file would be dropped as
    // well and shift the rest, which the caller's check of the size reveals.
    return QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST_F(FrmConfigTest, OkWritesAFileThatOtherReadersReadTheSameWay) {
    // ID007 has no address part and ID200 has the longest dimensions, so both odd shapes have to
    // pass through a save. The delay is not edited in this test and must come through unchanged.
    auto dialog = Open(
        "; written by hand\r\n[Language]\r\nLanguage=1\r\n[Dimension Config]\r\n"
        "ID007=2x096,Mono\r\nID200=12x3000,Tri,192.168.10.200:80\r\n"
        "[Communication]\r\nDelay Period=500\r\n");
    ClickOption(Control<QRadioButton>(*dialog, "optTCPIP"));
    ClickOption(Control<QRadioButton>(*dialog, "opt4800"));
    Control<ConfigNumberField>(*dialog, "txtID")->setText(QStringLiteral("5"));
    Control<ConfigNumberField>(*dialog, "txtRow")->setText(QStringLiteral("2"));
    Control<ConfigNumberField>(*dialog, "txtcol")->setText(QStringLiteral("96"));
    Control<QComboBox>(*dialog, "ComboColorType")->setCurrentIndex(1);
    Control<QLineEdit>(*dialog, "txtIPAddress")->setText(QStringLiteral("10.0.0.5"));
    Control<QLineEdit>(*dialog, "txtIPPortNo")->setText(QString());
    QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
    ClickOk(*dialog);
    // Copied before LoadSettings runs further down, because that call refills both globals and
    // there would be nothing left to compare.
    const DisplayTableType saved = DisplayTable;
    const LinkSettingsType link = LinkSettings;
    EXPECT_EQ(saved[5], (DisplayEntry{2, 96, 1, "10.0.0.5:80"}));
    // An entry with two parts takes "Mono" for its address, and the save writes it out as a third
    // part: 2x096,Mono,Mono.
    EXPECT_EQ(saved[7], (DisplayEntry{2, 96, 0, "Mono"}));
    EXPECT_EQ(link.SendMode, "TCPIP");
    EXPECT_EQ(link.Baudrate, 4800);

    const QStringList values = ConfigParserValues(Path("pavrix.ini"));
    // One value for each display and then the four communication keys. Asserted because the lines
    // below use fixed positions.
    ASSERT_EQ(values.size(), kDisplayCount + 4);
    EXPECT_EQ(values[5], QStringLiteral("2x096,Tri,10.0.0.5:80"));
    EXPECT_EQ(values[7], QStringLiteral("2x096,Mono,Mono"));
    EXPECT_EQ(values[200], QStringLiteral("12x3000,Tri,192.168.10.200:80"));
    EXPECT_EQ(values.mid(kDisplayCount),
              (QStringList{"TCPIP", "4800", QString::number(link.ComPort), "500"}));

    LoadSettings();
    EXPECT_EQ(DisplayTable, saved);
    EXPECT_EQ(LinkSettings, link);
    EXPECT_EQ(LinkSettings.DelayPeriod, 500);
    for (int id = 0; id < kDisplayCount; ++id) {
        // The program's own parser has to make the same entry out of the text that Python read,
        // for all the displays and not just the ones edited.
        EXPECT_EQ(ParseDimensionValue(values[id].toStdString()), DisplayTable[id]) << id;
    }
}

// The controls that the language file shows in regular weight.
constexpr const char* kNotBold[] = {"lblIDNumber", "lblColor",  "lblRow", "lblCol",
                                    "butAdd",      "butRemove", "butOK",  "butCancel"};

TEST_F(FrmConfigTest, ASettingsFileThatCannotBeWrittenIsSaid) {
    auto dialog = Open("[Communication]\r\nSendMode=TCPIP\r\n");
    const QString unwritable = Path("no such folder/pavrix.ini");
    // The path changes after Open, so loading has worked and it is the save alone that fails, for
    // want of the folder.
    SetSettingsFilePath(unwritable);
    ClickOk(*dialog);
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_TRUE(m_prompts.messages()[0].text.contains(QStringLiteral("pavrix.ini")));
    EXPECT_EQ(m_prompts.messages()[0].icon, PromptIcon::Warning);
    EXPECT_FALSE(QFile::exists(unwritable));
    // The settings apply even though the file was not written, so a failed save costs them only at
    // the next start.
    EXPECT_EQ(LinkSettings.SendMode, "TCPIP") << "in effect for this run";
}

TEST_F(FrmConfigTest, WithoutItsSectionTheCaptionsStayEnglishButTurnRegular) {
    // A language file that exists but has no section for this dialog.
    WriteFile("langSetting.INI", "[frmMain]\r\nbutCommand.Caption=Befehl\r\n");
    {
        // The first dialog lives in its own block, so it is gone before the language is switched
        // on and the second one opens.
        auto english = Open();
        for (const char* name : kNotBold) {
            EXPECT_TRUE(english->findChild<QWidget*>(QLatin1String(name))->font().bold()) << name;
        }
    }
    // Set before Open so that the new dialog comes up with the language file in use.
    LanguageOn = true;
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configuration"));
    EXPECT_EQ(Control<QPushButton>(*dialog, "butAdd")->text(), QStringLiteral("Add >>"));
    EXPECT_EQ(Control<QLabel>(*dialog, "lblCol")->text(), QStringLiteral("No. of dot-column"));
    EXPECT_EQ(Control<QGroupBox>(*dialog, "FrameBaudRate")->title(), QStringLiteral("Baudrate"));
    // The weight depends on the language being on and not on a caption being found: the texts are
    // still the English ones, yet the font is regular.
    for (const char* name : kNotBold) {
        EXPECT_FALSE(dialog->findChild<QWidget*>(QLatin1String(name))->font().bold()) << name;
    }
}

TEST_F(FrmConfigTest, ItsSectionReplacesTheCaptions) {
    // Two rows are special. butCancel has an empty value, which does replace the caption with
    // nothing, unlike a missing row. opt9600 has a text that must be ignored, because the rate
    // stays a number in any language.
    WriteFile("langSetting.INI",
              "[frmConfig]\r\n"
              "frmConfig.Caption=Einstellungen\r\n"
              "frmConfig.FrameSelection=Verbindung\r\n"
              "frmConfig.optRS232=Seriell\r\n"
              "frmConfig.optTCPIP=Netz\r\n"
              "frmConfig.FrameIDConfig=Anzeigen\r\n"
              "frmConfig.lblIDNumber=Nummer\r\n"
              "frmConfig.lblColor=Farbe\r\n"
              "frmConfig.lblRow=Zeilen\r\n"
              "frmConfig.lblCol=Spalten\r\n"
              "frmConfig.butAdd=Dazu\r\n"
              "frmConfig.butRemove=Weg\r\n"
              "frmConfig.butOK=Gut\r\n"
              "frmConfig.butCancel=\r\n"
              "frmConfig.FrameComm=Leitung\r\n"
              "frmConfig.PanelSerial=Schnittstelle\r\n"
              "frmConfig.lblIPAdress=Adresse\r\n"
              "frmConfig.lblIPport=Tor\r\n"
              "frmConfig.FrameBaudRate=Takt\r\n"
              "frmConfig.opt9600=neun\r\n");
    LanguageOn = true;
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Einstellungen"));
    const struct {
        QWidget* control;
        QString caption;
    } rows[] = {
        {Control<QGroupBox>(*dialog, "FrameSelection"), "Verbindung"},
        {Control<QRadioButton>(*dialog, "optRS232"), "Seriell"},
        {Control<QRadioButton>(*dialog, "optTCPIP"), "Netz"},
        {Control<QGroupBox>(*dialog, "FrameIDConfig"), "Anzeigen"},
        {Control<QLabel>(*dialog, "lblIDNumber"), "Nummer"},
        {Control<QLabel>(*dialog, "lblColor"), "Farbe"},
        {Control<QLabel>(*dialog, "lblRow"), "Zeilen"},
        {Control<QLabel>(*dialog, "lblCol"), "Spalten"},
        {Control<QPushButton>(*dialog, "butAdd"), "Dazu"},
        {Control<QPushButton>(*dialog, "butRemove"), "Weg"},
        {Control<QPushButton>(*dialog, "butOK"), "Gut"},
        {Control<QPushButton>(*dialog, "butCancel"), ""},
        {Control<QGroupBox>(*dialog, "FrameComm"), "Leitung"},
        {Control<QGroupBox>(*dialog, "PanelSerial"), "Schnittstelle"},
        {Control<QLabel>(*dialog, "lblIPAdress"), "Adresse"},
        {Control<QLabel>(*dialog, "lblIPport"), "Tor"},
        {Control<QGroupBox>(*dialog, "FrameBaudRate"), "Takt"},
        {Control<QRadioButton>(*dialog, "opt9600"), "9600"},
    };
    for (const auto& row : rows) {
        QString caption;
        // The caption sits in a different property for each kind of control. QAbstractButton
        // covers push buttons and radio buttons alike, while a group box has a title instead of a
        // text.
        if (auto* button = qobject_cast<QAbstractButton*>(row.control)) {
            caption = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(row.control)) {
            caption = label->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(row.control)) {
            caption = frame->title();
        }
        EXPECT_EQ(caption, row.caption) << row.control->objectName().toStdString();
    }
    // The message texts have no row of their own: they stay English.
    Control<QLineEdit>(*dialog, "txtIPAddress")->setText(QStringLiteral("1.2"));
    Focus(Control<QLineEdit>(*dialog, "txtIPAddress"));
    Leave(*dialog);
    ExpectOnlyMessage("Invalid IP Address!");
}

TEST_F(FrmConfigTest, TheMainWindowOpensItModally) {
    WriteFile("pavrix.ini", "[Communication]\r\nComPort=3\r\n");
    frmMain window;
    window.show();
    ASSERT_TRUE(window.butConfigEdit->isEnabled());
    bool opened = false;
    // Has to be arranged before the click, because the click does not return until the modal
    // dialog has closed. The answer presses Cancel for that reason.
    AnswerNextModal<frmConfig>([&opened](frmConfig& dialog) {
        // Row 2 is port 3, the value in the file. The test never loads the settings itself, so
        // this shows that the main window has done so.
        opened = dialog.isModal() && Control<QListWidget>(dialog, "ListComPort")->currentRow() == 2;
        QTest::mouseClick(Control<QPushButton>(dialog, "butCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(window.butConfigEdit, Qt::LeftButton);
    // The flag stays false if no dialog came up, in which case the answer never ran.
    EXPECT_TRUE(opened);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Where a row's words start after a wide gap: the columns a reader sees.
std::vector<int> ColumnStarts(const QImage& picture, const QRect& row) {
    // Samples the background close to the right edge, so the row must be blank there. A text
    // reaching that far would turn the result around.
    const QRgb background = picture.pixel(row.right() - 1, row.center().y());
    std::vector<int> starts;
    // Starts far above the limit so that the first ink of the row counts as a start.
    int blank = 1000;
    for (int x = row.left(); x < row.right(); ++x) {
        bool ink = false;
        for (int y = row.top(); y < row.bottom() && !ink; ++y) {
            ink = picture.pixel(x, y) != background;
        }
        // Gaps between letters are narrower than eight pixels and do not start a column. With ink
        // up to x = 14 and again from x = 25, ten blank pixels lie between, so 25 is a start.
        if (ink && blank >= 8) {
            starts.push_back(x);
        }
        blank = ink ? 0 : blank + 1;
    }
    return starts;
}

TEST_F(FrmConfigTest, TheIdListsColumnsLineUp) {
    // The two displays differ in the width of their size, 2x080 against 12x3000. If the columns
    // followed the text, colour and address would begin at different places.
    const auto dialog = Open(
        "[Dimension Config]\r\nID001=2x080,Tri,192.168.1.21:3001\r\n"
        "ID002=12x3000,Mono,10.0.0.7:3001\r\n");
    // The configuration's list (parts after tabs) and the send dialogs'
    // drop-down (parts after blanks).
    QComboBox ids;
    FillDisplayIdList(ids, true);
    // Wide enough for all four columns, so that no part is cut off in the picture.
    ids.setMinimumWidth(600);
    ids.show();
    ids.showPopup();
    QListView& dropDown = *qobject_cast<QListView*>(ids.view());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dropDown.window()));
    // The cast gives both elements the same type, which the braced list in a range-for needs.
    for (QListView* list :
         {static_cast<QListView*>(Control<QListWidget>(*dialog, "List1")), &dropDown}) {
        SCOPED_TRACE(list->objectName().toStdString());
        QAbstractItemModel& model = *list->model();
        ASSERT_EQ(model.rowCount(), 2);
        // A highlighted row could be painted in other colours than its surroundings, and those
        // pixels would count as ink.
        list->selectionModel()->clear();
        const QImage picture = list->viewport()->grab().toImage();
        const std::vector<int> first = ColumnStarts(picture, list->visualRect(model.index(0, 0)));
        const std::vector<int> second = ColumnStarts(picture, list->visualRect(model.index(1, 0)));
        // The four columns are ID, size, colour and address. Both counts are asserted because the
        // loop indexes both lists up to 3.
        ASSERT_EQ(first.size(), 4u);
        ASSERT_EQ(second.size(), 4u);
        // Within the side bearings of the first letters.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(first[i], second[i], 3) << "column " << i + 1;
        }
    }
    // The lining up happens when the row is drawn. The entry keeps its blanks, so code that takes
    // the parts from the text still finds them.
    EXPECT_TRUE(ids.itemText(1).startsWith("ID002     12x3000")) << "the text stays";
}

}  // namespace
}  // namespace pavrix

namespace pavrix {
namespace {

// Adds a file with names and groups to the dialog's fixture, with helpers for the display lines
// and the group list.
class FrmConfigNamesTest : public FrmConfigTest {
protected:
    // Holds the cases that the tests need: a display without a name, a group with a member that is
    // not configured (10), a group with a single member and one that is empty from the start.
    static constexpr std::string_view kNamed =
        "[Dimension Config]\r\n"
        "ID001=1x080,Mono,10.0.0.1:80\r\n"
        "ID002=2x096,Tri,10.0.0.2:8080\r\n"
        "[Display Names]\r\n"
        "ID002=Platform 3 north\r\n"
        "[Display Groups]\r\n"
        "Platform 3=2,10\r\n"
        "Entrance=1\r\n"
        "Spare=\r\n";

    static void ClickLine(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    // Returns the groups ticked in the form in the order of the list. They describe the display in
    // the fields, including changes that Add has not stored yet.
    static QStringList Ticked(const frmConfig& dialog) {
        QStringList ticked;
        const QListWidget* groups = Control<QListWidget>(dialog, "ListGroups");
        for (int i = 0; i < groups->count(); ++i) {
            if (groups->item(i)->checkState() == Qt::Checked) {
                ticked << groups->item(i)->text();
            }
        }
        return ticked;
    }
};

TEST_F(FrmConfigNamesTest, ALineShowsItsNameAndGroups) {
    auto dialog = Open(kNamed);
    QListWidget* list = Control<QListWidget>(*dialog, "List1");
    QListWidget* groups = Control<QListWidget>(*dialog, "ListGroups");
    ASSERT_EQ(groups->count(), 3);
    EXPECT_EQ(groups->item(2)->text(), QStringLiteral("Spare"));
    // The first line is selected at opening.
    EXPECT_TRUE(Control<QLineEdit>(*dialog, "txtName")->text().isEmpty());
    EXPECT_EQ(Ticked(*dialog), QStringList{QStringLiteral("Entrance")});
    // Changing the line has to replace the ticks and not add to them: Entrance must be gone again.
    ClickLine(list, 1);
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtName")->text(), QStringLiteral("Platform 3 north"));
    EXPECT_EQ(Ticked(*dialog), QStringList{QStringLiteral("Platform 3")});
    // Names for a screen reader come from the labels.
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtName")->accessibleName(), QStringLiteral("Name"));
    EXPECT_EQ(groups->accessibleName(), QStringLiteral("Groups"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtNewGroup")->accessibleName(),
              QStringLiteral("New group"));
}

// Everything by keyboard: the name, a group ticked with Space, a new group by
// Enter, Add and OK; what went is written, the rest of the file stays.
TEST_F(FrmConfigNamesTest, KeyboardSetsANameAndGroupsThatOkWrites) {
    auto dialog = Open(kNamed);
    ClickLine(Control<QListWidget>(*dialog, "List1"), 1);
    QLineEdit* name = Control<QLineEdit>(*dialog, "txtName");
    Clear(name);
    QTest::keyClicks(name, QStringLiteral("Gleis 3 S"));
    name->insert(QStringLiteral("\u00fc"));  // QTest types ASCII only
    QTest::keyClicks(name, QStringLiteral("d = Ost"));
    // Tab leads from the name to the groups and from there to the new group's field. The asserts
    // on the focus check that order, without which the keys below would go elsewhere.
    QTest::keyClick(name, Qt::Key_Tab);
    QListWidget* groups = Control<QListWidget>(*dialog, "ListGroups");
    ASSERT_TRUE(groups->hasFocus());
    groups->setCurrentRow(0);  // Platform 3, ticked: Space unticks it
    QTest::keyClick(groups, Qt::Key_Space);
    QTest::keyClick(groups, Qt::Key_Tab);
    QLineEdit* newGroup = Control<QLineEdit>(*dialog, "txtNewGroup");
    ASSERT_TRUE(newGroup->hasFocus());
    QTest::keyClicks(newGroup, QStringLiteral("Kiosk"));
    // Enter in this field creates the group, ticks it for the display in the form and empties the
    // field for the next name.
    QTest::keyClick(newGroup, Qt::Key_Return);
    EXPECT_TRUE(newGroup->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());  // Enter there clicks neither Add nor OK
    EXPECT_EQ(Ticked(*dialog), QStringList{QStringLiteral("Kiosk")});
    Focus(Control<QPushButton>(*dialog, "butAdd"));
    // Space presses the focused button. Enter would not do here, as it clicks no button in this
    // dialog.
    QTest::keyClick(Control<QPushButton>(*dialog, "butAdd"), Qt::Key_Space);
    ExpectNoMessage();
    ClickOk(*dialog);

    // The name is stored in UTF-8, so ü takes the two bytes C3 BC. The second equals sign belongs
    // to the value, because the key ends at the first.
    EXPECT_EQ(Saved("Display Names", "ID002"),
              "Gleis 3 S\xC3\xBC"
              "d = Ost");
    // Display 10 is not configured: Platform 3 keeps it.
    EXPECT_EQ(Saved("Display Groups", "Platform 3"), "10");
    EXPECT_EQ(Saved("Display Groups", "Kiosk"), "2");
    EXPECT_EQ(Saved("Display Groups", "Entrance"), "1");
    // An empty value and not "<absent>": Spare had no members before and is kept that way.
    EXPECT_EQ(Saved("Display Groups", "Spare"), "");
    EXPECT_EQ(Saved("Dimension Config", "ID002"), "2x096,Tri,10.0.0.2:8080");
}

TEST_F(FrmConfigNamesTest, AGroupLeftEmptyGoesAndABadNameIsRefused) {
    auto dialog = Open(kNamed);
    // Line 0 is display 1, the only one of Entrance.
    QListWidget* groups = Control<QListWidget>(*dialog, "ListGroups");
    // Unticking changes the form alone. Entrance is still there until Add stores the display and
    // OK writes the file.
    groups->item(1)->setCheckState(Qt::Unchecked);
    QLineEdit* newGroup = Control<QLineEdit>(*dialog, "txtNewGroup");
    // Names that could not serve as a key in the file. Each is refused with a message, and the
    // list must not grow.
    for (const char* bad : {"a=b", "; x", "[x]", "   "}) {
        m_prompts.clear();
        newGroup->setText(QString::fromUtf8(bad));
        QTest::mouseClick(Control<QPushButton>(*dialog, "butNewGroup"), Qt::LeftButton);
        ExpectOnlyMessage("Input is not Valid!");
        EXPECT_EQ(groups->count(), 3) << bad;
    }
    // A group known in another case is ticked, not made twice.
    newGroup->setText(QStringLiteral("platform 3"));
    // The new case of the letters does not rename the group: it is saved below as "Platform 3".
    QTest::mouseClick(Control<QPushButton>(*dialog, "butNewGroup"), Qt::LeftButton);
    EXPECT_EQ(groups->count(), 3);
    EXPECT_EQ(Ticked(*dialog), QStringList{QStringLiteral("Platform 3")});
    m_prompts.clear();
    QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
    ClickOk(*dialog);
    ExpectNoMessage();
    // Entrance loses its last member through this change and is deleted, while Spare, which was
    // empty all along, stays. Display 1 joins 2 and 10, which gives 1,2,10, with the neighbours 1
    // and 2 as a pair and not a range.
    EXPECT_EQ(Saved("Display Groups", "Entrance"), "<absent>");
    EXPECT_EQ(Saved("Display Groups", "Platform 3"), "1,2,10");
    EXPECT_EQ(Saved("Display Groups", "Spare"), "");
}

TEST_F(FrmConfigNamesTest, CancelWritesNothing) {
    auto dialog = Open(kNamed);
    Control<QLineEdit>(*dialog, "txtName")->setText(QStringLiteral("Changed"));
    // Add keeps the new name within the dialog, so the Cancel that follows can still drop it and
    // the file stays the same byte for byte.
    QTest::mouseClick(Control<QPushButton>(*dialog, "butAdd"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(*dialog, "butCancel"), Qt::LeftButton);
    EXPECT_EQ(ReadFile("pavrix.ini"), kNamed);
}

}  // namespace
}  // namespace pavrix
