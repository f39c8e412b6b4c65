/*
 * Exercises the scrolling message editor through its window: typing, caret and view, blinking,
 * opening, saving, sending and the question about unsaved changes. The fixture opens the editor in
 * a program directory of its own, sends mouse and key events to the canvas and reads the message,
 * the caret and the canvas image back. Drawing is checked by painting the same 30 cells separately
 * and counting the pixels that differ. A press on the canvas has to come before typing, as it
 * gives the canvas the focus. A parameterized suite then runs each way of leaving the message
 * against each answer to the save question.
 */
#include "scrolling/frm_shift_msg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "app/frm_main.h"
#include "lang/lang_file.h"
#include "pages/char_canvas.h"
#include "scrolling/frm_send_shift.h"
#include "tests/support/controls.h"
#include "tests/support/editor_window.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/modal.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::AnswerNextModal;

// The first line of a scrolling message file. Files written by the tests and files expected from a
// save both start with it.
constexpr const char* kHeader = "*** Pavrix Shift Message File ***\r\n";

// `count` letters A to Z, over and over.
QString Letters(int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QChar('A' + i % 26);
    }
    return text;
}

// The 30 characters from `first` on, each in its cell, as the canvas shows them.
QImage ExpectedCanvas(const ShiftMessage& message, std::size_t first) {
    ShiftMessage shown;
    // The message is four strings that run in parallel, so the same window is cut from each. The
    // start is limited to the length because substr throws when it lies beyond the end, while a
    // window that runs past the end is merely shortened.
    for (auto [from, to] :
         {std::pair{&message.Text, &shown.Text}, std::pair{&message.SizeCodes, &shown.SizeCodes},
          std::pair{&message.ColorCodes, &shown.ColorCodes},
          std::pair{&message.BlinkFlags, &shown.BlinkFlags}}) {
        *to = from->substr(std::min(first, from->size()), kShiftVisibleCells);
    }
    // A new QImage has undefined pixels, so the comparison relies on DrawLineCells painting the
    // full width it is given, including the strip to the right of the last cell.
    QImage image(kShiftCanvasWidth, kShiftCanvasHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setBackground(CanvasBackground());
    painter.setFont(CanvasFont());
    DrawLineCells(painter, shown, image.width());
    return image;
}

class FrmShiftMsgTest : public testing::EditorWindowTest<frmShiftMsg> {
protected:
    void SetUp() override {
        // The program directory has to be set up first, because the editor takes the path of
        // NEW.SRL from it.
        ProgramDirTest::SetUp();
        OpenEditor();
    }

    MsgLineArea* Canvas() { return editor->findChild<MsgLineArea*>(QStringLiteral("Picture1")); }
    const QImage& Image() { return Canvas()->image(); }

    // A press on the canvas at `x` pixels, which also gives it the focus.
    void Press(int x) {
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    }
    void Key(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(Canvas(), key);
        }
    }
    void Type(const QString& text) { QTest::keyClicks(Canvas(), text); }
    // A key that produces `text`, also one that QTest cannot spell.
    void Produce(const QString& text) {
        // The event carries its text directly and its key code is unknown, so the editor can go
        // only by the text. One event may hold several characters.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(Canvas(), &event);
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    const std::string& Text() { return editor->Message().Text; }

    // Pixels where the canvas differs from the characters from `first` on,
    // not counting the caret's column.
    int PixelsOffWindow(std::size_t first) {
        const QImage expected = ExpectedCanvas(editor->Message(), first);
        // The caret may be on or off at this moment, so its one pixel column is left out. It is
        // found from the caret's distance to the first visible cell.
        const int caretX = (editor->Cursor() - editor->FirstVisible()) * kCellWidth;
        int off = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                // The condition counts as 0 or 1, which makes the sum the number of differing
                // pixels.
                off += x != caretX && Image().pixel(x, y) != expected.pixel(x, y);
            }
        }
        return off;
    }

    // Looks at the columns from fromX up to, but not including, toX, over the full height of the
    // canvas.
    bool Drawn(int fromX, int toX) {
        const QRgb background = CanvasBackground().rgb();
        for (int x = fromX; x < toX; ++x) {
            for (int y = 0; y < Image().height(); ++y) {
                if (Image().pixel(x, y) != background) {
                    return true;
                }
            }
        }
        return false;
    }
    // Some pixel of cell `index` (from 0, within the canvas) is not background.
    bool CellDrawn(int index) { return Drawn(index * kCellWidth + 1, (index + 1) * kCellWidth); }

    // Samples one white pixel at the left edge of the cell. Column 30 is also valid: it is the
    // place behind the last visible cell, at x 360 of the 365 pixels.
    bool CaretShownAt(int column) {
        return Image().pixel(column * kCellWidth, 5) == QColor(Qt::white).rgb();
    }

    // Runs the timer's slot at once, without waiting for the real interval. The slot is found by
    // name, so renaming it makes this assertion fail instead of being ignored. The assertion
    // leaves only this helper, not the calling test.
    void BlinkTick() { ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), "onTimer2Tick")); }
    void CaretTick() { ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), "onTimer1Tick")); }

    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const RecordedMessage& message : m_prompts.messages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    QString NewFileName() const { return QDir::toNativeSeparators(Path("NEW.SRL")); }
};

