/*
 * Drives the delay and feature dialog through its widgets and checks what it shows, when it beeps
 * and what it answers. Open builds a fresh, active dialog with the focus in the delay box, and the
 * tests then type, paste, select or close. The text in the box and AcceptedDelay are checked
 * separately, because the box may be empty or blank while the last delay in range is still held.
 * The language tests write a language file and switch LanguageOn before opening a dialog, and
 * check that features are matched by effect as well as by name.
 */
#include "schedules/frm_delay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <memory>

#include "lang/lang_file.h"
#include "tests/support/controls.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// The helpers look controls up by object name for each use, so a renamed control in the dialog
// breaks these tests at run time, not at compile time.
class FrmDelayTest : public testing::ProgramDirTest {
protected:
    // The dialog as the schedule editor shows it, the focus in the delay box.
    std::unique_ptr<frmDelay> Open(std::int16_t delay = 1, const QString& feature = "Appear") {
        auto dialog = std::make_unique<frmDelay>(MessageProperty{delay, feature});
        dialog->show();
        // Focus only takes hold in an active window, so the window is activated and waited for
        // before the delay box is focused.
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        Focus(testing::Control<QLineEdit>(*dialog, "txtDelay"));
        return dialog;
    }

    // The Tab reason matters: QLineEdit selects its whole text when focused that way, which the
    // caret test relies on. A failed ASSERT here leaves only this helper, and the calling test
    // goes on.
    static void Focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
    }

    // Keys as the operator types them; the text is what the key types.
    static void Type(QWidget* field, const QString& keys) {
        // The character travels as the event's text with no real key code, so characters missing
        // from an ordinary keyboard can be sent too. An empty string sends nothing.
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }

    // Removes one character at a time from the end, so the dialog sees each shorter number on the
    // way and may accept it. The loop ends only if the dialog lets the box become empty.
    static void Erase(QLineEdit* field) {
        field->end(false);
        while (!field->text().isEmpty()) {
            QTest::keyClick(field, Qt::Key_Backspace);
        }
    }

    static QStringList Entries(const frmDelay& dialog) {
        QStringList entries;
        for (int i = 0; i < testing::Control<QListWidget>(dialog, "ListFeature")->count(); ++i) {
            entries << testing::Control<QListWidget>(dialog, "ListFeature")->item(i)->text();
        }
        return entries;
    }
};

TEST_F(FrmDelayTest, OpensWithTheDesignedCaptionsAndTheEnglishFeatures) {
    auto dialog = Open(7, "Flip");
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmDelay"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Message Property"));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(testing::Control<QGroupBox>(*dialog, "FrameDelay")->title(),
              QStringLiteral("Delay Time in Seconds (1-99)"));
    EXPECT_EQ(testing::Control<QGroupBox>(*dialog, "FrameFeature")->title(),
              QStringLiteral("Display Feature"));
    EXPECT_EQ(testing::Control<QPushButton>(*dialog, "butOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(testing::Control<QPushButton>(*dialog, "butCancel")->text(),
              QStringLiteral("Cancel"));
    // Wipe Left comes before Wipe Right here, unlike the letters of the transmission.
    EXPECT_EQ(Entries(*dialog), (QStringList{"Appear", "Flip", "Open", "Wipe Left", "Wipe Right",
                                             "Fall", "Slide", "Shift"}));
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("7"))
        << "no sign blank left";
    EXPECT_EQ(dialog->AcceptedDelay(), 7);
    EXPECT_EQ(testing::Control<QListWidget>(*dialog, "ListFeature")->currentRow(), 1);
    // A starting delay within the range is silent, in contrast to the out-of-range ones in the
    // next test.
    EXPECT_EQ(m_prompts.beeps(), 0);
}

TEST_F(FrmDelayTest, AStartingDelayOutsideTheRangeLeavesOne) {
    for (const std::int16_t delay : {0, 100, -5, 32767}) {
        // The beep comes while the dialog opens, so the recorder has to be cleared before Open,
        // not after it.
        m_prompts.clear();
        auto dialog = Open(delay);
        EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("1"))
            << delay;
        EXPECT_EQ(dialog->AcceptedDelay(), 1) << delay;
        EXPECT_EQ(m_prompts.beeps(), 1) << delay;
    }
}

