/*
 * Drives the message editor through its real buttons, line areas and key events, and checks the
 * page it holds, the files it writes and the pixels it draws. The fixture builds an editor on a
 * temporary program directory with recorded prompts; answers to prompts and dialogs are queued
 * before the click that raises them, because a modal dialog blocks that click until it closes. The
 * tests go from typing and caret moves through opening, saving and sending to the question about
 * unsaved changes, which a parameterised suite puts to four operations with three answers. A last
 * test opens the editor from the main window.
 */
#include "pages/frm_msg_editor.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

#include "app/frm_main.h"
#include "core/settings.h"
#include "pages/char_canvas.h"
#include "pages/frm_dimension.h"
#include "pages/frm_send_msg.h"
#include "tests/support/controls.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"
#include "tests/support/wired_panel.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;

// Dimensions offered by the Set Dimension dialog, in this order.
constexpr const char* kSettings =
    "[Dimension Config]\r\n"
    "ID001=2x080,Mono\r\n"
    "ID002=12x096,Mono\r\n"
    "ID003=3x080,Tri\r\n";

constexpr const char* kTwoLineFile =
    "*** Pavrix Message File ***\r\n"
    "Row = 2\r\n"
    "Col = 80\r\n"
    "<L01><SA><CA>HELLO\r\n"
    "<L02><SE><CB>AB\r\n";

// The bytes of the file at an absolute path; empty when there is none.
std::string ReadAbsolute(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The base class supplies the directory helpers and m_prompts, which records messages and beeps
// and hands out queued answers. Lines are numbered from 1 in the helpers, cells and caret columns
// from 0.
class FrmMsgEditorTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        // Written before the editor is made, so that the Set Dimension dialog finds its three
        // entries.
        WriteFile("pavrix.ini", kSettings);
        editor = std::make_unique<frmMsgEditor>(LinkFactory::FromSettings());
        editor->show();
        Activate();
    }

    void TearDown() override {
        editor.reset();
        ProgramDirTest::TearDown();
    }

    // New through the Set Dimension dialog, choosing its entry `row`.
    void NewPage(int row) {
        // The handler is registered before the click, since the click returns only once the dialog
        // has closed. Row 0 gives 2x80, row 1 gives 12x96 and row 2 gives 3x80. If the current
        // page is modified, the save prompt comes first and its answer must be queued beforehand.
        bool answered = false;
        AnswerNextModal<frmDimension>([row, &answered](frmDimension& dialog) {
            answered = true;
            testing::Control<QListWidget>(dialog, "List1")->setCurrentRow(row);
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butOK"), Qt::LeftButton);
        });
        QTest::mouseClick(editor->butNew, Qt::LeftButton);
        // An ASSERT in a helper leaves only the helper; the test itself runs on with the failure
        // recorded.
        ASSERT_TRUE(answered);
        Activate();
    }

    // The editor is the active window again once a dialog over it has closed.
    void Activate() {
        // Keyboard focus exists only in the active window, so the hasFocus() checks depend on
        // this.
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }

    void OpenFile(const QString& name) {
        // The path is queued first, because the click already asks for it. With a modified page
        // the save prompt needs an answer too.
        m_prompts.ChooseNext(Path(name));
        QTest::mouseClick(editor->butOpen, Qt::LeftButton);
    }

    // The areas exist for lines the page does not have as well; those are just hidden. A line
    // number without an area gives null.
    MsgLineArea* Area(int line) {
        return editor->findChild<MsgLineArea*>(QStringLiteral("Picture1_%1").arg(line));
    }

    // Clicks into line `line` at `x` pixels, which gives it the focus.
    void Click(int line, int x) {
        // The areas are 20 pixels high, so y = 10 hits the middle.
        QTest::mouseClick(Area(line), Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    }

    // The key goes to the area of the line given, so after an Up or Down the test must name the
    // new line.
    void Key(int line, Qt::Key key) { QTest::keyClick(Area(line), key); }
    void Type(int line, const QString& text) { QTest::keyClicks(Area(line), text); }
    // A key that produces `text`, also one that QTest cannot spell.
    void Produce(int line, const QString& text) {
        // With Key_unknown the editor can go by the text alone. There is no key release, and
        // sendEvent returns when the press has been handled.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(Area(line), &event);
    }

    // The text is held as Windows-1252 bytes, one for each cell, and not as UTF-8.
    const std::string& Text(int line) { return editor->Page().Line(line).Text; }

    // True when some pixel of cell `index` (from 0) of the line differs from the background.
    bool CellDrawn(int line, int index) {
        const QImage& image = Area(line)->image();
        const QRgb background = CanvasBackground().rgb();
        // Starts one pixel in, because the caret is drawn in a cell's first pixel column: x = 0
        // for cell 0, x = 12 for cell 1. For cell 1 the columns looked at are 13 to 23, so a caret
        // alone does not count as a character.
        for (int x = index * kCellWidth + 1; x < (index + 1) * kCellWidth; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != background) {
                    return true;
                }
            }
        }
        return false;
    }

    // Calls the timer's slot by name, so a test can step the blink without waiting. A renamed slot
    // still compiles and shows up as a failed assertion here.
    void BlinkTick() { ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), "onTimer2Tick")); }

    // As a list, so that one comparison catches a missing message, an extra one and a wrong order.
    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const RecordedMessage& message : m_prompts.messages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    std::unique_ptr<frmMsgEditor> editor;
};