TEST_F(FrmShiftMsgTest, OpensOnAnEmptyMessageNamedNewSrl) {
    EXPECT_EQ(editor->objectName(), "frmShiftMsg");
    EXPECT_EQ(editor->Caption(), "Scrolling Message Editor");
    EXPECT_EQ(editor->windowTitle(), "NEW.SRL - Scrolling Message Editor");
    EXPECT_TRUE(editor->isModal());
    EXPECT_EQ(editor->ComboColor->count(), 16);
    EXPECT_EQ(editor->ComboColor->itemText(15), "Rainbow");
    EXPECT_EQ(editor->ComboSize->count(), 4);
    EXPECT_FALSE(editor->chkBlink->isChecked());
    EXPECT_EQ(editor->FileName(), NewFileName());
    EXPECT_EQ(editor->lblFileName->text(), NewFileName());
    EXPECT_FALSE(editor->Modified());
    // Timer1 drives the caret and Timer2 the blinking cells. The second runs from the start, the
    // first only while the canvas has the focus.
    EXPECT_EQ(editor->Timer1->interval(), 400);
    EXPECT_EQ(editor->Timer2->interval(), 700);
    EXPECT_FALSE(editor->Timer1->isActive());
    EXPECT_TRUE(editor->Timer2->isActive());

    ASSERT_TRUE(Canvas()->isVisible());
    EXPECT_EQ(Canvas()->size(), QSize(365, 20));
    EXPECT_EQ(Image().size(), QSize(365, 20));
    const QPoint centre = Canvas()->mapTo(editor.get(), QPoint(0, 0)) + QPoint(365 / 2, 0);
    EXPECT_LE(std::abs(centre.x() - editor->width() / 2), 1);
    // No caret either, as the canvas has not had the focus yet.
    EXPECT_FALSE(Drawn(0, 365));

    // The caret blinks only while the canvas has the focus.
    Press(0);
    EXPECT_TRUE(editor->Timer1->isActive());
    editor->chkBlink->setFocus();
    EXPECT_FALSE(editor->Timer1->isActive());
}

TEST_F(FrmShiftMsgTest, TheThirtyFirstCharacterScrollsTheViewByOne) {
    Press(0);
    Type(Letters(30));
    EXPECT_EQ(editor->Cursor(), 30);
    // Thirty characters just fill the cells, and the caret fits into the strip behind them, so the
    // view need not move yet.
    EXPECT_EQ(editor->FirstVisible(), 0);
    EXPECT_TRUE(CaretShownAt(30));
    EXPECT_EQ(PixelsOffWindow(0), 0);

    Type("Z");
    EXPECT_EQ(editor->Cursor(), 31);
    // The caret may stand at most 30 cells from the left edge, so at position 31 the view has to
    // start at 1.
    EXPECT_EQ(editor->FirstVisible(), 1);
    EXPECT_TRUE(CaretShownAt(30));
    EXPECT_EQ(PixelsOffWindow(1), 0);
    // The first character went out on the left.
    EXPECT_NE(PixelsOffWindow(0), 0);
}

TEST_F(FrmShiftMsgTest, HomeAndEndAfterFortyCharactersShowEachEndOfTheMessage) {
    Press(0);
    // Steady characters of every colour and size, so that the windows differ.
    for (int i = 0; i < 40; ++i) {
        editor->ComboColor->setCurrentIndex(i % 16);
        editor->ComboSize->setCurrentIndex(i % 4);
        Type(QString(QChar('a' + i % 26)));
    }
    // The caret is at 40 after typing, which puts the start of the view 30 cells before it.
    ASSERT_EQ(editor->FirstVisible(), 10);

    Key(Qt::Key_Home);
    EXPECT_EQ(editor->Cursor(), 0);
    EXPECT_EQ(editor->FirstVisible(), 0);
    EXPECT_TRUE(CaretShownAt(0));
    EXPECT_EQ(PixelsOffWindow(0), 0);

    Key(Qt::Key_End);
    EXPECT_EQ(editor->Cursor(), 40);
    EXPECT_EQ(editor->FirstVisible(), 10);
    EXPECT_TRUE(CaretShownAt(30));
    EXPECT_EQ(PixelsOffWindow(10), 0);
    // The counterpart to the check above: it proves that the two ends look different, so a count
    // of 0 means something.
    EXPECT_NE(PixelsOffWindow(0), 0);
}