TEST_F(FrmDelayTest, TheStartingFeatureSelectsItsEntry) {
    // English names match whatever their case and whatever blanks surround them. An unknown name
    // such as "Dissolve", or an empty one, falls back to row 0.
    const struct {
        const char* feature;
        int row;
    } cases[] = {
        {"Slide", 6},      {"SLIDE", 6},  {"slide", 6},  {"Wipe Left", 3},
        {"WIPE RIGHT", 4}, {"Shift", 7},  {"Appear", 0}, {"Dissolve", 0},
        {"", 0},           {" Slide", 6},  // the effect the name plays: blanks aside
        {"Slide  ", 6},
    };
    for (const auto& c : cases) {
        auto dialog = Open(1, QString::fromLatin1(c.feature));
        EXPECT_EQ(testing::Control<QListWidget>(*dialog, "ListFeature")->currentRow(), c.row)
            << '"' << c.feature << '"';
        // In a list widget the current row and the selection are separate states. Both are checked
        // because OK goes by the selection.
        EXPECT_TRUE(
            testing::Control<QListWidget>(*dialog, "ListFeature")->item(c.row)->isSelected())
            << c.feature;
    }
}

// Each step types into the box as it was left by the step before.
TEST_F(FrmDelayTest, TypedDigitsKeepTheDelayWithinOneToNinetyNine) {
    auto dialog = Open(4);
    // Going from 4 to an empty box leaves 4 as the accepted delay, which is what the refused 0 in
    // the first step brings back.
    Erase(testing::Control<QLineEdit>(*dialog, "txtDelay"));
    // The beeps are counted per step. A refused key costs one beep and leaves both text and delay
    // alone: a second 0 after 40 would make 400, so 40 stays.
    const struct {
        const char* keys;
        const char* text;
        int accepted;
        int beeps;
    } steps[] = {
        {"0", "4", 4, 1},  // 0 alone is out of range: the last delay comes back
        {"", "4", 4, 0},    {"0", "40", 40, 0}, {"0", "40", 40, 1},  // 400
        {"a", "40", 40, 1}, {"-", "40", 40, 1}, {" ", "40", 40, 1},
        {".", "40", 40, 1}, {"7", "40", 40, 1},  // 407
    };
    for (const auto& step : steps) {
        m_prompts.clear();
        Type(testing::Control<QLineEdit>(*dialog, "txtDelay"), QString::fromLatin1(step.keys));
        EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(),
                  QString::fromLatin1(step.text))
            << step.keys;
        EXPECT_EQ(dialog->AcceptedDelay(), step.accepted) << step.keys;
        EXPECT_EQ(m_prompts.beeps(), step.beeps) << step.keys;
        // The caret must end up behind the text even after a refused key. If it stood in front,
        // the 0 typed after 4 would give 04 instead of 40.
        EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->cursorPosition(),
                  testing::Control<QLineEdit>(*dialog, "txtDelay")->text().size());
    }

    // Erasing 40 passes through 4; the empty box then keeps it.
    Erase(testing::Control<QLineEdit>(*dialog, "txtDelay"));
    EXPECT_EQ(dialog->AcceptedDelay(), 4);
    // The digits are judged one by one: 1 is accepted first, then 10. The further 0 below would
    // make 100, just past the upper limit, and is refused.
    Type(testing::Control<QLineEdit>(*dialog, "txtDelay"), QStringLiteral("10"));
    EXPECT_EQ(dialog->AcceptedDelay(), 10);
    m_prompts.clear();
    Type(testing::Control<QLineEdit>(*dialog, "txtDelay"), QStringLiteral("0"));
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("10"));
    EXPECT_EQ(m_prompts.beeps(), 1);
}

TEST_F(FrmDelayTest, LettersAndOtherCharactersNeverReachTheText) {
    auto dialog = Open(25);
    // The string holds eight characters, hence eight beeps. The last one is an Arabic-Indic digit,
    // which Unicode classes as a decimal digit, so a test such as QChar::isDigit would wrongly let
    // it in.
    Type(testing::Control<QLineEdit>(*dialog, "txtDelay"), QString::fromUtf8("xZ!+é€ж٣"));
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("25"));
    EXPECT_EQ(m_prompts.beeps(), 8);
    // Keys that type nothing still edit.
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtDelay"), Qt::Key_Home);
    // Deleting at the front turns 25 into 5, which is in range, so the beep count stays at the
    // eight from above.
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtDelay"), Qt::Key_Delete);
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("5"));
    EXPECT_EQ(m_prompts.beeps(), 8);
}

