// The keys of the editors' file buttons and of the main window's buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "app/frm_main.h"
#include "core/frm_config.h"
#include "link/link_factory.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "schedules/frm_schedule.h"
#include "scrolling/frm_shift_msg.h"
#include "tests/support/controls.h"
#include "tests/support/editor_window.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"
#include "transfer/frm_command.h"

namespace pavrix {
namespace {

class EditorKeysTest : public testing::TwoLinePanelTest {};

// The window comes from a function, so each editor is built only when the loop reaches it, after
// the one before it was destroyed.
struct EditorCase {
    const char* editor;
    std::function<std::unique_ptr<QWidget>()> open;
    const char* focused;  // the control that has the focus when the key comes
    // True where New first shows frmDimension, so an answer has to be waiting before the key is
    // sent.
    bool newAsksDimension;
};

TEST_F(EditorKeysTest, FileKeysPressTheFileButtons) {
    const EditorCase editors[] = {
        {"frmMsgEditor", [] { return std::make_unique<frmMsgEditor>(LinkFactory::FromSettings()); },
         "Picture1_1", true},
        {"frmSchedule", [] { return std::make_unique<frmSchedule>(LinkFactory::FromSettings()); },
         "comboWeek", true},
        {"frmShiftMsg", [] { return std::make_unique<frmShiftMsg>(LinkFactory::FromSettings()); },
         "Picture1", false},
    };
    // One window takes all four keys in this order, so state carries over: Open gets no file, and
    // New comes before Save and Save As because it leaves Save enabled.
    const struct {
        QKeyCombination key;
        const char* button;
    } keys[] = {{Qt::CTRL | Qt::Key_O, "butOpen"},
                {Qt::CTRL | Qt::Key_N, "butNew"},
                {Qt::CTRL | Qt::Key_S, "butSave"},
                {Qt::CTRL | Qt::SHIFT | Qt::Key_S, "butSaveAs"}};
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.editor);
        const std::unique_ptr<QWidget> window = editor.open();
        Show(*window);
        for (const auto& key : keys) {
            SCOPED_TRACE(key.button);
            auto* button = window->findChild<QAbstractButton*>(QLatin1String(key.button));
            QWidget* focused = window->findChild<QWidget*>(QLatin1String(editor.focused));
            ASSERT_NE(button, nullptr);
            ASSERT_NE(focused, nullptr);
            focused->setFocus();
            // A new spy for each key, so the count holds the clicks of that key alone.
            const QSignalSpy clicked(button, &QAbstractButton::clicked);
            // The prompts' record runs on through all keys and editors, so Open is checked by
            // growth: with 2 dialogs before, it must leave 3.
            const std::size_t dialogsBefore = m_prompts.fileDialogs().size();
            bool dimensionAsked = false;
            // Read before the key goes out, since the press can itself change which buttons are
            // enabled. An enabled button must then be clicked exactly once, a disabled one not at
            // all.
            const bool pressable = button->isEnabled();
            if (key.button == std::string("butNew") && editor.newAsksDimension) {
                // Set up before the key: the dialog is modal and holds up the key click below
                // until something closes it.
                testing::AnswerNextModal<frmDimension>([&dimensionAsked](frmDimension& dialog) {
                    dimensionAsked = true;
                    testing::Control<QListWidget>(dialog, "List1")->setCurrentRow(0);
                    QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"),
                                      Qt::LeftButton);
                });
            }
            // Sent to the editing control, not to the button, so a click on the button shows that
            // the key works while the focus is elsewhere in the window.
            QTest::keyClick(focused, key.key.key(), key.key.keyboardModifiers());
            Show(*window);
            EXPECT_EQ(clicked.count(), pressable ? 1 : 0);
            if (key.button == std::string("butOpen")) {
                // Open asks for a file, which the script does not give.
                EXPECT_EQ(m_prompts.fileDialogs().size(), dialogsBefore + 1);
            }
            EXPECT_EQ(dimensionAsked,
                      key.button == std::string("butNew") && editor.newAsksDimension);
        }
        // After New, Save is there to press.
        EXPECT_TRUE(window->findChild<QAbstractButton*>(QStringLiteral("butSave"))->isEnabled());
    }
}

TEST_F(EditorKeysTest, KeysLeaveADisabledButtonUnpressed) {
    frmMsgEditor editor(LinkFactory::FromSettings());
    Show(editor);
    // The test rests on this: were Save enabled from the start, a count of zero would say nothing
    // about disabled buttons.
    ASSERT_FALSE(editor.butSave->isEnabled());
    const QSignalSpy clicked(editor.butSave, &QAbstractButton::clicked);
    editor.Picture1[0]->setFocus();
    QTest::keyClick(editor.Picture1[0], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 0);
    // Also rules out a save that asks for a file without going through the button's click.
    EXPECT_TRUE(m_prompts.fileDialogs().empty());
}

TEST_F(EditorKeysTest, MainWindowButtonsReactToEnterAndSpace) {
    frmMain window;
    Show(window);
    // Return is the main keyboard's key and Enter the keypad's, which Qt reports as a different
    // key with its own modifier. butConfigEdit comes twice, so it must open its dialog again after
    // an earlier one was rejected.
    const struct {
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"butConfigEdit", Qt::Key_Return, Qt::NoModifier},
                 {"butCommand", Qt::Key_Enter, Qt::KeypadModifier},
                 {"butConfigEdit", Qt::Key_Space, Qt::NoModifier},
                 {"butShiftMsg", Qt::Key_Return, Qt::NoModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = window.findChild<QAbstractButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        button->setFocus();
        const QSignalSpy clicked(button, &QAbstractButton::clicked);
        bool opened = false;
        // Typed as QDialog because each button opens a dialog of its own kind. Rejecting it lets
        // the key click return, and the flag shows that the click really led to a dialog.
        testing::AnswerNextModal<QDialog>([&opened](QDialog& dialog) {
            opened = true;
            dialog.reject();
        });
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(opened);
        Show(window);
    }
}

}  // namespace
}  // namespace pavrix