TEST_F(FrmShiftMsgTest, CaretMovesScrollTheViewJustFarEnough) {
    Press(0);
    Type(Letters(40));
    struct Step {
        Qt::Key key;
        int times;
        int cursor;
        int firstVisible;
    };
    // The view moves only when the caret would leave it. Going left from 40 to 10 still fits, and
    // the next step pulls the view to 9. Going right from 8 to 38 fits as well, and 39 pushes the
    // view to 9. Moves beyond either end do nothing.
    const Step steps[] = {
        {Qt::Key_Left, 30, 10, 10}, {Qt::Key_Left, 1, 9, 9},   {Qt::Key_Backspace, 1, 8, 8},
        {Qt::Key_Right, 30, 38, 8}, {Qt::Key_Right, 1, 39, 9}, {Qt::Key_Right, 5, 39, 9},
        {Qt::Key_Home, 1, 0, 0},    {Qt::Key_Left, 1, 0, 0},   {Qt::Key_Delete, 3, 0, 0},
        {Qt::Key_End, 1, 36, 6},
    };
    for (const Step& step : steps) {
        Key(step.key, step.times);
        EXPECT_EQ(editor->Cursor(), step.cursor) << step.key << " x" << step.times;
        EXPECT_EQ(editor->FirstVisible(), step.firstVisible) << step.key << " x" << step.times;
        EXPECT_TRUE(CaretShownAt(step.cursor - step.firstVisible)) << step.key;
        EXPECT_EQ(PixelsOffWindow(std::size_t(step.firstVisible)), 0) << step.key;
    }
    // One character went with Backspace and three with Delete, which leaves 36 of the 40. The
    // three deleted at the start were A, B and C.
    EXPECT_EQ(Text().size(), 36u);
    EXPECT_EQ(Text().substr(0, 3), "DEF");
    EXPECT_EQ(editor->Message().BlinkFlags.size(), 36u);

    // Caret ticks erase the caret, then draw it again where the cursor stands.
    editor->Timer1->stop();
    CaretTick();
    EXPECT_FALSE(CaretShownAt(30));
    CaretTick();
    EXPECT_TRUE(CaretShownAt(30));
    // Losing the focus erases it.
    editor->chkBlink->setFocus();
    EXPECT_FALSE(CaretShownAt(30));
}

TEST_F(FrmShiftMsgTest, TheThousandAndFirstCharacterIsRefusedWithABeepButMarksTheMessageModified) {
    Press(0);
    const QString thousand = Letters(1000);
    Type(thousand);
    ASSERT_EQ(Text(), thousand.toStdString());
    EXPECT_EQ(editor->Cursor(), 1000);
    EXPECT_EQ(editor->FirstVisible(), 970);
    Click(editor->butSave);
    ASSERT_FALSE(editor->Modified());

    // Gives the focus back to the canvas after the click on Save. The view still starts at 970, so
    // a press at its left edge puts the caret there and not at 0.
    Press(0);
    ASSERT_EQ(editor->Cursor(), 970);
    ASSERT_EQ(m_prompts.beeps(), 0);
    Type("!");
    // The text and the caret stay as they were, and yet the message counts as modified, as a
    // refused character sets the flag too.
    EXPECT_EQ(Text(), thousand.toStdString());
    EXPECT_EQ(editor->Cursor(), 970);
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(m_prompts.beeps(), 1);
    // The attributes have to stay as long as the text. A refused character that still added a
    // colour would shift the colours of the cells after it.
    EXPECT_EQ(editor->Message().ColorCodes.size(), 1000u);

    // A hand-made file may hold more; it opens whole and takes no further character.
    WriteFile("long.srl", std::string(kHeader) + "<SA><CA>" + std::string(1005, 'x') + "\r\n");
    // The refused character has marked the message as modified, so Open asks about saving first
    // and needs an answer.
    m_prompts.Answer(PromptAnswer::No);
    m_prompts.ChooseNext(Path("long.srl"));
    Click(editor->butOpen);
    ASSERT_EQ(Text().size(), 1005u);
    Press(0);
    Key(Qt::Key_End);
    // The view follows the caret beyond a thousand as well: 1005 less 30.
    EXPECT_EQ(editor->FirstVisible(), 975);
    Type("y");
    EXPECT_EQ(Text(), std::string(1005, 'x'));
    EXPECT_TRUE(editor->Modified());
    // Only adding is refused in a message that is too long. It can still be shortened.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text().size(), 1004u);
}

// The editor opens on an empty NEW.SRL that it has not read: Send sends that
// empty message, not what a NEW.SRL on the disk holds, and leaves the file be.
TEST_F(FrmShiftMsgTest, SendWithoutAnEditSendsTheEmptyMessageTheEditorShows) {
    const std::string older = std::string(kHeader) + "<SA><CA>OLD NEWS\r\n";
    WriteFile("NEW.SRL", older);
    QString sent;
    QString label;
    std::string bytes;
    // Has to be set up before the click, because Send opens a modal dialog and the click returns
    // only after that has closed.
    AnswerNextModal<frmSendShift>([&](frmSendShift& dialog) {
        sent = dialog.FileToSend();
        label = testing::Control<QLabel>(dialog, "lblFileName")->text();
        // The file is read while the dialog is open, as it is a temporary copy that is gone
        // afterwards.
        QFile file(sent);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll().toStdString();
        }
        dialog.reject();
    });
    Click(editor->butSend);
    EXPECT_TRUE(m_prompts.messages().empty());
    // An empty message is saved without size and colour codes: the header and then an empty line.
    EXPECT_EQ(bytes, std::string(kHeader) + "\r\n");
    EXPECT_EQ(label, "Unsaved content of " + NewFileName());
    EXPECT_FALSE(QFile::exists(sent));
    EXPECT_EQ(ReadFile("NEW.SRL"), older);
}

