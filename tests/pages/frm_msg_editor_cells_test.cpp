// The Message Editor on wide pages, and its undo, selection and clipboard.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "pages/cell_clipboard.h"
#include "pages/char_canvas.h"
#include "pages/frm_msg_editor.h"
#include "tests/support/controls.h"
#include "tests/support/editor_window.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// Works the editor as a user does, with clicks and keys sent to its widgets, and reads the outcome
// from its page, caret and selection. Lines are numbered from 1 and cells within a line from 0. A
// test calls OpenPage before it touches a line, so that the page has the size its numbers rely on.
class FrmMsgEditorCellsTest : public testing::EditorWindowTest<frmMsgEditor> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // The clipboard belongs to the whole application and outlives a test, so what an earlier
        // one copied must not be there to paste.
        QGuiApplication::clipboard()->clear();
        OpenEditor();
    }

    // Opens an empty page of the given dimension, from a file.
    void OpenPage(int rows, int columns) {
        // The page goes the whole way through a file: its text is written, the path is queued as
        // the answer to the file prompt, and then Open is clicked. The answer has to be queued
        // before the click. A failed assertion here ends this helper but not the test that called
        // it.
        PageMessage page;
        page.Rows = std::int16_t(rows);
        page.Columns = std::int16_t(columns);
        WriteFile("page.msg", MsgFileText(page));
        m_prompts.ChooseNext(Path("page.msg"));
        QTest::mouseClick(testing::Control<QPushButton>(*editor, "butOpen"), Qt::LeftButton);
        ASSERT_EQ(editor->Page().Rows, rows);
    }

    // Finds the line's widget by its object name, and gives null for a line that the page does not
    // have.
    MsgLineArea* Area(int line) {
        return editor->findChild<MsgLineArea*>(QStringLiteral("Picture1_%1").arg(line));
    }
    void Key(int line, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Area(line), key, modifiers);
    }
    void Type(int line, const QString& text) { QTest::keyClicks(Area(line), text); }
    const PageLine& Line(int line) { return editor->Page().Line(line); }
    // The preview drawn and the window laid out, as after the events of the moment.
    void Settle() {
        testing::Control<PanelPreview>(*editor, "Preview")->Picture();
        QApplication::processEvents();
    }

    // True when the caret of `line` lies within the visible part of the lines.
    bool CaretInView(int line) {
        // The caret's left edge at half the cell's height is carried into the viewport's
        // coordinates, so the scroll position is already counted in. A caret scrolled off to the
        // left gets a negative x and falls outside the rectangle.
        const QWidget* viewport = testing::Control<QScrollArea>(*editor, "scrollLines")->viewport();
        const QPoint caret = Area(line)->mapTo(
            viewport, QPoint(editor->CursorColumn(line) * kCellWidth, kCellHeight / 2));
        return viewport->rect().contains(caret);
    }
};

// Runs through A to Z and starts over, so Letters(28) ends in "ZAB".
QString Letters(int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QChar('A' + i % 26);
    }
    return text;
}

