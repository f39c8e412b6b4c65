// The Scrolling Message Editor's undo, selection and clipboard, and its window's size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>

#include "scrolling/frm_shift_msg.h"
#include "tests/support/controls.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// Starts again at A after Z, so 40 letters end in N. Neighbouring cells always differ, which shows
// up a view or a selection that is off by one.
QString Letters(int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QChar('A' + i % 26);
    }
    return text;
}

class FrmShiftMsgCellsTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        QGuiApplication::clipboard()->clear();
        editor = std::make_unique<frmShiftMsg>(LinkFactory::FromSettings());
        editor->show();
        // Key events and the focus depend on an active window, so the test waits for that before
        // it clicks. The click then gives the canvas the focus and puts the caret at the start.
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    }

    // The editor goes first, while the program directory and the prompts from the base fixture are
    // still in place.
    void TearDown() override {
        editor.reset();
        ProgramDirTest::TearDown();
    }

    MsgLineArea* Canvas() { return editor->findChild<MsgLineArea*>(QStringLiteral("Picture1")); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(Canvas(), key, modifiers);
        }
    }
    void Type(const QString& text) { QTest::keyClicks(Canvas(), text); }
    const ShiftMessage& Message() { return editor->Message(); }

    std::unique_ptr<frmShiftMsg> editor;
};

TEST_F(FrmShiftMsgCellsTest, UndoAndRedoBringBackTheCellsAndTheirView) {
    Type(Letters(40));
    Key(Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(editor->SelectionCount(), 40);
    // With a selection the colour box recolours the selected cells, and index 3 is code D. This is
    // one undo step for all 40 cells.
    testing::Control<QComboBox>(*editor, "ComboColor")->setCurrentIndex(3);
    Key(Qt::Key_Backspace);  // the selection
    ASSERT_EQ(Message().size(), 0u);
    EXPECT_EQ(testing::Control<QLabel>(*editor, "lblFree")->text(), "1000 free");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Message().Text, Letters(40).toStdString());
    EXPECT_EQ(Message().ColorCodes, std::string(40, 'D'));
    EXPECT_EQ(testing::Control<QLabel>(*editor, "lblFree")->text(), "960 free");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Message().ColorCodes, std::string(40, 'A'));
    // The third undo goes past the deletion and the recolouring to the typing, where each letter
    // is a step of its own, so 39 remain. With the caret at 39 and 30 cells in view, the first
    // visible cell is 9.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Message().size(), 39u);
    EXPECT_EQ(editor->Cursor(), 39);
    EXPECT_EQ(editor->FirstVisible(), 9) << "the view follows the caret";

    // Saving in the middle of the history marks the state with 39 cells as the unmodified one.
    // Undo and redo stay available on both sides of it.
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "butSave"), Qt::LeftButton);
    ASSERT_FALSE(editor->Modified());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(editor->Modified());
    // Ctrl+Shift+Z is a second key for redo. The three redos bring back the last letter, the
    // colour and the deletion in turn.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Message().size(), 0u);
    Key(Qt::Key_Z, Qt::ControlModifier, 2);
    EXPECT_EQ(Message().size(), 40u);
    EXPECT_TRUE(editor->Modified());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Message().size(), 39u);
    EXPECT_FALSE(editor->Modified()) << "back to what the file holds";

    // New starts a history of its own.
    m_prompts.Answer(PromptAnswer::No);
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "butNew"), Qt::LeftButton);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Message().size(), 0u);
}

// One line has none above or below: Up and Down, with Shift or without,
// leave the caret, the selection and the text as they are.
TEST_F(FrmShiftMsgCellsTest, UpAndDownLeaveTheOneLineAsItIs) {
    Type(QStringLiteral("ABCDE"));
    // The caret goes from 5 to 3 and leaves D and E selected. Those numbers must survive all four
    // key combinations.
    Key(Qt::Key_Left, Qt::ShiftModifier, 2);
    ASSERT_EQ(editor->SelectionCount(), 2);
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            Key(key, modifiers);
            EXPECT_EQ(editor->Cursor(), 3) << key;
            EXPECT_EQ(editor->SelectionFirst(), 3) << key;
            EXPECT_EQ(editor->SelectionCount(), 2) << key;
        }
    }
    EXPECT_EQ(Message().Text, "ABCDE");
}