TEST_F(FrmShiftMsgTest, EnterBackspaceAtTheStartAndDeleteAtTheEnd) {
    Press(0);
    Type("ABC");
    Click(editor->butSave);
    ASSERT_FALSE(editor->Modified());

    Press(0);
    Key(Qt::Key_End);
    // Delete behind the last character changes nothing and leaves the message unmodified, unlike
    // the two keys that follow.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(), "ABC");
    EXPECT_FALSE(editor->Modified());

    // Enter adds no line to the text and does not move the caret, but it marks the message as
    // modified.
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(), "ABC");
    EXPECT_EQ(editor->Cursor(), 3);
    EXPECT_TRUE(editor->Modified());

    // Saving clears the flag, so the next expectation can be met only by the Backspace below.
    Click(editor->butSave);
    Press(0);
    Key(Qt::Key_Home);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(), "ABC");
    EXPECT_EQ(editor->Cursor(), 0);
    EXPECT_TRUE(editor->Modified());

    Click(editor->butSave);
    Press(0);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(), "BC");
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(PixelsOffWindow(0), 0);
}

TEST_F(FrmShiftMsgTest, APressPutsTheCaretWithinTheViewWithoutScrolling) {
    Press(0);
    Type(Letters(40));
    ASSERT_EQ(editor->FirstVisible(), 10);
    struct Case {
        int x;
        int cursor;
    };
    // A press goes to the nearer edge of a 12 pixel cell: x 5 is still edge 0, 6 to 17 are edge 1,
    // and 18 is edge 2. The view starts at 10, so x 300 gives 10 + 25 = 35, and 364 gives the end
    // at 40.
    for (const Case c : {Case{0, 10}, Case{5, 10}, Case{6, 11}, Case{17, 11}, Case{18, 12},
                         Case{300, 35}, Case{364, 40}}) {
        Press(c.x);
        EXPECT_EQ(editor->Cursor(), c.cursor) << "x " << c.x;
        EXPECT_EQ(editor->FirstVisible(), 10) << "x " << c.x;
        EXPECT_TRUE(CaretShownAt(c.cursor - 10)) << "x " << c.x;
    }
    Press(6);
    EXPECT_FALSE(CaretShownAt(30));
    // The press at x 6 has put the caret between K, which is cell 10, and L.
    Type("-");
    EXPECT_EQ(Text().substr(10, 3), "K-L");

    // Right of the last character: the end of the message.
    Key(Qt::Key_Home);
    // The dash made 41 characters, so three are left, the last ones of the message.
    Key(Qt::Key_Delete, 38);
    ASSERT_EQ(Text(), "LMN");
    Press(200);
    EXPECT_EQ(editor->Cursor(), 3);
    EXPECT_TRUE(CaretShownAt(3));
}

TEST_F(FrmShiftMsgTest, NewAfterAScrolledViewStartsAtTheBeginning) {
    Press(0);
    // Index 2 stands for colour C. The setting has to outlast New, while the message, the caret
    // and the view are reset.
    editor->ComboColor->setCurrentIndex(2);
    Type(Letters(40));
    m_prompts.Answer(PromptAnswer::No);
    Click(editor->butNew);
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(editor->Cursor(), 0);
    EXPECT_EQ(editor->FirstVisible(), 0);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->FileName(), NewFileName());
    EXPECT_FALSE(Drawn(0, 365));

    // The attributes stay as they were.
    Press(0);
    Type("Q");
    EXPECT_EQ(editor->Message().ColorCodes, "C");
    EXPECT_EQ(editor->FirstVisible(), 0);
    EXPECT_TRUE(CellDrawn(0));
}

TEST_F(FrmShiftMsgTest, AttributesApplyOnlyToWhatIsTypedNext) {
    Press(0);
    Type("ab");
    editor->ComboColor->setCurrentIndex(15);
    editor->ComboSize->setCurrentIndex(2);
    editor->chkBlink->setChecked(true);
    // These two are typed as ordinary characters. A "<" in the text must not be taken for the
    // start of a code.
    Type("<~");
    editor->chkBlink->setChecked(false);
    editor->ComboSize->setCurrentIndex(3);
    Type("z");
    const ShiftMessage& message = editor->Message();
    EXPECT_EQ(message.Text, "ab<~z");
    // The colour stays at P for the z, since only the blinking and the size were changed before
    // it. Each attribute keeps its setting until it is changed itself.
    EXPECT_EQ(message.ColorCodes, "AAPPP");
    EXPECT_EQ(message.SizeCodes, "AACCD");
    EXPECT_EQ(message.BlinkFlags, "NNBBN");
}

TEST_F(FrmShiftMsgTest, CharactersOutsideWindows1252AreRefusedWithABeep) {
    Press(0);
    // Two characters in one event, stored as one byte each: in Windows-1252 they are E9 and 80.
    Produce(QString::fromUtf8("é€"));
    EXPECT_EQ(Text(), "\xE9\x80");
    EXPECT_EQ(m_prompts.beeps(), 0);
    Produce(QString::fromUtf8("中"));
    // This character takes two UTF-16 units, but it has to be refused with a single beep. The
    // total of four below depends on that.
    Produce(QString::fromUtf8("😀"));
    Produce("\n");  // Ctrl+J
    Produce("\t");
    EXPECT_EQ(Text(), "\xE9\x80");
    EXPECT_EQ(m_prompts.beeps(), 4);
}