TEST_F(FrmMsgEditorCellsTest, AWidePageIsEditedFromEndToEndWithTheCaretInView) {
    EXPECT_LT(editor->minimumWidth(), editor->maximumWidth()) << "the window can be resized";
    // A normal character takes 5 dot-columns, so 3000 columns hold 600 cells per line.
    OpenPage(12, 3000);
    QScrollBar& bar = *testing::Control<QScrollArea>(*editor, "scrollLines")->horizontalScrollBar();
    EXPECT_EQ(Area(1)->width(), 600 * kCellWidth + 5);
    EXPECT_EQ(testing::Control<QLabel>(*editor, "lblFree_1")->text(), "600 free");
    EXPECT_TRUE(testing::Control<QLabel>(*editor, "lblFree_12")->isVisible());

    QTest::mouseClick(Area(1), Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    // Typing in runs of 100 checks that the view follows the caret all along the line and not just
    // at its end.
    for (int i = 0; i < 600; i += 100) {
        Type(1, Letters(100));
        ASSERT_TRUE(CaretInView(1)) << "after " << i + 100 << " characters";
    }
    EXPECT_EQ(Line(1).size(), 600u);
    EXPECT_EQ(testing::Control<QLabel>(*editor, "lblFree_1")->text(), "0 free");
    EXPECT_GT(bar.value(), 0);
    // The line is full at 600 cells, so this is one character too many.
    Type(1, "Z");
    EXPECT_EQ(m_prompts.beeps(), 1) << "a full line beeps";

    Key(1, Qt::Key_Home);
    EXPECT_EQ(bar.value(), 0);
    Key(1, Qt::Key_End);
    EXPECT_TRUE(CaretInView(1));
    // Tab to the next line shows that line's caret, at its start.
    Key(1, Qt::Key_Tab);
    ASSERT_TRUE(Area(2)->hasFocus());
    EXPECT_TRUE(CaretInView(2));
    Key(2, Qt::Key_Up);
    // Down to the last line, whose caret stands at its start.
    for (int line = 1; line < 12; ++line) {
        Key(line, Qt::Key_Down);
        EXPECT_TRUE(CaretInView(line + 1)) << line + 1;
    }
    Type(12, "END");
    EXPECT_EQ(Line(12).Text, "END");
    EXPECT_TRUE(CaretInView(12));

    // The shift buttons move by the width of the view.
    const int width = testing::Control<QScrollArea>(*editor, "scrollLines")->viewport()->width();
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "Command4"), Qt::LeftButton);
    EXPECT_EQ(bar.value(), width);
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "Command4"), Qt::LeftButton);
    EXPECT_EQ(bar.value(), 2 * width);
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "Command3"), Qt::LeftButton);
    EXPECT_EQ(bar.value(), width);

    // A narrower window: the view still follows the caret.
    editor->resize(editor->width() / 2, editor->height());
    QApplication::processEvents();
    Key(12, Qt::Key_Up);
    Key(11, Qt::Key_Up);
    Type(10, Letters(300));
    EXPECT_TRUE(CaretInView(10));
    EXPECT_EQ(testing::Control<QLabel>(*editor, "lblFree_10")->text(), "300 free");
}

