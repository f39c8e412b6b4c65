// A screen reader reads a line area's characters and caret through the text
// interface.
#include "pages/qt_msg_line_area_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <memory>

#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "scrolling/frm_shift_msg.h"
#include "tests/support/controls.h"
#include "tests/support/editor_window.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// Simulated clicks and keys change a line area, and the tests then read it back through its
// accessible interface: text, caret and the screen rectangles of characters. The first test uses
// the message editor with its several line areas, the second the frmShiftMsg editor, whose one
// area scrolls. The interface is fetched once and read again after later keys, so it has to follow
// the widget's current content.
class LineAreaAccessibleTest : public testing::TwoLinePanelTest {
protected:
    static QAccessibleTextInterface* TextOf(QWidget* area) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area);
        return accessible ? accessible->textInterface() : nullptr;
    }
};

TEST_F(LineAreaAccessibleTest, MessageLineShowsItsTextAndCaret) {
    frmMsgEditor editor(LinkFactory::FromSettings());
    Show(editor);
    testing::AnswerNextModal<frmDimension>([](frmDimension& dialog) {
        testing::Control<QListWidget>(dialog, "List1")->setCurrentRow(0);
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
    });
    QTest::mouseClick(editor.butNew, Qt::LeftButton);
    Show(editor);
    MsgLineArea* line2 = editor.Picture1[1];
    QTest::mouseClick(line2, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
    QTest::keyClicks(line2, QStringLiteral("AB C"));
    // Moves the caret from 4, behind the C, to 3, so that the caret position checked below differs
    // from the character count of 4.
    QTest::keyClick(line2, Qt::Key_Left);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(line2);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Line 2");
    EXPECT_EQ(accessible->text(QAccessible::Value), "AB C");
    EXPECT_TRUE(accessible->text(QAccessible::Description).contains("colours and sizes"));
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_TRUE(accessible->state().focused);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 4);
    EXPECT_EQ(text->text(0, -1), "AB C");
    // The end offset is exclusive: 1 to 3 gives the B at 1 and the space at 2.
    EXPECT_EQ(text->text(1, 3), "B ");
    EXPECT_EQ(text->cursorPosition(), 3);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(3, QAccessible::WordBoundary, &start, &end), "C");
    // Cell 2 of the line, on the screen.
    const QRect cell = text->characterRect(2);
    // A cell is 12 pixels wide and the first starts at x = 1, so offset 2 starts at 2 * 12 + 1 =
    // 25, mapped to the screen because the interface reports screen coordinates.
    EXPECT_EQ(cell.topLeft(), line2->mapToGlobal(QPoint(2 * 12 + 1, 0)));
    EXPECT_EQ(text->offsetAtPoint(cell.center()), 2);
    // The caret's place after the last character has a cell too, no further one.
    EXPECT_EQ(text->characterRect(4).left(), line2->mapToGlobal(QPoint(4 * 12 + 1, 0)).x());
    EXPECT_TRUE(text->characterRect(5).isEmpty());
    // The other lines are empty, each under its own name.
    EXPECT_EQ(TextOf(editor.Picture1[0])->characterCount(), 0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(editor.Picture1[11])->text(QAccessible::Name),
              "Line 12");

    // With the caret at 3, Backspace removes the space at offset 2; the C moves up and the caret
    // ends at 2.
    QTest::keyClick(line2, Qt::Key_Backspace);
    EXPECT_EQ(text->text(0, -1), "ABC");
    EXPECT_EQ(text->cursorPosition(), 2);
}

TEST_F(LineAreaAccessibleTest, ScrollingLineReadsWholeWhileShowingPartOfIt) {
    frmShiftMsg editor(LinkFactory::FromSettings());
    Show(editor);
    MsgLineArea* canvas = editor.Picture1;
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
    const QString typed = QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
    QTest::keyClicks(canvas, typed);
    // The 43 characters have to overflow the view; with nothing scrolled out, the checks of hidden
    // and first visible characters would not test scrolling.
    ASSERT_GT(editor.FirstVisible(), 0);

    QAccessibleTextInterface* text = TextOf(canvas);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(canvas)->text(QAccessible::Name), "Line 1");
    EXPECT_EQ(text->text(0, -1), typed);
    EXPECT_EQ(text->cursorPosition(), typed.size());
    // A character scrolled out of the view has no place on the screen; the
    // first one shown sits in the first cell.
    EXPECT_TRUE(text->characterRect(0).isEmpty());
    EXPECT_EQ(text->characterRect(editor.FirstVisible()).topLeft(),
              canvas->mapToGlobal(QPoint(1, 0)));

    QTest::keyClick(canvas, Qt::Key_Home);
    EXPECT_EQ(text->cursorPosition(), 0);
}

}  // namespace
}  // namespace pavrix