TEST_F(FrmMsgEditorTest, OpensWithoutAPage) {
    EXPECT_EQ(editor->objectName(), "frmMsgEditor");
    EXPECT_EQ(editor->windowTitle(), "Message Editor");
    EXPECT_TRUE(editor->isModal());
    EXPECT_EQ(editor->ComboColor->count(), 16);
    EXPECT_EQ(editor->ComboSize->count(), 4);
    // Asserted, since the next line reads entry 25, the last letter.
    ASSERT_EQ(editor->ComboGraphic->count(), 26);
    EXPECT_EQ(editor->ComboGraphic->itemText(25), "Z");
    // The casts give the list one element type, as it mixes buttons with a combo box.
    for (QWidget* control :
         {static_cast<QWidget*>(editor->butSave), static_cast<QWidget*>(editor->butSaveAs),
          static_cast<QWidget*>(editor->cmdAddDate), static_cast<QWidget*>(editor->cmdAddTime),
          static_cast<QWidget*>(editor->ComboGraphic)}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    for (int line = 1; line <= kPageLineCount; ++line) {
        EXPECT_FALSE(Area(line)->isVisible()) << line;
    }
    EXPECT_TRUE(editor->lblFileName->text().isEmpty());
    EXPECT_FALSE(editor->Modified());
    // The blink timer runs from the start; the caret timer waits until a line is clicked.
    EXPECT_TRUE(editor->Timer2->isActive());
    EXPECT_FALSE(editor->Timer1->isActive());
}

TEST_F(FrmMsgEditorTest, NewPageTakesCapacityCharactersPerLine) {
    NewPage(0);
    EXPECT_EQ(editor->Page().Rows, 2);
    EXPECT_EQ(editor->Page().Columns, 80);
    EXPECT_EQ(editor->lblRow->text(), "2");
    EXPECT_EQ(editor->lblCol->text(), "80");
    // A new page has a file name at once, though nothing has been written under it yet.
    EXPECT_EQ(editor->FileName(), QDir::toNativeSeparators(Path("NEW.MSG")));
    EXPECT_EQ(editor->lblFileName->text(), editor->FileName());
    EXPECT_TRUE(editor->butSave->isEnabled());
    EXPECT_TRUE(editor->ComboGraphic->isEnabled());
    EXPECT_TRUE(Area(1)->isVisible());
    EXPECT_TRUE(Area(2)->isVisible());
    EXPECT_FALSE(Area(3)->isVisible());
    // 80 dots hold 80 / 5 = 16 cells; at 12 pixels each, plus 5, the area is 16 * 12 + 5 = 197
    // pixels wide.
    EXPECT_EQ(Area(1)->size(), QSize(197, 20));
    EXPECT_EQ(Area(1)->x(), 5);

    Click(1, 0);
    EXPECT_TRUE(editor->Timer1->isActive());
    Type(1, "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(Text(1), "ABCDEFGHIJKLMNOP");
    // Cell 15 is the sixteenth and last one, so the line takes characters right up to its
    // capacity.
    EXPECT_TRUE(CellDrawn(1, 15));

    // A fresh page: the refused 17th character alone marks it modified.
    m_prompts.Answer(PromptAnswer::No);
    NewPage(0);
    Click(1, 0);
    Type(1, "ABCDEFGHIJKLMNOP");
    QTest::mouseClick(editor->butSave, Qt::LeftButton);
    ASSERT_FALSE(editor->Modified());
    Type(1, "Q");
    EXPECT_EQ(Text(1), "ABCDEFGHIJKLMNOP");
    // Column 16 is the position after the last cell, the furthest the caret can go on this line.
    EXPECT_EQ(editor->CursorColumn(1), 16);
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(m_prompts.beeps(), 1) << "a full line beeps";
}

TEST_F(FrmMsgEditorTest, TypedCharactersTakeTheCurrentAttributes) {
    NewPage(0);
    Click(1, 0);
    Type(1, "ab");
    // The codes are letters counted from A: colour index 15 gives P and size index 2 gives C.
    // Characters typed earlier keep the codes they were typed with.
    editor->ComboColor->setCurrentIndex(15);
    editor->ComboSize->setCurrentIndex(2);
    editor->chkBlink->setChecked(true);
    // Both characters have a meaning elsewhere, < in the file's tags and ~ in graphic fields.
    // Typed by hand they take one cell each like other characters.
    Type(1, "<~");
    const PageLine& line = editor->Page().Line(1);
    EXPECT_EQ(line.Text, "ab<~");
    // Text, colours, sizes and blink flags run in parallel, one entry for each character.
    EXPECT_EQ(line.ColorCodes, "AAPP");
    EXPECT_EQ(line.SizeCodes, "AACC");
    EXPECT_EQ(line.BlinkFlags, "NNBB");
}

TEST_F(FrmMsgEditorTest, BackspaceDeleteAndCaretMovesAtTheEdges) {
    NewPage(0);
    Click(1, 0);
    Type(1, "ABC");
    // Saving clears the modified mark, so the checks below show which keys set it.
    QTest::mouseClick(editor->butSave, Qt::LeftButton);

    // Delete with nothing to its right leaves the page unmodified, whereas Backspace at the start
    // of the line, further down, marks it although the text stays the same.
    Key(1, Qt::Key_Delete);  // at the end
    EXPECT_EQ(Text(1), "ABC");
    EXPECT_FALSE(editor->Modified());
    Key(1, Qt::Key_Right);
    EXPECT_EQ(editor->CursorColumn(1), 3);
    Key(1, Qt::Key_Left);
    EXPECT_EQ(editor->CursorColumn(1), 2);

    Key(1, Qt::Key_Home);
    EXPECT_EQ(editor->CursorColumn(1), 0);
    Key(1, Qt::Key_Left);
    EXPECT_EQ(editor->CursorColumn(1), 0);
    Key(1, Qt::Key_Backspace);  // at the start
    EXPECT_EQ(Text(1), "ABC");
    EXPECT_TRUE(editor->Modified());

    // From column 0 to 1, so Delete takes the B on the caret's right and the caret stays at 1.
    // Backspace at the end then takes the C on its left.
    Key(1, Qt::Key_Right);
    Key(1, Qt::Key_Delete);
    EXPECT_EQ(Text(1), "AC");
    EXPECT_EQ(editor->CursorColumn(1), 1);
    Key(1, Qt::Key_End);
    EXPECT_EQ(editor->CursorColumn(1), 2);
    Key(1, Qt::Key_Backspace);
    EXPECT_EQ(Text(1), "A");
    // The codes shrink with the text; otherwise later characters would take over the attributes of
    // deleted ones.
    EXPECT_EQ(editor->Page().Line(1).ColorCodes.size(), 1u);
    EXPECT_EQ(editor->CursorColumn(1), 1);
    Key(1, Qt::Key_Return);
    EXPECT_EQ(Text(1), "A");

    // The caret of a move is drawn at once, in white, before the next character.
    Key(1, Qt::Key_Home);
    EXPECT_EQ(Area(1)->image().pixel(0, 5), QColor(Qt::white).rgb());
    Key(1, Qt::Key_End);
    EXPECT_EQ(Area(1)->image().pixel(0, 5), CanvasBackground().rgb());
    // Column 1 is at x = 1 * 12. The background at x = 0 just before shows that the old caret was
    // erased.
    EXPECT_EQ(Area(1)->image().pixel(12, 5), QColor(Qt::white).rgb());

    // Caret ticks erase it, then draw it again, where the cursor stands.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), "onTimer1Tick"));
    EXPECT_EQ(Area(1)->image().pixel(12, 5), CanvasBackground().rgb());
    ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), "onTimer1Tick"));
    EXPECT_EQ(Area(1)->image().pixel(12, 5), QColor(Qt::white).rgb());
}