TEST_F(FrmShiftMsgCellsTest, PastedCellsKeepTheirAttributesWithinTheThousand) {
    Type("AB");
    testing::Control<QComboBox>(*editor, "ComboColor")->setCurrentIndex(1);
    testing::Control<QCheckBox>(*editor, "chkBlink")->setChecked(true);
    Type("CD");
    Key(Qt::Key_Left, Qt::ShiftModifier, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Home);
    // The pasted cells keep their own attributes, not those typed next.
    testing::Control<QComboBox>(*editor, "ComboColor")->setCurrentIndex(2);
    testing::Control<QCheckBox>(*editor, "chkBlink")->setChecked(false);
    Key(Qt::Key_V, Qt::ControlModifier);
    // The four strings are text, sizes, colours and blink flags, with one character for each cell.
    // The pasted C and D bring their colour B and their blinking along, although colour C without
    // blinking is set at this moment.
    EXPECT_EQ(Message(), (ShiftMessage{"CDABCD", "AAAAAA", "BBAABB", "BBNNBB"}));
    EXPECT_EQ(editor->Cursor(), 2);

    // Six cells and 994 more make exactly 1000, so this paste still fits. The caret moves from 2
    // to 996, and the view starts 30 cells before it.
    QGuiApplication::clipboard()->setText(Letters(994));
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Message().size(), 1000u);
    EXPECT_EQ(editor->FirstVisible(), 996 - 30);
    // The same text no longer fits and is refused as a whole, not cut to size.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Message().size(), 1000u);
    EXPECT_EQ(m_prompts.beeps(), 1) << "a paste that does not fit is refused";
    // Cut then paste puts them back.
    Key(Qt::Key_Left, Qt::ShiftModifier, 3);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Message().size(), 997u);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Message().size(), 1000u);
    EXPECT_EQ(m_prompts.beeps(), 1);
}

TEST_F(FrmShiftMsgCellsTest, ADragBeyondTheCanvasScrollsAndSelects) {
    Type(Letters(40));
    Key(Qt::Key_Home);
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    // A move event names no button of its own. The left one is given as held, which is what makes
    // this a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 10), Canvas()->mapToGlobal(QPointF(400, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Canvas(), &move);
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
    // At 12 pixels a cell, 400 pixels is a third of the way into the cell after 33, so the caret
    // stops at 33. That is three cells past the view, which scrolls by three.
    EXPECT_EQ(editor->Cursor(), 33);
    EXPECT_EQ(editor->FirstVisible(), 3);
    EXPECT_EQ(editor->SelectionCount(), 33);
    // The canvas counts from the first visible cell. The selection covers 0 to 32 of the message,
    // but 0 to 2 are scrolled out, which leaves the 30 cells in view.
    EXPECT_EQ(Canvas()->SelectionFirst(), 0);
    EXPECT_EQ(Canvas()->SelectionCells(), 30) << "the part in view";

    // Changes all 33 selected cells, including the three that are out of view, and leaves the last
    // seven alone.
    testing::Control<QComboBox>(*editor, "ComboSize")->setCurrentIndex(1);
    EXPECT_EQ(Message().SizeCodes, std::string(33, 'B') + std::string(7, 'A'));
}

TEST_F(FrmShiftMsgCellsTest, TheWindowCanBeResizedAroundItsCanvas) {
    // A window of fixed size would have equal limits.
    EXPECT_LT(editor->minimumWidth(), editor->maximumWidth());
    editor->resize(editor->width() + 200, editor->height() + 50);
    QApplication::processEvents();
    const QPoint centre = Canvas()->mapTo(editor.get(), Canvas()->rect().center());
    // Whole-number halves can differ by one pixel, hence the tolerance.
    EXPECT_LE(std::abs(centre.x() - editor->width() / 2), 1);
    EXPECT_EQ(Canvas()->size(), QSize(kShiftCanvasWidth, kShiftCanvasHeight));
}

}  // namespace
}  // namespace pavrix