TEST_F(FrmDelayTest, APastedTextKeepsItsLeadingNumber) {
    // The leading number is read, rounded and written back in plain form: 7.6 becomes 8 and 05
    // becomes 5. Text without a number, or with one outside 1 to 99, beeps once and restores the 3
    // the dialog opened with.
    const struct {
        const char* pasted;
        const char* text;
        int accepted;
        int beeps;
    } cases[] = {
        {"12abc", "12", 12, 0}, {"05", "5", 5, 0},    {" 33 ", "33", 33, 0},
        {"7.6", "8", 8, 0},     {"abc", "3", 3, 1},   {"120", "3", 3, 1},
        {"-2", "3", 3, 1},      {"   ", "   ", 3, 0},  // blanks only: nothing is decided yet
    };
    for (const auto& c : cases) {
        auto dialog = Open(3);
        m_prompts.clear();
        // setText replaces the content in one change without any key event, so the text is judged
        // as a whole and the check on typed keys plays no part.
        testing::Control<QLineEdit>(*dialog, "txtDelay")->setText(QString::fromLatin1(c.pasted));
        EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(),
                  QString::fromLatin1(c.text))
            << c.pasted;
        EXPECT_EQ(dialog->AcceptedDelay(), c.accepted) << c.pasted;
        EXPECT_EQ(m_prompts.beeps(), c.beeps) << c.pasted;
    }

    // Through the clipboard shortcut, whose key types no character.
    auto dialog = Open(3);
    QApplication::clipboard()->setText(QStringLiteral("12abc"));
    // Selecting the 3 first makes the paste replace it. Pasted behind it, the text would be
    // 312abc, whose leading number is out of range.
    testing::Control<QLineEdit>(*dialog, "txtDelay")->selectAll();
    // The event's text is the control character of Ctrl+V, which is no digit. The check on typed
    // keys has to let it through, or the shortcut would never paste.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(testing::Control<QLineEdit>(*dialog, "txtDelay"), &paste);
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog->AcceptedDelay(), 12);
}

TEST_F(FrmDelayTest, FocusPutsTheCaretAtTheEndAndAnEmptyBoxLeftShowsTheDelay) {
    auto dialog = Open(42);
    // The caret starts at the wrong end, so its position after refocusing, 2 for the text 42, must
    // come from the dialog. The dialog must also undo the selection that Tab focus makes.
    testing::Control<QLineEdit>(*dialog, "txtDelay")->setCursorPosition(0);
    Focus(testing::Control<QListWidget>(*dialog, "ListFeature"));
    Focus(testing::Control<QLineEdit>(*dialog, "txtDelay"));
    EXPECT_FALSE(testing::Control<QLineEdit>(*dialog, "txtDelay")->hasSelectedText());
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->cursorPosition(), 2);

    // Selecting everything empties the box with a single Backspace. Erase would pass through 4 and
    // make that the accepted delay, and the box would then show 4 instead of 42.
    testing::Control<QLineEdit>(*dialog, "txtDelay")->selectAll();
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtDelay"), Qt::Key_Backspace);
    ASSERT_TRUE(testing::Control<QLineEdit>(*dialog, "txtDelay")->text().isEmpty());
    Focus(testing::Control<QListWidget>(*dialog, "ListFeature"));
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("42"));
    EXPECT_EQ(m_prompts.beeps(), 0);
}