TEST_F(FrmShiftMsgTest, BlinkTicksRedrawOnlyTheVisibleBlinkingCells) {
    // From here on the phase changes only by the ticks of the test. Two ticks on an empty message
    // bring it back to where it was.
    editor->Timer2->stop();
    BlinkTick();  // an empty message
    BlinkTick();
    Press(0);
    editor->chkBlink->setChecked(true);
    Type("AB");
    editor->chkBlink->setChecked(false);
    // Beyond the last character, so the caret goes to the end. The 28 steady letters then bring
    // the message to 30.
    Press(100);
    Type(Letters(28));
    editor->chkBlink->setChecked(true);
    // The place behind the last visible cell, and so the end of the message. Both times the typing
    // continues there.
    Press(360);
    Type("CD");
    editor->chkBlink->setChecked(false);
    Press(360);
    Type(Letters(8));
    // Characters 1, 2, 31 and 32 blink; 11 to 40 are shown.
    ASSERT_EQ(editor->Message().BlinkFlags.find('B', 2), 30u);
    ASSERT_EQ(editor->FirstVisible(), 10);
    ASSERT_FALSE(editor->BlinkPhase());

    BlinkTick();
    EXPECT_TRUE(editor->BlinkPhase());
    // Character 31 has index 30 and the view starts at 10, so it is in cell 20, and character 32
    // is in cell 21.
    EXPECT_TRUE(CellDrawn(20));
    BlinkTick();
    EXPECT_FALSE(CellDrawn(20));
    EXPECT_FALSE(CellDrawn(21));
    // These cells now show characters 11 and 12, which are steady. Blanking by the position in the
    // message and not in the view would erase them.
    EXPECT_TRUE(CellDrawn(0));  // the blinking characters 1 and 2 are scrolled out
    EXPECT_TRUE(CellDrawn(1));
    EXPECT_TRUE(CellDrawn(19));
    EXPECT_TRUE(CellDrawn(22));

    // A key draws every character again; the next hiding tick blanks them.
    Key(Qt::Key_Home);
    EXPECT_TRUE(CellDrawn(0));
    // The phase was hidden when the key redrew everything, so the first tick shows the cells and
    // only the second hides them.
    BlinkTick();
    BlinkTick();
    EXPECT_FALSE(CellDrawn(0));
    EXPECT_FALSE(CellDrawn(1));
    EXPECT_TRUE(CellDrawn(2));
    BlinkTick();
    EXPECT_TRUE(CellDrawn(0));
    // Character 31 blinks too, but lies beyond the 30 cells.
    EXPECT_FALSE(Drawn(361, 365));
}

TEST_F(FrmShiftMsgTest, OpenShowsTheFileFromItsStart) {
    Press(0);
    Type(Letters(40));
    // The typed letters are unsaved, so Open asks before it shows the file dialog. That question
    // is the one message counted below.
    m_prompts.Answer(PromptAnswer::No);
    WriteFile("hello.srl", std::string(kHeader) + "<SA><CA>HELLO<SE><CB>AB\r\n");
    m_prompts.ChooseNext(Path("hello.srl"));
    Click(editor->butOpen);

    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    const FileDialogRequest& request = m_prompts.fileDialogs()[0];
    EXPECT_EQ(request.title, "Open Message");
    EXPECT_EQ(request.directory, m_dir.path());
    EXPECT_TRUE(request.fileName.isEmpty());
    EXPECT_EQ(request.filter, "All|*.*|Scrolling Message|*.srl");
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(m_prompts.messages().size(), 1u);  // the save question

    EXPECT_EQ(Text(), "HELLOAB");
    // The code <SE> is size A with blinking, so the last two cells carry the flag.
    EXPECT_EQ(editor->Message().BlinkFlags, "NNNNNBB");
    EXPECT_EQ(editor->FileName(), Path("hello.srl"));
    EXPECT_EQ(editor->lblFileName->text(), Path("hello.srl"));
    EXPECT_EQ(editor->Cursor(), 0);
    EXPECT_EQ(editor->FirstVisible(), 0);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(PixelsOffWindow(0), 0);
    // Seven characters fill cells 0 to 6. A drawn cell 7 would be left over from the 40 letters
    // shown before.
    EXPECT_TRUE(CellDrawn(6));
    EXPECT_FALSE(CellDrawn(7));
}