TEST_F(FrmMsgEditorCellsTest, UndoAndRedoRetraceTypingDeletingAndRecolouring) {
    OpenPage(2, 80);
    QTest::mouseClick(Area(1), Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    Type(1, "ABCD");
    // Builds the history that the table below retraces: four letters typed, D removed, "BC"
    // selected by two steps to the left, recoloured and deleted. That makes seven steps, since
    // each letter counts as its own and selecting counts as none.
    Key(1, Qt::Key_Backspace);
    Key(1, Qt::Key_Left, Qt::ShiftModifier);
    Key(1, Qt::Key_Left, Qt::ShiftModifier);
    testing::Control<QComboBox>(*editor, "ComboColor")->setCurrentIndex(1);  // green for "BC"
    Key(1, Qt::Key_Delete);                                                  // the selection
    ASSERT_EQ(Line(1).Text, "A");

    struct State {
        const char* text;
        const char* colors;
        int caret;
    };
    // Each Ctrl+Z goes one state down this table, with the caret where the
    // change was made; each Ctrl+Y one up.
    const State states[] = {{"A", "A", 1},       {"ABC", "ABB", 1}, {"ABC", "AAA", 1},
                            {"ABCD", "AAAA", 4}, {"ABC", "AAA", 3}, {"AB", "AA", 2},
                            {"A", "A", 1},       {"", "", 0}};
    const auto expect = [&](const State& state, const char* what) {
        EXPECT_EQ(Line(1).Text, state.text) << what;
        EXPECT_EQ(Line(1).ColorCodes, state.colors) << what;
        EXPECT_EQ(Line(1).SizeCodes.size(), Line(1).size()) << what;
        // Compares the contents of the two strings, not their addresses. The caret is checked for
        // the plain undo steps alone, because the table holds no caret for a redo; the extra undo
        // with its longer label skips the check too.
        if (what == std::string_view("undo")) {
            EXPECT_EQ(editor->CursorColumn(1), state.caret) << what;
        }
    };
    for (std::size_t i = 1; i < std::size(states); ++i) {
        Key(1, Qt::Key_Z, Qt::ControlModifier);
        expect(states[i], "undo");
    }
    // The seven steps are used up, so an eighth undo must leave the empty line as it is.
    Key(1, Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
    expect(states[std::size(states) - 1], "undo at the start");
    // The index is unsigned and is lowered within the condition, so the body runs for 6 down to 0
    // and stops without wrapping round. Odd states are reached with Ctrl+Y and even ones with
    // Ctrl+Shift+Z, which tests both keys for redo.
    for (std::size_t i = std::size(states) - 1; i-- > 0;) {
        Key(1, i % 2 ? Qt::Key_Y : Qt::Key_Z,
            i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        expect(states[i], "redo");
    }

    // The modified mark: set while the page differs from its file.
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "butSave"), Qt::LeftButton);
    ASSERT_FALSE(editor->Modified());
    // The undo leaves the saved state and the redo returns to it, so the mark has to be worked out
    // against what was saved: a flag set by any change would stay on after the redo.
    Key(1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->Modified());
    Key(1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(editor->Modified());
    Key(1, Qt::Key_Z, Qt::ControlModifier);
    // After the undo the line is "ABC" with the caret at 1 and nothing selected, so Q goes in
    // between A and B. The Ctrl+Y that follows must find nothing to redo.
    Type(1, "Q");  // a new change drops what was undone
    Key(1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Line(1).Text, "AQBC");
    EXPECT_TRUE(editor->Modified());

    // A field is one step.
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "cmdAddDate"), Qt::LeftButton);
    // The 4 cells of "AQBC" and the 11 of "DD MMM YYYY" make 15, and a single undo takes all 11
    // away.
    ASSERT_EQ(Line(1).size(), 15u);
    Key(1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Line(1).Text, "AQBC");
}