TEST_F(FrmDelayTest, OkReturnsTheAcceptedDelayAndTheSelectedFeature) {
    // Each dialog opens with 9 and "Open", and each row differs from the starting one. With "0"
    // the refused digit brings 9 back, so OK returns 9, not 0.
    const struct {
        const char* typed;  // after emptying the box; nullptr keeps it
        int row;
        std::int16_t delay;
        const char* feature;
    } cases[] = {
        {nullptr, 5, 9, "Fall"},
        {"", 3, 9, "Wipe Left"},  // an empty box returns the last accepted delay
        {"77", 0, 77, "Appear"},
        {"0", 7, 9, "Shift"},
    };
    for (const auto& c : cases) {
        auto dialog = Open(9, "Open");
        // A null pointer leaves the box untouched, while an empty string still erases it and types
        // nothing.
        if (c.typed != nullptr) {
            Erase(testing::Control<QLineEdit>(*dialog, "txtDelay"));
            Type(testing::Control<QLineEdit>(*dialog, "txtDelay"), QString::fromLatin1(c.typed));
        }
        testing::Control<QListWidget>(*dialog, "ListFeature")->setCurrentRow(c.row);
        QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butOK"), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->answer(), (MessageProperty{c.delay, QString::fromLatin1(c.feature)}))
            << c.typed;
    }

    // A fresh dialog whose box is emptied returns 1.
    auto dialog = Open(1);
    // The box goes from 1 straight to empty, so no other delay is accepted on the way and the
    // starting one is returned.
    Erase(testing::Control<QLineEdit>(*dialog, "txtDelay"));
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butOK"), Qt::LeftButton);
    ASSERT_TRUE(dialog->answer());
    EXPECT_EQ(dialog->answer()->delay, 1);
}

TEST_F(FrmDelayTest, EnterInTheDelayBoxIsOkWithTheCurrentSelection) {
    auto dialog = Open(5, "Flip");
    // The caret stands behind the 5, so the typed 2 makes 52.
    Type(testing::Control<QLineEdit>(*dialog, "txtDelay"), QStringLiteral("2"));
    testing::Control<QListWidget>(*dialog, "ListFeature")->setCurrentRow(6);
    Focus(testing::Control<QLineEdit>(*dialog, "txtDelay"));
    QTest::keyClick(testing::Control<QLineEdit>(*dialog, "txtDelay"), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->answer(), (MessageProperty{52, QStringLiteral("Slide")}));
    EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("52"))
        << "Enter types nothing";
    EXPECT_EQ(m_prompts.beeps(), 0);
}