TEST_F(FrmShiftMsgTest, OpenOfABadFileKeepsTheMessageAndItsName) {
    WriteFile("hello.srl", std::string(kHeader) + "<SA><CA>HELLO\r\n");
    m_prompts.ChooseNext(Path("hello.srl"));
    Click(editor->butOpen);
    ASSERT_EQ(Text(), "HELLO");
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<QString> messages;
    };
    // The two texts differ in one capital letter and tell where reading stopped. A wrong or
    // shortened first line gives "opening", while a good first line with no content or with 70000
    // characters behind it gives "Opening".
    const Case cases[] = {
        {"header.srl",
         "*** Pavrix Message File ***\r\nRow = 1\r\nCol = 80\r\n<L01>X\r\n",
         {"Error in opening file!"}},
        {"short.srl", "*** Pavrix Shift Message\r\n", {"Error in opening file!"}},
        {"nocontent.srl", kHeader, {"Error in Opening file!"}},
        {"huge.srl",
         std::string(kHeader) + std::string(70000, 'x') + "\r\n",
         {"Error in Opening file!"}},
        {"missing.srl", "", {"File not found!"}},
    };
    for (const Case& c : cases) {
        m_prompts.clear();
        // No bytes means that the file is not created. Open then reports it as missing and shows
        // the file dialog again, so a second answer has to be ready.
        if (c.bytes.empty()) {
            m_prompts.ChooseNext(Path(c.name));
            m_prompts.ChooseNext(QString());  // the dialog again, cancelled
        } else {
            WriteFile(c.name, c.bytes);
            m_prompts.ChooseNext(Path(c.name));
        }
        Click(editor->butOpen);
        EXPECT_EQ(MessageTexts(), c.messages) << c.name;
        // A failed Open must not leave a half-loaded message behind. The text, the name, the flag
        // and the picture all stay those of hello.srl.
        EXPECT_EQ(Text(), "HELLO") << c.name;
        EXPECT_EQ(editor->FileName(), Path("hello.srl")) << c.name;
        EXPECT_FALSE(editor->Modified()) << c.name;
        EXPECT_EQ(PixelsOffWindow(0), 0) << c.name;
    }
}

TEST_F(FrmShiftMsgTest, SaveAndSaveAsWriteTheMessage) {
    Press(0);
    Type("AB");
    editor->ComboColor->setCurrentIndex(1);
    editor->chkBlink->setChecked(true);
    Press(100);
    Type("C");
    Click(editor->butSave);
    // Codes are written where the attributes change: once before A and again before C. Blinking
    // turns size A into <SE>.
    EXPECT_EQ(ReadFile("NEW.SRL"), std::string(kHeader) + "<SA><CA>AB<SE><CB>C\r\n");
    EXPECT_FALSE(editor->Modified());

    Press(100);
    Type("!");
    // An empty choice cancels the dialog. The message then stays modified under its old name.
    m_prompts.ChooseNext(QString());
    Click(editor->butSaveAs);
    ASSERT_EQ(m_prompts.fileDialogs().size(), 1u);
    const FileDialogRequest& request = m_prompts.fileDialogs()[0];
    EXPECT_EQ(request.title, "Save As");
    EXPECT_EQ(request.directory, m_dir.path());
    EXPECT_TRUE(request.fileName.isEmpty());
    EXPECT_EQ(request.filter, "All|*.*|scrolling File(*.srl)|*.srl");
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(editor->FileName(), NewFileName());

    // No extension is added, and a path longer than 100 characters is kept whole.
    std::string content = "<SA><CA>AB<SE><CB>C!";
    for (const QString& name : {QStringLiteral("other"), QString(120, 'n') + ".srl"}) {
        Press(100);
        // Marks the message as modified again, so that each pass really tests the save.
        Type("+");
        content += '+';
        m_prompts.ChooseNext(Path(name));
        Click(editor->butSaveAs);
        EXPECT_FALSE(editor->Modified()) << name.toStdString();
        EXPECT_EQ(editor->FileName(), Path(name));
        EXPECT_EQ(editor->lblFileName->text(), Path(name));
        EXPECT_EQ(ReadFile(name), kHeader + content + "\r\n");
    }
    EXPECT_TRUE(m_prompts.messages().empty());
}

TEST_F(FrmShiftMsgTest, AFailedSaveKeepsTheOldFileAndTheNameAndSaysSo) {
    Press(0);
    Type("OLD");
    Click(editor->butSave);
    const std::string old = ReadFile("NEW.SRL");
    Press(100);
    Type("NEW");
    {
        // The new file needs 51 bytes: 35 for the header line, 8 for the codes, 6 for the text and
        // 2 for the line end. The limit of 40 therefore stops the write part of the way. It ends
        // with this block, before the later saves.
        testing::FileSizeLimit limit(40);
        ASSERT_TRUE(limit.active());
        Click(editor->butSave);
    }
    // The old content has survived a write that broke off, so the old file must not be touched
    // before the new one is complete.
    EXPECT_EQ(ReadFile("NEW.SRL"), old);
    EXPECT_TRUE(editor->Modified());
    ASSERT_EQ(m_prompts.messages().size(), 1u);
    EXPECT_TRUE(m_prompts.messages()[0].text.startsWith("Cannot write the file"));

    struct Case {
        const char* path;
        const char* message;
    };
    QDir(m_dir.path()).mkdir("folder");
    // The first target is an existing folder, where only the number of messages is checked and not
    // the text. The second lies in a folder that does not exist.
    for (const Case c : {Case{"folder", nullptr}, Case{"none/x.srl", "Path Not Valid!"}}) {
        m_prompts.clear();
        m_prompts.ChooseNext(Path(c.path));
        Click(editor->butSaveAs);
        ASSERT_EQ(m_prompts.messages().size(), 1u) << c.path;
        if (c.message) {
            EXPECT_EQ(m_prompts.messages()[0].text, c.message);
        }
        EXPECT_EQ(editor->FileName(), NewFileName()) << c.path;
        EXPECT_TRUE(editor->Modified()) << c.path;
    }
}