TEST_F(FrmMsgEditorCellsTest, CutAndPasteCarryCellsWithTheirAttributes) {
    OpenPage(2, 80);
    QTest::mouseClick(Area(1), Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    Type(1, "AB");
    testing::Control<QComboBox>(*editor, "ComboColor")->setCurrentIndex(1);
    // From here the typed cells get colour B, size C and blinking, so "CD" differs from "AB" in
    // all three attributes.
    testing::Control<QComboBox>(*editor, "ComboSize")->setCurrentIndex(2);
    testing::Control<QCheckBox>(*editor, "chkBlink")->setChecked(true);
    Type(1, "CD");
    Key(1, Qt::Key_Home);
    Key(1, Qt::Key_Right);
    // The caret stands at 1, and the two steps with Shift select "BC": one plain cell and one with
    // the new attributes, so that a mix of the two must survive the cut.
    Key(1, Qt::Key_Right, Qt::ShiftModifier);
    Key(1, Qt::Key_Right, Qt::ShiftModifier);
    Key(1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Line(1).Text, "AD");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "BC") << "plain text for other programs";

    Key(1, Qt::Key_End);
    Key(1, Qt::Key_V, Qt::ControlModifier);
    // A PageLine lists text, sizes, colours and blink flags. "AD" keeps sizes AC, colours AB and
    // flags NB, and the pasted "BC" adds the same pairs again, which gives ACAC, ABAB and NBNB.
    EXPECT_EQ(Line(1), (PageLine{"ADBC", "ACAC", "ABAB", "NBNB"}));
    EXPECT_EQ(editor->CursorColumn(1), 4);
    // Over a selection, the paste takes its place.
    Key(1, Qt::Key_Home, Qt::ShiftModifier);
    // Shift+Home has selected all four cells, so the two pasted ones are all that remains.
    Key(1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(1), (PageLine{"BC", "AC", "AB", "NB"}));

    // Text of another program takes the attributes of what is typed next.
    testing::Control<QComboBox>(*editor, "ComboColor")->setCurrentIndex(2);
    // One line break at the end is dropped without a beep, while the break within "a\nb" below is
    // refused. The two new cells take colour C, and the size C and blinking that are still chosen.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\u00e9\n"));
    Key(1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(1), (PageLine{"BCx\xe9", "ACCC", "ABCC", "NBBB"}));
    EXPECT_EQ(m_prompts.beeps(), 0);

    // What a line cannot hold is refused whole, with the beep.
    struct Case {
        QString text;
        const char* why;
    };
    // A line of 80 columns holds 16 cells of this width and 4 are taken, so 12 are free and 13 are
    // too many. In the third case the euro sign alone could be stored, but its neighbour cannot,
    // and so neither goes in.
    for (const Case& c : {Case{QStringLiteral("a\tb"), "a control character"},
                          Case{QStringLiteral("a\nb"), "a line break"},
                          Case{QStringLiteral("\u20ac\u4e00"), "outside Windows-1252"},
                          Case{Letters(13), "13 cells where 12 are free"}}) {
        const int beeps = m_prompts.beeps();
        QGuiApplication::clipboard()->setText(c.text);
        Key(1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Line(1).Text, "BCx\xe9") << c.why;
        EXPECT_EQ(m_prompts.beeps(), beeps + 1) << c.why;
    }
    QGuiApplication::clipboard()->setText(Letters(12));
    Key(1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(1).size(), 16u) << "12 cells fit exactly";

    // Copy leaves the line, and a paste goes into another line too.
    Key(1, Qt::Key_A, Qt::ControlModifier);
    Key(1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Line(1).size(), 16u);
    Key(1, Qt::Key_Down);
    Key(2, Qt::Key_V, Qt::ControlModifier);
    // Equal lines mean that the attributes came along as well, not just the text.
    EXPECT_EQ(Line(2), Line(1));
}