TEST_F(FrmMsgEditorTest, UpAndDownStayWithinThePage) {
    struct Case {
        int dimensionRow;
        int rows;
    };
    // One page of 12 rows and one of 3. On the smaller one areas for further lines exist but are
    // hidden, so Down has to stop at the page's own last row. Nothing is typed in the loop, hence
    // no save prompt between the pages.
    for (const Case c : {Case{1, 12}, Case{2, 3}}) {
        NewPage(c.dimensionRow);
        ASSERT_EQ(editor->Page().Rows, c.rows);
        Click(1, 0);
        Key(1, Qt::Key_Up);
        EXPECT_EQ(editor->CurrentLine(), 1);
        for (int line = 1; line < c.rows; ++line) {
            Key(line, Qt::Key_Down);
        }
        ASSERT_EQ(editor->CurrentLine(), c.rows);
        EXPECT_TRUE(Area(c.rows)->hasFocus());
        Key(c.rows, Qt::Key_Down);
        EXPECT_EQ(editor->CurrentLine(), c.rows) << c.rows << " rows";
        EXPECT_TRUE(Area(c.rows)->hasFocus());
    }

    // Each line keeps its own caret position.
    Type(3, "XYZ");
    Key(3, Qt::Key_Up);
    Type(2, "Q");
    Key(2, Qt::Key_Down);
    EXPECT_EQ(editor->CursorColumn(3), 3);
    EXPECT_EQ(editor->CursorColumn(2), 1);
    Type(3, "!");
    EXPECT_EQ(Text(3), "XYZ!");
}

TEST_F(FrmMsgEditorTest, MousePressPlacesTheCaretByHalfCells) {
    NewPage(0);
    Click(2, 0);
    Type(2, "ABCD");
    struct Case {
        int x;
        int column;
    };
    // The column is (x + 6) / 12 rounded down, at most the length of the text. x = 5 gives 11 / 12
    // = 0, x = 6 gives 1, x = 17 gives 23 / 12 = 1 and x = 18 gives 2. x = 150 would give 13 and
    // is held at 4, after the D.
    for (const Case c : {Case{1, 0}, Case{5, 0}, Case{6, 1}, Case{17, 1}, Case{18, 2}, Case{47, 4},
                         Case{150, 4}}) {
        Click(2, c.x);
        EXPECT_EQ(editor->CursorColumn(2), c.column) << "x " << c.x;
        EXPECT_EQ(editor->CurrentLine(), 2);
    }
    // x = 6 is column 1, so the dash goes in between A and B and pushes the rest along.
    Click(2, 6);
    Type(2, "-");
    EXPECT_EQ(Text(2), "A-BCD");
}