TEST_F(FrmShiftMsgTest, EnterOutsideTheCanvasClicksNoButton) {
    Press(0);
    Type("X");
    // Outside the canvas Enter is not text, and a QDialog could pass it on to a default button.
    // Both codes of the key are tried, on two kinds of control.
    editor->chkBlink->setFocus();
    QTest::keyClick(editor->chkBlink, Qt::Key_Return);
    editor->ComboSize->setFocus();
    QTest::keyClick(editor->ComboSize, Qt::Key_Enter);
    EXPECT_TRUE(m_prompts.messages().empty());
    EXPECT_EQ(Text(), "X");
    EXPECT_TRUE(editor->isVisible());
}

// The captions stay English; the message texts come from the language file,
// with their "!" after the translation, where it has them.
TEST_F(FrmShiftMsgTest, MessagesComeFromTheLanguageFile) {
    WriteFile("langSetting.INI",
              "[Message]\r\nmsgSave=Speichern?\r\nmsgErrOpen=Fehler beim Laden\r\n");
    LanguageOn = true;
    // A second editor, built after the language was switched on, shows that the captions are not
    // translated. The messages below come from the first editor, which was opened earlier, so they
    // are looked up when they are shown.
    frmShiftMsg localised(LinkFactory::FromSettings());
    EXPECT_EQ(localised.Caption(), "Scrolling Message Editor");
    EXPECT_EQ(localised.butSaveAs->text(), "Save As");

    WriteFile("nocontent.srl", kHeader);
    WriteFile("header.srl", std::string(40, '*') + "\r\n");
    Press(0);
    Type("X");
    m_prompts.Answer(PromptAnswer::No);
    m_prompts.ChooseNext(Path("header.srl"));
    // The failed Open leaves the X unsaved, so the second one asks again. That is why the question
    // appears twice in the expected list.
    Click(editor->butOpen);
    m_prompts.Answer(PromptAnswer::No);
    m_prompts.ChooseNext(Path("nocontent.srl"));
    Click(editor->butOpen);
    // The last text stays English, with its own capital letter, although the similar message
    // before it is translated.
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Speichern?", "Fehler beim Laden!",
                                                    "Speichern?", "Error in Opening file!"}));
}

// PromptCaseName uses the value as an index into its list of names, so both have to keep the same
// order.
enum class Operation { New, Open, Send, Exit, CloseByFrame, Escape };

struct PromptCase {
    Operation operation;
    PromptAnswer answer;
    // Makes sense only with Yes, as the other two answers do not write.
    bool writeFails = false;
};

class ShiftSavePromptTest : public FrmShiftMsgTest,
                            public ::testing::WithParamInterface<PromptCase> {};