TEST_F(FrmMsgEditorCellsTest, ADraggedSelectionTakesTheColourSizeAndBlinkChosen) {
    OpenPage(2, 80);
    QTest::mouseClick(Area(2), Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    Type(2, "ABCDE");
    // From the left half of cell 1 to the left half of cell 4: "BCD".
    QTest::mousePress(Area(2), Qt::LeftButton, Qt::NoModifier, QPoint(14, 10));
    QTest::mouseMove(Area(2), QPoint(40, 10));
    // The event is built by hand so that it carries the left button as held down, which is what
    // makes a move a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 10), Area(2)->mapToGlobal(QPointF(50, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Area(2), &move);
    QTest::mouseRelease(Area(2), Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    ASSERT_EQ(editor->SelectionFirst(), 1);
    ASSERT_EQ(editor->SelectionCount(), 3);
    EXPECT_EQ(Area(2)->SelectionCells(), 3) << "the line shows it";

    testing::Control<QComboBox>(*editor, "ComboColor")->setCurrentIndex(15);
    testing::Control<QComboBox>(*editor, "ComboSize")->setCurrentIndex(3);
    testing::Control<QCheckBox>(*editor, "chkBlink")->setChecked(true);
    // Cells 1 to 3 take size D, colour P and blinking, while the cells on both sides of the
    // selection keep theirs.
    EXPECT_EQ(Line(2), (PageLine{"ABCDE", "ADDDA", "APPPA", "NBBBN"}));
    EXPECT_EQ(editor->SelectionCount(), 3) << "the selection stays for the next choice";

    // Each choice is one step; what is typed next takes them too.
    Key(2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Line(2).BlinkFlags, "NNNNN");
    EXPECT_EQ(Line(2).SizeCodes, "ADDDA");
    Key(2, Qt::Key_End);
    Type(2, "F");
    EXPECT_EQ(Line(2).ColorCodes.back(), 'P');
    EXPECT_EQ(Line(2).SizeCodes.back(), 'D');
    // Without a selection a choice changes nothing already typed.
    testing::Control<QComboBox>(*editor, "ComboColor")->setCurrentIndex(0);
    EXPECT_EQ(Line(2).ColorCodes, "APPPAP");

    // The entry the list already shows, chosen again, applies to a selection.
    Key(2, Qt::Key_Left, Qt::ShiftModifier);
    // The list already stands at this entry, so choosing it again does not change its index. An
    // editor that reacted to index changes alone would miss the choice.
    testing::Control<QComboBox>(*editor, "ComboColor")->showPopup();
    QTest::keyClick(testing::Control<QComboBox>(*editor, "ComboColor")->view(), Qt::Key_Return);
    EXPECT_EQ(Line(2).ColorCodes, "APPPAA");
}

TEST_F(FrmMsgEditorCellsTest, AFieldIsRemovedAndBroughtBackWhole) {
    OpenPage(2, 80);
    QTest::mouseClick(Area(1), Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    Type(1, "A");
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "cmdAddDate"), Qt::LeftButton);
    Type(1, "B");
    const std::string dated = "ADD MMM YYYYB";
    ASSERT_EQ(Line(1).Text, dated);

    // Backspace after the date, Delete within it, a cell of it typed over.
    Key(1, Qt::Key_Left);
    // One step left from the end puts the caret at 12, right behind the date in cells 1 to 11.
    // Backspace takes all 11 cells, and the caret falls back to where the date began.
    Key(1, Qt::Key_Backspace);
    EXPECT_EQ(Line(1).Text, "AB");
    EXPECT_EQ(editor->CursorColumn(1), 1);
    Key(1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Line(1).Text, dated) << "undo brings the date back whole";
    EXPECT_EQ(Line(1).ColorCodes.size(), dated.size());

    Key(1, Qt::Key_Home);
    // Four steps from the start put the caret at 4, inside the date. Delete there removes the
    // cells to the left of the caret too, so the caret must move back to 1.
    for (int i = 0; i < 4; ++i) {
        Key(1, Qt::Key_Right);
    }
    Key(1, Qt::Key_Delete);
    EXPECT_EQ(Line(1).Text, "AB");
    EXPECT_EQ(editor->CursorColumn(1), 1);
    Key(1, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Line(1).Text, dated);

    Key(1, Qt::Key_Home);
    Key(1, Qt::Key_Right);
    Key(1, Qt::Key_Right, Qt::ShiftModifier);
    Type(1, "x");
    EXPECT_EQ(Line(1).Text, "AxB") << "typing over one cell replaces the field";
    Key(1, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Line(1).Text, dated);

    // A graphic: typing between its mark and letter goes after it; a cut of
    // its letter takes the mark with it, and the paste brings back both.
    Key(1, Qt::Key_End);
    testing::Control<QComboBox>(*editor, "ComboGraphic")->setCurrentIndex(2);
    // Setting the index from code does not emit activated, so the signal that a user's choice
    // would give is sent by hand.
    emit testing::Control<QComboBox>(*editor, "ComboGraphic")->activated(2);
    ASSERT_EQ(Line(1).Text, dated + "~C");
    Key(1, Qt::Key_Left);
    // The caret stands at 14, between the mark in cell 13 and its letter in cell 14. The y goes
    // into cell 15 so that the pair stays together, and the caret ends at 16.
    Type(1, "y");
    EXPECT_EQ(Line(1).Text, dated + "~Cy");
    EXPECT_EQ(editor->CursorColumn(1), int(dated.size()) + 3);
    Key(1, Qt::Key_Left);
    // Selects the letter alone, in cell 14; the cut has to widen the selection to the mark in cell
    // 13.
    Key(1, Qt::Key_Left, Qt::ShiftModifier);
    Key(1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Line(1).Text, dated + "y");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "~C");
    Key(1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(1).Text, dated + "~Cy");
    EXPECT_EQ(m_prompts.beeps(), 0);
}