// A field goes in whole at the caret or, with the beep, not at all: cut at
// the line's end it would be sent as plain letters.
TEST_F(FrmMsgEditorTest, AFieldThatDoesNotFitWholeIsRefusedWithABeep) {
    NewPage(0);
    Click(1, 0);
    Type(1, "123456");
    QTest::mouseClick(editor->butSave, Qt::LeftButton);
    QTest::mouseClick(editor->cmdAddDate, Qt::LeftButton);  // 10 free cells, 11 needed
    EXPECT_EQ(Text(1), "123456");
    EXPECT_EQ(editor->CursorColumn(1), 6);
    EXPECT_EQ(m_prompts.beeps(), 1);
    EXPECT_FALSE(editor->Modified());
    // Clicking a field button must leave the focus in the line, so that typing can go on there.
    EXPECT_TRUE(Area(1)->hasFocus());
    // Five characters stay, and 5 + 11 = 16 fills the line exactly: the field fits when no cell is
    // left over.
    Key(1, Qt::Key_Backspace);
    QTest::mouseClick(editor->cmdAddDate, Qt::LeftButton);
    EXPECT_EQ(Text(1), "12345DD MMM YYYY");
    EXPECT_EQ(m_prompts.beeps(), 1);

    Click(2, 0);
    Type(2, "123456789012");
    QTest::mouseClick(editor->cmdAddTime, Qt::LeftButton);  // 4 free cells, 5 needed
    EXPECT_EQ(Text(2), "123456789012");
    // Removes the 1 at the start. The remaining 11 characters and the 5 of the time field make 16,
    // and the field goes in at the caret, before them.
    Key(2, Qt::Key_Home);
    Key(2, Qt::Key_Delete);
    QTest::mouseClick(editor->cmdAddTime, Qt::LeftButton);
    EXPECT_EQ(Text(2), "HH:MM23456789012");
    editor->ComboGraphic->setCurrentIndex(2);
    // Emitted by hand, because QComboBox sends activated() only for a choice by the user and not
    // for setCurrentIndex(). Index 2 stands for the field ~C, which takes two cells.
    emit editor->ComboGraphic->activated(2);  // 0 free cells, 2 needed
    EXPECT_EQ(Text(2), "HH:MM23456789012");
    // The caret is still behind HH:MM, so Delete takes the 2 and leaves 15 characters. The next
    // Delete takes the 3, and 14 + 2 = 16 fits.
    Key(2, Qt::Key_Delete);
    emit editor->ComboGraphic->activated(2);  // 1 free cell
    EXPECT_EQ(Text(2), "HH:MM3456789012");
    Key(2, Qt::Key_Delete);
    emit editor->ComboGraphic->activated(2);
    EXPECT_EQ(Text(2), "HH:MM~C456789012");
    // One beep for the date, one for the time and two for the graphic; the fields that fitted made
    // none.
    EXPECT_EQ(m_prompts.beeps(), 4);
}

TEST_F(FrmMsgEditorTest, CharactersOutsideWindows1252AreRefusedWithABeep) {
    NewPage(0);
    Click(1, 0);
    // One key event with two characters fills two cells: é is byte E9 and the euro sign byte 80 in
    // Windows-1252.
    Produce(1, QString::fromUtf8("é€"));
    EXPECT_EQ(Text(1), "\xE9\x80");
    EXPECT_EQ(m_prompts.beeps(), 0);
    Produce(1, QString::fromUtf8("中"));
    // This character is two UTF-16 units in the QString, yet it must give a single beep. The line
    // feed is refused as a control character, which makes three beeps in all.
    Produce(1, QString::fromUtf8("😀"));
    Produce(1, "\n");  // Ctrl+J
    EXPECT_EQ(Text(1), "\xE9\x80");
    EXPECT_EQ(m_prompts.beeps(), 3);
}

TEST_F(FrmMsgEditorTest, BlinkTicksDrawAndBlankOnlyBlinkingCells) {
    NewPage(0);
    Click(1, 0);
    Type(1, "A");
    editor->chkBlink->setChecked(true);
    Type(1, "B");
    ASSERT_FALSE(editor->BlinkPhase());
    // Drawn although the phase is false: typing draws its line whole, and only a tick blanks the
    // blinking cells.
    ASSERT_TRUE(CellDrawn(1, 1));

    BlinkTick();
    EXPECT_TRUE(editor->BlinkPhase());
    EXPECT_TRUE(CellDrawn(1, 0));
    EXPECT_TRUE(CellDrawn(1, 1));

    // The second tick turns the phase back to false and blanks the B, while the steady A stays.
    BlinkTick();
    EXPECT_TRUE(CellDrawn(1, 0));
    EXPECT_FALSE(CellDrawn(1, 1));

    // A key on the line draws it whole again at once.
    Key(1, Qt::Key_Return);
    EXPECT_TRUE(CellDrawn(1, 1));
    // Drawing by a key does not change the phase, which is still false. The first tick therefore
    // shows the cells and only the second blanks them.
    BlinkTick();
    BlinkTick();
    EXPECT_FALSE(CellDrawn(1, 1));
}

// Enter inserts nothing and moves nothing, yet marks the page modified as
// every character key does.
TEST_F(FrmMsgEditorTest, EnterChangesNothingButMarksThePageModified) {
    NewPage(0);
    Click(1, 0);
    Type(1, "AB");
    QTest::mouseClick(editor->butSave, Qt::LeftButton);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // Saved before each of the two keys, since the first one leaves the page modified.
        QTest::mouseClick(editor->butSave, Qt::LeftButton);
        ASSERT_FALSE(editor->Modified());
        Key(1, key);
        EXPECT_TRUE(editor->Modified());
        EXPECT_EQ(Text(1), "AB");
        EXPECT_EQ(editor->CursorColumn(1), 2);
    }
}