// With unsaved changes every way on or out asks first: Cancel stops, No goes
// on without writing, Yes writes and goes on; a write that fails is told and
// stops the operation.
TEST_P(ShiftSavePromptTest, TheAnswerDecidesWritingAndGoingOn) {
    const PromptCase c = GetParam();
    Press(0);
    Type("X");
    m_prompts.clear();
    // Set before the operation starts, because the question is asked and answered within the
    // click.
    m_prompts.Answer(c.answer);
    // What the operation is expected to do: go on after No or Yes, unless Yes could not write.
    const bool goesOn = c.answer != PromptAnswer::Cancel && !c.writeFails;

    bool sendShown = false;
    QString sentFile;
    QString label;
    std::string sentBytes;
    // Also a dialog that should not have opened is closed, so that the test fails rather than
    // waits.
    QTimer answerSend;
    answerSend.setInterval(5);
    QObject::connect(&answerSend, &QTimer::timeout, [&] {
        // The cast gives null when some other window is the modal one, and the timer then simply
        // tries again. Once the dialog is found the timer stops, so it is handled a single time.
        if (auto* dialog = qobject_cast<frmSendShift*>(QApplication::activeModalWidget())) {
            answerSend.stop();
            sendShown = true;
            sentFile = dialog->FileToSend();
            label = testing::Control<QLabel>(*dialog, "lblFileName")->text();
            QFile sent(sentFile);
            if (sent.open(QIODevice::ReadOnly)) {
                sentBytes = sent.readAll().toStdString();
            }
            dialog->reject();
        }
    });
    answerSend.start();
    if (c.operation == Operation::Open) {
        // Cancels the file dialog, so Open ends with the old message still there and the test can
        // tell asking from loading.
        m_prompts.ChooseNext(QString());
    }
    {
        // Lives until the end of this block, so only the operation itself runs under the limit.
        // With a limit of 20 not even the header line fits.
        std::optional<testing::FileSizeLimit> limit;
        if (c.writeFails) {
            limit.emplace(20);
        }
        switch (c.operation) {
            case Operation::New:
                Click(editor->butNew);
                break;
            case Operation::Open:
                Click(editor->butOpen);
                break;
            case Operation::Send:
                Click(editor->butSend);
                break;
            case Operation::Exit:
                Click(editor->butExit);
                break;
            case Operation::CloseByFrame:
                editor->close();
                break;
            case Operation::Escape:
                // The check box has no use for Escape, so the key goes on to the dialog, which
                // treats it as a way out.
                QTest::keyClick(editor->chkBlink, Qt::Key_Escape);
                break;
        }
    }

    ASSERT_FALSE(m_prompts.messages().empty());
    const RecordedMessage& prompt = m_prompts.messages()[0];
    EXPECT_EQ(prompt.text, "File not saved. Save it now?");
    EXPECT_EQ(prompt.buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompt.icon, PromptIcon::Question);
    if (c.writeFails) {
        ASSERT_GE(m_prompts.messages().size(), 2u);
        EXPECT_TRUE(m_prompts.messages()[1].text.startsWith("Cannot write the file"));
    }
    const bool written = c.answer == PromptAnswer::Yes && !c.writeFails;
    // The search is for a capital X, which the header line does not contain, so a hit can come
    // only from the message.
    EXPECT_EQ(ReadFile("NEW.SRL").find("X") != std::string::npos, written);

    switch (c.operation) {
        case Operation::New:
            EXPECT_EQ(Text().empty(), goesOn);
            // After New the fresh message is unmodified even if the old one was dropped. When New
            // is stopped, the X is still there and still unsaved.
            EXPECT_EQ(editor->Modified(), !goesOn);
            break;
        case Operation::Open:
            EXPECT_EQ(m_prompts.fileDialogs().size(), goesOn ? 1u : 0u);
            EXPECT_EQ(Text(), "X");  // the file dialog was cancelled
            EXPECT_EQ(editor->Modified(), !written);
            break;
        case Operation::Send:
            EXPECT_EQ(sendShown, goesOn);
            if (goesOn) {
                // Applies after Yes and after No: both send what the editor shows, from the saved
                // file or from a copy.
                EXPECT_NE(sentBytes.find("X"), std::string::npos);
            }
            // After No the message goes as a copy, which is gone once the dialog has closed.
            if (written) {
                EXPECT_EQ(sentFile, editor->FileName());
                EXPECT_EQ(label, editor->FileName());
            } else if (goesOn) {
                EXPECT_NE(sentFile, editor->FileName());
                EXPECT_FALSE(QFile::exists(sentFile));
                EXPECT_EQ(label, "Unsaved content of " + editor->FileName());
            }
            // Writing at the prompt is a save.
            EXPECT_EQ(editor->Modified(), !written);
            EXPECT_TRUE(editor->isVisible());
            break;
        case Operation::Exit:
        case Operation::CloseByFrame:
        case Operation::Escape:
            // The window stays open exactly when the operation was stopped. After No it closes
            // while the message still counts as modified, since nothing was written.
            EXPECT_EQ(editor->isVisible(), !goesOn);
            EXPECT_EQ(editor->Modified(), !written);
            break;
    }
}

// Four cases for each of the six operations: the three answers, and Yes once more with a write
// that fails. That makes 24.
std::vector<PromptCase> EveryPromptCase() {
    std::vector<PromptCase> cases;
    for (Operation operation : {Operation::New, Operation::Open, Operation::Send, Operation::Exit,
                                Operation::CloseByFrame, Operation::Escape}) {
        for (PromptAnswer answer : {PromptAnswer::Cancel, PromptAnswer::No, PromptAnswer::Yes}) {
            cases.push_back({operation, answer});
        }
        cases.push_back({operation, PromptAnswer::Yes, true});
    }
    return cases;
}

// Joins operation, answer and outcome into names such as OpenYesWriteFails. Test names must be
// unique and made of letters and digits, which these parts ensure.
std::string PromptCaseName(const ::testing::TestParamInfo<PromptCase>& info) {
    static const char* const operations[] = {"New",  "Open",         "Send",
                                             "Exit", "CloseByFrame", "Escape"};
    const PromptCase& c = info.param;
    const char* answer = c.answer == PromptAnswer::Yes  ? "Yes"
                         : c.answer == PromptAnswer::No ? "No"
                                                        : "Cancel";
    return std::string(operations[int(c.operation)]) + answer + (c.writeFails ? "WriteFails" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, ShiftSavePromptTest,
                         ::testing::ValuesIn(EveryPromptCase()), PromptCaseName);

class MainWindowShiftButtonTest : public testing::ProgramDirTest {};

TEST_F(MainWindowShiftButtonTest, OpensTheEditorModally) {
    frmMain window;
    window.show();
    bool opened = false;
    // Set up before the click, because the editor opens modally and the click returns only once it
    // is closed. An untouched message raises no question, so Exit closes it at once.
    AnswerNextModal<frmShiftMsg>([&](frmShiftMsg& editor) {
        opened = true;
        QTest::mouseClick(editor.butExit, Qt::LeftButton);
    });
    window.butShiftMsg->click();
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace pavrix