TEST_F(FrmMsgEditorCellsTest, TheWindowFitsItsPageAndKeepsItsButtonsAlike) {
    OpenPage(12, 3000);
    // Heights are read after the pending events have run, since the layout would otherwise still
    // be that of the page before.
    Settle();
    const int tall = editor->height();
    OpenPage(2, 80);
    Settle();

    EXPECT_LT(editor->height(), tall - 150) << "shrinks to two lines";
    // The preview stands right below the lines, its caption on its board.
    QLabel* caption = testing::Control<PanelPreview>(*editor, "Preview")->Caption();
    // Brings the tops into the editor's coordinates, because the widgets compared need not share a
    // parent.
    const auto top = [&](QWidget* w) { return w->mapTo(editor.get(), QPoint(0, 0)).y(); };
    EXPECT_LE(top(caption) - (top(testing::Control<QScrollArea>(*editor, "scrollLines")) +
                              testing::Control<QScrollArea>(*editor, "scrollLines")->height()),
              20);
    EXPECT_LE(top(testing::Control<PanelPreview>(*editor, "Preview")->View()) -
                  (top(caption) + caption->height()),
              10);
    OpenPage(12, 240);
    Settle();
    // Compared with the height for the first twelve-line page, with 60 pixels of play.
    EXPECT_GT(editor->height(), tall - 60) << "grows again for twelve lines";

    // Maximised, the file buttons keep one width, wide enough for each caption.
    editor->showMaximized();
    QApplication::processEvents();
    const QWidget* buttons[] = {testing::Control<QPushButton>(*editor, "butNew"),
                                testing::Control<QPushButton>(*editor, "butOpen"),
                                testing::Control<QPushButton>(*editor, "butSave"),
                                testing::Control<QPushButton>(*editor, "butSaveAs"),
                                testing::Control<QPushButton>(*editor, "butSend"),
                                testing::Control<QPushButton>(*editor, "butExit"),
                                testing::Control<RecentFilesButton>(*editor, "butRecent")};
    for (const QWidget* button : buttons) {
        // Equal widths alone would also hold for buttons stretched across the maximised window,
        // which the limit of 200 below rules out.
        EXPECT_EQ(button->width(), testing::Control<QPushButton>(*editor, "butNew")->width())
            << button->objectName().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width());
    }
    EXPECT_EQ(testing::Control<RecentFilesButton>(*editor, "butRecent")->text(), "Recent Files");
    EXPECT_LT(testing::Control<QPushButton>(*editor, "butNew")->width(), 200);
}

TEST_F(FrmMsgEditorCellsTest, TabFollowsTheVisualOrder) {
    OpenPage(2, 80);
    testing::Control<QPushButton>(*editor, "butNew")->setFocus();
    QStringList visited;
    for (int i = 0; i < 18; ++i) {
        // The name is noted before Tab is pressed, so the button that got the focus by hand comes
        // first and the eighteenth Tab is not recorded.
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // A page of two lines puts two line widgets into the chain, between the shift buttons and the
    // preview; a page with more lines would need more steps.
    EXPECT_EQ(visited, (QStringList{"butNew", "butOpen", "butRecent", "butSave", "butSaveAs",
                                    "butSend", "butExit", "ComboColor", "ComboSize", "chkBlink",
                                    "ComboGraphic", "cmdAddDate", "cmdAddTime", "Command3",
                                    "Command4", "Picture1_1", "Picture1_2", "PreviewView"}));
}

}  // namespace
}  // namespace pavrix