TEST_F(FrmMsgEditorTest, OpenShowsTheFileWithEachCaretAfterItsLine) {
    WriteFile("two.msg", kTwoLineFile);
    OpenFile("two.msg");
    EXPECT_TRUE(m_prompts.messages().empty());
    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    const FileDialogRequest& request = m_prompts.fileDialogs()[0];
    EXPECT_EQ(request.title, "Open Message");
    EXPECT_EQ(request.filter, "All|*.*|Message File(*.msg)|*.msg|Schedule File(*.sch)|*.sch");
    // Counted from 1, entry 2 of the filter is the message files.
    EXPECT_EQ(request.filterIndex, 2);

    EXPECT_EQ(Text(1), "HELLO");
    EXPECT_EQ(editor->Page().Line(2).BlinkFlags, "BB");
    EXPECT_EQ(editor->FileName(), Path("two.msg"));
    EXPECT_EQ(editor->lblRow->text(), "2");
    EXPECT_EQ(editor->CursorColumn(1), 5);
    EXPECT_EQ(editor->CursorColumn(2), 2);
    EXPECT_TRUE(CellDrawn(1, 4));
    // The cell after the text is empty, so exactly five cells are drawn.
    EXPECT_FALSE(CellDrawn(1, 5));
    EXPECT_TRUE(editor->butSaveAs->isEnabled());
    EXPECT_FALSE(editor->Modified());

    // x = 100 is well past the two characters, so the caret stays at the end and the C is
    // appended.
    Click(2, 100);
    Type(2, "C");
    EXPECT_EQ(Text(2), "ABC");
}

// A page too narrow for one character still shows its line areas, 5 pixels
// wide, so the operator sees that the page has rows.
TEST_F(FrmMsgEditorTest, ANarrowPageShowsItsEmptyLineAreas) {
    WriteFile("narrow.msg",
              "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 4\r\n<L01>\r\n<L02>\r\n");
    // 4 dots are less than one cell of 5, so the capacity is 0 and the width is 0 * 12 + 5 = 5
    // pixels.
    OpenFile("narrow.msg");
    ASSERT_TRUE(m_prompts.messages().empty());
    for (int line : {1, 2}) {
        EXPECT_TRUE(Area(line)->isVisible()) << line;
        EXPECT_EQ(Area(line)->size(), QSize(5, 20)) << line;
    }
    EXPECT_FALSE(Area(3)->isVisible());
    Click(1, 2);
    // Refused as on any full line, and the attempt still marks the page modified.
    Type(1, "A");
    EXPECT_EQ(Text(1), "");
    EXPECT_TRUE(editor->Modified());
}

TEST_F(FrmMsgEditorTest, OpenOfABadFileKeepsPageAndFileName) {
    WriteFile("two.msg", kTwoLineFile);
    // A good page has to be open first, so that there is something for a failed open to keep.
    OpenFile("two.msg");
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The message differs by one capital letter: "opening" when the header or the size lines are
    // not there, "Opening" when the row count or the line records are wrong. The binary case gives
    // its length of 20 because it contains zero bytes, which would otherwise end the string; its
    // literal is split so that the E is not read as part of the hex escape.
    const Case cases[] = {
        {"header.msg", "*** PAVRIX Message File ***\r\nRow = 1\r\nCol = 80\r\n<L01>\r\n",
         "Error in opening file!"},
        {"short.msg", "*** Pavrix Message File ***\r\n", "Error in opening file!"},
        {"tag.msg", "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01>X\r\n<L03>Y\r\n",
         "Error in Opening file!"},
        {"row13.msg", "*** Pavrix Message File ***\r\nRow = 13\r\nCol = 80\r\n<L01>X\r\n",
         "Error in Opening file!"},
        {"records.msg", "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n",
         "Error in Opening file!"},
        {"binary.msg",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                     20) +
             std::string(200, '\xff'),
         "Error in opening file!"},
    };
    for (const Case& c : cases) {
        // Drops the messages of the case before, so that exactly one is expected each time.
        m_prompts.clear();
        WriteFile(c.name, c.bytes);
        OpenFile(c.name);
        EXPECT_EQ(MessageTexts(), std::vector<QString>{c.message}) << c.name;
        EXPECT_EQ(Text(1), "HELLO") << c.name;
        EXPECT_EQ(editor->FileName(), Path("two.msg")) << c.name;
        // The drawn line must survive as well as the page data.
        EXPECT_TRUE(CellDrawn(1, 0)) << c.name;
    }
}

TEST_F(FrmMsgEditorTest, OpenAsksAgainUntilTheFileExistsAndCancelChangesNothing) {
    NewPage(0);
    WriteFile("two.msg", kTwoLineFile);
    // Two answers for one click: the missing file brings a message and a second dialog, which
    // takes the next path.
    m_prompts.ChooseNext(Path("missing.msg"));
    m_prompts.ChooseNext(Path("two.msg"));
    QTest::mouseClick(editor->butOpen, Qt::LeftButton);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"File not found!"});
    EXPECT_EQ(m_prompts.fileDialogs().size(), 2u);
    EXPECT_EQ(editor->FileName(), Path("two.msg"));

    m_prompts.clear();
    // An empty path stands for a cancelled file dialog.
    m_prompts.ChooseNext(QString());
    QTest::mouseClick(editor->butOpen, Qt::LeftButton);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(editor->FileName(), Path("two.msg"));
    EXPECT_EQ(Text(1), "HELLO");
}