TEST_F(FrmDelayTest, CancelEscapeAndTheWindowFrameChangeNothing) {
    const struct {
        const char* how;
        std::function<void(frmDelay&)> close;
    } ways[] = {
        {"Cancel",
         [](frmDelay& d) {
             QTest::mouseClick(testing::Control<QPushButton>(d, "butCancel"), Qt::LeftButton);
         }},
        {"Escape",
         [](frmDelay& d) {
             QTest::keyClick(testing::Control<QLineEdit>(d, "txtDelay"), Qt::Key_Escape);
         }},
        {"frame", [](frmDelay& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        auto dialog = Open(8, "Open");
        // Both values are really changed first, the delay to 80 and the feature to row 4. An
        // answer left behind by any of the three ways of closing would therefore show up.
        Type(testing::Control<QLineEdit>(*dialog, "txtDelay"), QStringLiteral("0"));
        testing::Control<QListWidget>(*dialog, "ListFeature")->setCurrentRow(4);
        way.close(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << way.how;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << way.how;
        EXPECT_FALSE(dialog->answer()) << way.how;
    }
}

class FrmDelayLanguageTest : public FrmDelayTest {
protected:
    void SetUp() override {
        FrmDelayTest::SetUp();
        // The dialog is not handed the language; it reads this flag, so the flag has to be set
        // before a dialog is opened.
        LanguageOn = true;
    }
};

TEST_F(FrmDelayLanguageTest, TheFeaturesComeFromTheLanguageFile) {
    // The file lists five features, and the dialog then shows just these five instead of the eight
    // English ones.
    WriteFile("langSetting.INI",
              "[frmDelay]\r\nfrmDelay.Caption=Eigenschaft\r\nListFeature.List(0)=Erscheinen\r\n"
              "ListFeature.List(1)=Kippen\r\nListFeature.List(2)=Öffnen\r\n"
              "ListFeature.List(3)=Wischen\r\nListFeature.List(4)=Fallen\r\n");
    // Translated names are compared with their case, unlike the English ones: "Kippen" finds row
    // 1, but "kippen" falls back to row 0. "Flip" finds row 1 because it names the same effect as
    // the entry there.
    const struct {
        const char* feature;
        int row;
    } cases[] = {
        {"Kippen", 1}, {"Fallen", 4},
        {"Appear", 0},                 // an English name selects the entry of its effect
        {"Flip", 1},   {"kippen", 0},  // a name of neither language plays Appear
    };
    for (const auto& c : cases) {
        auto dialog = Open(3, QString::fromLatin1(c.feature));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Eigenschaft"));
        EXPECT_EQ(Entries(*dialog),
                  (QStringList{"Erscheinen", "Kippen", QString::fromUtf8("Öffnen"), "Wischen",
                               "Fallen"}));
        EXPECT_EQ(testing::Control<QListWidget>(*dialog, "ListFeature")->currentRow(), c.row)
            << c.feature;
        EXPECT_EQ(testing::Control<QLineEdit>(*dialog, "txtDelay")->text(), QStringLiteral("3"));
    }
    auto dialog = Open(3, "Fallen");
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butOK"), Qt::LeftButton);
    ASSERT_TRUE(dialog->answer());
    // The answer carries the name as the list shows it, in the translated form, not the English
    // name of the effect.
    EXPECT_EQ(dialog->answer()->feature, QStringLiteral("Fallen"));

    // With the first language the English list selects the effect of a translated name.
    LanguageOn = false;
    // The language file is still in place, so "Kippen" can be traced to position 1, which is
    // "Flip" in the English list.
    dialog = Open(3, "Kippen");
    EXPECT_EQ(testing::Control<QListWidget>(*dialog, "ListFeature")->currentItem()->text(),
              QStringLiteral("Flip"));
}

// Two entries of the handed feature's name: the later one is selected.
TEST_F(FrmDelayLanguageTest, TheLastEntryOfTheFeaturesNameIsSelected) {
    // "Kippen" stands at positions 1, 3 and 4, so a search that stopped at its first match would
    // select 1 instead of the expected 4.
    WriteFile("langSetting.INI",
              "[frmDelay]\r\nListFeature.List(0)=Eins\r\nListFeature.List(1)=Kippen\r\n"
              "ListFeature.List(2)=Drei\r\nListFeature.List(3)=Kippen\r\n"
              "ListFeature.List(4)=Kippen\r\nListFeature.List(5)=Sechs\r\n");
    auto dialog = Open(3, QStringLiteral("Kippen"));
    ASSERT_EQ(testing::Control<QListWidget>(*dialog, "ListFeature")->count(), 6);
    EXPECT_EQ(testing::Control<QListWidget>(*dialog, "ListFeature")->currentRow(), 4);
}

TEST_F(FrmDelayLanguageTest, WithoutFeatureKeysTheListIsEmptyAndOkReturnsNoFeature) {
    // The section exists but names no features. The list then stays empty instead of falling back
    // to the English entries, while the button caption is still translated.
    WriteFile("langSetting.INI", "[frmDelay]\r\nfrmDelay.butOK=Gut\r\n");
    auto dialog = Open(6, "Appear");
    EXPECT_EQ(testing::Control<QListWidget>(*dialog, "ListFeature")->count(), 0);
    EXPECT_TRUE(testing::Control<QListWidget>(*dialog, "ListFeature")->selectedItems().isEmpty());
    EXPECT_EQ(testing::Control<QPushButton>(*dialog, "butOK")->text(), QStringLiteral("Gut"));
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butOK"), Qt::LeftButton);
    // The delay is returned as usual, and the feature is an empty string because there is no entry
    // to take it from.
    EXPECT_EQ(dialog->answer(), (MessageProperty{6, QString()}));
}

// Position 2 stands in for a list that selects nothing.
TEST_F(FrmDelayLanguageTest, OkWithNothingSelectedReturnsTheThirdEntry) {
    WriteFile("langSetting.INI",
              "[frmDelay]\r\nListFeature.List(0)=Eins\r\nListFeature.List(1)=Zwei\r\n"
              "ListFeature.List(2)=Drei\r\nListFeature.List(3)=Vier\r\n");
    auto dialog = Open(6, "Vier");
    ASSERT_EQ(testing::Control<QListWidget>(*dialog, "ListFeature")->currentRow(), 3);
    // Clearing the selection leaves the current row at 3, "Vier". The expected "Drei" at position
    // 2 shows that OK looks at the selection and not at the current row.
    testing::Control<QListWidget>(*dialog, "ListFeature")->clearSelection();
    QTest::mouseClick(testing::Control<QPushButton>(*dialog, "butOK"), Qt::LeftButton);
    ASSERT_TRUE(dialog->answer());
    EXPECT_EQ(dialog->answer()->feature, QStringLiteral("Drei"));
}

}  // namespace
}  // namespace pavrix