// A page that pavrix-send made from text is the editor's own: it opens it
// and saves it again byte for byte.
TEST_F(FrmMsgEditorTest, OpensAPageMadeFromTextAndSavesItUnchanged) {
    // The three texts after the output path become the page's three lines. Their markup covers
    // colour, size, blink, alignment, fields and doubled braces, so that a code the editor lost on
    // the way would show in the comparison of bytes.
    const testing::SendResult made = testing::RunSender(
        {"text", "--size", "3x80", "--output", Path("text.msg"),
         "{green}A{compressed}B{blink}C{steady}{normal-bold}{rainbow}D{red-on-green}{date}",
         "{right}{3d-yellow-red}{time} {graphic Q}", "{centre}{{x}}"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string written = ReadFile("text.msg");
    OpenFile("text.msg");
    ASSERT_EQ(editor->FileName(), Path("text.msg"));
    // The letters A to D followed by the date field, whose placeholder begins with DD; the markup
    // itself takes no cells.
    EXPECT_EQ(Text(1), "ABCDDD MMM YYYY");
    // Doubled braces give one literal brace each, so the text is {x}, 3 characters in 16 cells.
    // Centred it gets (16 - 3) / 2 = 6 spaces in front.
    EXPECT_EQ(Text(3), std::string(6, ' ') + "{x}");
    // What Save writes comes from the editor's page alone.
    ASSERT_TRUE(QFile::remove(Path("text.msg")));
    QTest::mouseClick(editor->butSave, Qt::LeftButton);
    EXPECT_EQ(ReadFile("text.msg"), written);
    EXPECT_TRUE(m_prompts.messages().empty());
}

TEST_F(FrmMsgEditorTest, SaveAndSaveAsWriteThePage) {
    NewPage(0);
    Click(1, 0);
    Type(1, "HI");
    QTest::mouseClick(editor->butSave, Qt::LeftButton);
    // A line with no characters is written as its bare tag, without size or colour codes.
    EXPECT_EQ(ReadFile("NEW.MSG"),
              "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01><SA><CA>HI\r\n<L02>\r\n");
    EXPECT_FALSE(editor->Modified());

    Type(1, "!");
    // Cancelling Save As must leave both the file name and the modified mark alone.
    m_prompts.ChooseNext(QString());
    QTest::mouseClick(editor->butSaveAs, Qt::LeftButton);
    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    EXPECT_EQ(m_prompts.fileDialogs()[0].title, "Save As");
    EXPECT_EQ(m_prompts.fileDialogs()[0].filter, "All|*.*|Message File(*.msg)|*.msg");
    EXPECT_EQ(m_prompts.fileDialogs()[0].filterIndex, 2);
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(editor->FileName(), QDir::toNativeSeparators(Path("NEW.MSG")));

    // The name is used as chosen, with no extension added, and becomes the editor's file name.
    m_prompts.ChooseNext(Path("other"));
    QTest::mouseClick(editor->butSaveAs, Qt::LeftButton);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->FileName(), Path("other"));
    EXPECT_NE(ReadFile("other").find("<L01><SA><CA>HI!\r\n"), std::string::npos);
}

TEST_F(FrmMsgEditorTest, AFailingSaveKeepsTheOldFileAndSaysSo) {
    NewPage(0);
    Click(1, 0);
    Type(1, "OLD");
    QTest::mouseClick(editor->butSave, Qt::LeftButton);
    const std::string old = ReadFile("NEW.MSG");
    Type(1, "NEW");
    {
        // The header, row and column lines alone take 29 + 9 + 10 = 48 bytes, so no page fits
        // within 40. The braces end the limit before the checks that follow.
        testing::FileSizeLimit limit(40);
        ASSERT_TRUE(limit.active());
        QTest::mouseClick(editor->butSave, Qt::LeftButton);
    }
    // The former content is compared whole: a failed save must not leave a shortened file behind.
    EXPECT_EQ(ReadFile("NEW.MSG"), old);
    EXPECT_TRUE(editor->Modified());
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_TRUE(m_prompts.messages()[0].text.startsWith("Cannot write the file"));

    // Yes at the save prompt with a write that fails goes no further.
    m_prompts.clear();
    m_prompts.Answer(PromptAnswer::Yes);
    {
        testing::FileSizeLimit limit(40);
        QTest::mouseClick(editor->butExit, Qt::LeftButton);
    }
    // The question about saving and then the error. The editor stays open because the changes
    // would be lost otherwise.
    EXPECT_EQ(m_prompts.messages().size(), 2u);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(ReadFile("NEW.MSG"), old);

    // A directory in the way of Save As.
    m_prompts.clear();
    QDir(m_dir.path()).mkdir("folder");
    // The path exists but is a directory, so writing fails and the editor keeps its earlier name.
    m_prompts.ChooseNext(Path("folder"));
    QTest::mouseClick(editor->butSaveAs, Qt::LeftButton);
    EXPECT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_EQ(editor->FileName(), QDir::toNativeSeparators(Path("NEW.MSG")));
    EXPECT_TRUE(editor->Modified());

    // A missing folder.
    m_prompts.clear();
    // Here the folder is missing, which has a message of its own.
    m_prompts.ChooseNext(Path("none/x.msg"));
    QTest::mouseClick(editor->butSaveAs, Qt::LeftButton);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{"Path Not Valid!"});
    EXPECT_EQ(editor->FileName(), QDir::toNativeSeparators(Path("NEW.MSG")));
}

// Send transmits what the editor shows: its file while that holds the page,
// else a copy of the page, which goes with the dialog; the file stays as it is.
TEST_F(FrmMsgEditorTest, SendTransmitsWhatTheEditorShows) {
    WriteFile("NEW.MSG", kTwoLineFile);  // an older NEW.MSG
    NewPage(0);
    // Opens the send dialog, notes the file and label it was given, and closes it with Done. The
    // content is read inside the handler, because a copy of the page no longer exists when the
    // click on butSend returns.
    const auto sendAndLook = [this](QString& label) {
        QString sent;
        std::string content;
        AnswerNextModal<frmSendMsg>([&](frmSendMsg& dialog) {
            sent = dialog.FileToSend();
            label = testing::Control<QLabel>(dialog, "lblFileName")->text();
            content = ReadAbsolute(sent);
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
        });
        QTest::mouseClick(editor->butSend, Qt::LeftButton);
        Activate();
        EXPECT_FALSE(sent.isEmpty());
        return std::pair(sent, content);
    };
    QString label;
    // The new page is empty, whatever an older NEW.MSG holds; nothing to ask.
    auto [sent, content] = sendAndLook(label);
    // A new page that nobody has touched is not modified, so Send does not ask. It still goes as a
    // copy, because no file holds it yet.
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(content, "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01>\r\n<L02>\r\n");
    EXPECT_EQ(label, "Unsaved content of " + editor->FileName());
    EXPECT_FALSE(QFile::exists(sent));
    EXPECT_EQ(ReadFile("NEW.MSG"), kTwoLineFile);

    // An opened file unchanged goes itself.
    WriteFile("page.msg", kTwoLineFile);
    OpenFile("page.msg");
    // Assigns to the two names bound above, so the checks below see the second send.
    std::tie(sent, content) = sendAndLook(label);
    EXPECT_EQ(sent, Path("page.msg"));
    EXPECT_EQ(label, Path("page.msg"));
}

TEST_F(FrmMsgEditorTest, SendShowsThePageAndPicksADisplayOfItsDimension) {
    // Display 1 has another dimension than the page and display 2 the same, so a preselected ID002
    // shows that the dialog searched and did not just take the first entry.
    DisplayTable[1] = {2, 80, 1, "127.0.0.1:9"};
    DisplayTable[2] = {12, 240, 1, "127.0.0.1:9"};
    PageMessage page;
    page.Rows = 12;
    page.Columns = 240;
    WriteFile("big.msg", MsgFileText(page));
    OpenFile("big.msg");
    QString rows, columns, chosen, rowName, columnName;
    std::vector<RecordedMessage> told;
    AnswerNextModal<frmSendMsg>([&](frmSendMsg& dialog) {
        rows = testing::Control<QLabel>(dialog, "lblRow")->text();
        columns = testing::Control<QLabel>(dialog, "lblCol")->text();
        chosen = testing::Control<QComboBox>(dialog, "ComboID")->currentText();
        rowName = QAccessible::queryAccessibleInterface(testing::Control<QLabel>(dialog, "lblRow"))
                      ->text(QAccessible::Name);
        columnName =
            QAccessible::queryAccessibleInterface(testing::Control<QLabel>(dialog, "lblCol"))
                ->text(QAccessible::Name);
        // Another dimension is refused, and the detail names both.
        testing::Control<QComboBox>(dialog, "ComboID")->setCurrentIndex(0);
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butSend"), Qt::LeftButton);
        // Runs the event loop until the refusal is recorded, for at most five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_prompts.messages().empty(); }, 5000));
        // Copied while the dialog is open, so the checks after it see what had been told by then.
        told = m_prompts.messages();
        QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
    });
    QTest::mouseClick(editor->butSend, Qt::LeftButton);
    Activate();
    EXPECT_EQ(rows, "12");
    EXPECT_EQ(columns, "240");
    EXPECT_TRUE(chosen.startsWith("ID002")) << chosen.toStdString();
    EXPECT_EQ(rowName, "Row");
    EXPECT_EQ(columnName, "Col");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "Dimension not matched!");
    EXPECT_EQ(told[0].detail, "the page is 12 x 240, display 1 is 2 x 80");
}

// The operations that would lose or transmit unsaved changes and therefore ask first.
enum class Operation { New, Open, Send, Exit };

struct PromptCase {
    Operation operation;
    PromptAnswer answer;
};

// Adds a parameter to the editor fixture, so that each pair of operation and answer runs on an
// editor of its own.
class SavePromptTest : public FrmMsgEditorTest, public ::testing::WithParamInterface<PromptCase> {};

// Each operation with unsaved changes asks first: Cancel stops it, No goes on
// without writing, Yes writes the page and goes on.
TEST_P(SavePromptTest, AnswersDecideWritingAndGoingOn) {
    const PromptCase c = GetParam();
    NewPage(0);
    Click(1, 0);
    Type(1, "X");
    // Forgets what building the page recorded, so that messages()[0] below is the save prompt.
    m_prompts.clear();
    m_prompts.Answer(c.answer);
    const bool goesOn = c.answer != PromptAnswer::Cancel;

    bool dialogShown = false;
    QString sentFile;
    QString label;
    // A handler is set up only when the dialog is expected. dialogShown must then equal goesOn,
    // which is false after Cancel.
    if (goesOn && c.operation == Operation::New) {
        AnswerNextModal<frmDimension>([&](frmDimension& dialog) {
            dialogShown = true;
            // Cancelling the dialog keeps the old page, which is why its X is still there to
            // check.
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butCancel"), Qt::LeftButton);
        });
    }
    if (goesOn && c.operation == Operation::Send) {
        AnswerNextModal<frmSendMsg>([&](frmSendMsg& dialog) {
            dialogShown = true;
            sentFile = dialog.FileToSend();
            label = testing::Control<QLabel>(dialog, "lblFileName")->text();
            // Holds for both answers: after Yes the file contains the typed line, after No the
            // copy does. The file's header has only a small x, so a capital X comes from the line.
            EXPECT_NE(ReadAbsolute(sentFile).find("X"), std::string::npos);
            QTest::mouseClick(testing::Control<QPushButton>(dialog, "butDone"), Qt::LeftButton);
        });
    }
    QPushButton* button = c.operation == Operation::New    ? editor->butNew
                          : c.operation == Operation::Open ? editor->butOpen
                          : c.operation == Operation::Send ? editor->butSend
                                                           : editor->butExit;
    QTest::mouseClick(button, Qt::LeftButton);

    ASSERT_FALSE(m_prompts.messages().empty());
    const RecordedMessage& prompt = m_prompts.messages()[0];
    EXPECT_EQ(prompt.text, "File not saved. Save it now?");
    EXPECT_EQ(prompt.buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompt.icon, PromptIcon::Question);
    // Only Yes may write. After Cancel and No the X must not be in the file.
    EXPECT_EQ(ReadFile("NEW.MSG").find("X") != std::string::npos, c.answer == PromptAnswer::Yes);

    switch (c.operation) {
        case Operation::New:
            EXPECT_EQ(dialogShown, goesOn);
            EXPECT_EQ(Text(1), "X");  // the dimension dialog was cancelled
            break;
        case Operation::Open:
            // No path is queued for this case; what counts is whether the file dialog was asked
            // for at all.
            EXPECT_EQ(m_prompts.fileDialogs().size(), goesOn ? 1u : 0u);
            break;
        case Operation::Send:
            EXPECT_EQ(dialogShown, goesOn);
            // After No the page goes as a copy, which is gone once the dialog has closed.
            if (c.answer == PromptAnswer::Yes) {
                EXPECT_EQ(sentFile, editor->FileName());
                EXPECT_EQ(label, editor->FileName());
            } else if (c.answer == PromptAnswer::No) {
                EXPECT_NE(sentFile, editor->FileName());
                EXPECT_FALSE(QFile::exists(sentFile));
                EXPECT_EQ(label, "Unsaved content of " + editor->FileName());
            }
            break;
        case Operation::Exit:
            EXPECT_EQ(editor->isVisible(), !goesOn);
            break;
    }
    // Writing at the prompt is a save.
    EXPECT_EQ(editor->Modified(), c.answer != PromptAnswer::Yes);
}

// Four operations times three answers. The list is written out by hand, so a new Operation needs
// its three entries here as well as a button and a case in the test.
INSTANTIATE_TEST_SUITE_P(EveryOperation, SavePromptTest,
                         ::testing::Values(PromptCase{Operation::New, PromptAnswer::Cancel},
                                           PromptCase{Operation::New, PromptAnswer::No},
                                           PromptCase{Operation::New, PromptAnswer::Yes},
                                           PromptCase{Operation::Open, PromptAnswer::Cancel},
                                           PromptCase{Operation::Open, PromptAnswer::No},
                                           PromptCase{Operation::Open, PromptAnswer::Yes},
                                           PromptCase{Operation::Send, PromptAnswer::Cancel},
                                           PromptCase{Operation::Send, PromptAnswer::No},
                                           PromptCase{Operation::Send, PromptAnswer::Yes},
                                           PromptCase{Operation::Exit, PromptAnswer::Cancel},
                                           PromptCase{Operation::Exit, PromptAnswer::No},
                                           PromptCase{Operation::Exit, PromptAnswer::Yes}));

TEST_F(FrmMsgEditorTest, ClosingByTheWindowFrameAsksToSaveToo) {
    NewPage(0);
    Click(1, 0);
    Type(1, "X");
    m_prompts.Answer(PromptAnswer::Cancel);
    // close() asks just as the Exit button does: Cancel keeps the window, No lets it go.
    editor->close();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(m_prompts.messages().size(), 1u);
    m_prompts.Answer(PromptAnswer::No);
    editor->close();
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(FrmMsgEditorTest, ShiftButtonsScrollTheLinesAndNewPutsThemBack) {
    PageMessage wide;
    wide.Rows = 2;
    wide.Columns = 3000;
    WriteFile("wide.msg", MsgFileText(wide));
    OpenFile("wide.msg");
    ASSERT_EQ(editor->Page().Columns, 3000);
    QTest::mouseClick(editor->Command4, Qt::LeftButton);
    QTest::mouseClick(editor->Command4, Qt::LeftButton);
    const QPoint shown = Area(1)->mapTo(editor->scrollLines->viewport(), QPoint(0, 0));
    // The lines start 5 pixels in, and each click moves them left by one width of the viewport.
    // 3000 dots are 600 cells or 7205 pixels, which leaves room for two such steps.
    EXPECT_EQ(shown.x(), 5 - 2 * editor->scrollLines->viewport()->width());
    EXPECT_EQ(Area(2)->mapTo(editor->scrollLines->viewport(), QPoint(0, 0)).x(), shown.x());
    // The scrolled page is unmodified, so no question comes. The new page must start at the left
    // edge again, or its short lines would be out of sight.
    NewPage(0);
    EXPECT_EQ(Area(1)->mapTo(editor->scrollLines->viewport(), QPoint(0, 0)).x(), 5);
    EXPECT_EQ(Area(1)->x(), 5);
}

class MainWindowMessageButtonTest : public testing::ProgramDirTest {};

TEST_F(MainWindowMessageButtonTest, OpensTheEditorModally) {
    frmMain window;
    window.show();
    bool opened = false;
    // The handler is for frmMsgEditor alone, so opened shows which dialog came. It has to close
    // the editor, or the click on butMsgEdit would not return; with no page open there is nothing
    // to ask.
    AnswerNextModal<frmMsgEditor>([&](frmMsgEditor& editor) {
        opened = true;
        QTest::mouseClick(editor.butExit, Qt::LeftButton);
    });
    QTest::mouseClick(window.butMsgEdit, Qt::LeftButton);
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace pavrix
