// The editors' typing, the attribute lists, the selection, the clipboard and
// undo: every change to a line goes through EditCells, which records it.
#include <QKeyEvent>
#include <algorithm>
#include <utility>

#include "pages/cell_clipboard.h"
#include "pages/cell_edits.h"
#include "pages/char_canvas.h"
#include "pages/qt_attribute_lists.h"
#include "pages/qt_line_editor.h"
#include "platform/code_page.h"
#include "platform/prompts.h"

namespace pavrix {

namespace {

// Backspace and Enter share CharacterKey's char parameter with typed characters, which is why they
// need codes of their own there.
constexpr char kBackspace = 8;
constexpr char kEnter = 13;

}  // namespace

// Attributes: each also recolours, resizes or sets blinking the selected cells.

void LineEditor::onComboColorChanged(int index) {
    // A code of 0 means the index has no entry, and then nothing changes. Otherwise the colour is
    // kept even with no cells selected, since TypedCells gives it to the next characters.
    if (const char code = ColorCodeOfEntry(index)) {
        m_currentColor = code;
        ApplyToSelection(CellAttribute::Color, code);
    }
}

void LineEditor::onComboSizeChanged(int index) {
    if (const char code = SizeCodeOfEntry(index)) {
        m_currentSize = code;
        ApplyToSelection(CellAttribute::Size, code);
    }
}

void LineEditor::onChkBlinkToggled(bool checked) {
    m_currentBlink = checked ? 'B' : 'N';
    ApplyToSelection(CellAttribute::Blink, m_currentBlink);
}

void LineEditor::ApplyToSelection(CellAttribute attribute, char code) {
    if (m_currentLine > EditableLines()) {
        return;
    }
    const auto first = std::size_t(SelectionFirst());
    const auto count = std::size_t(SelectionCount());
    // No result from AttributeEdit means no edit, so no undo step is recorded. The caret stays and
    // the selection is kept, so that a second attribute can be given to the same cells.
    if (auto cells = AttributeEdit(LineCells(m_currentLine), first, count, attribute, code)) {
        EditCells(m_currentLine, first, count, std::move(*cells), Caret(m_currentLine), true);
        RedrawLine(m_currentLine);
    }
}

// A PageLine holds parallel strings with one entry per cell, so all four need the same length:
// "AB" in size A, colour C, steady becomes "AB", "AA", "CC", "NN".
PageLine LineEditor::TypedCells(std::string_view characters) const {
    const std::size_t n = characters.size();
    return {std::string(characters), std::string(n, m_currentSize), std::string(n, m_currentColor),
            std::string(n, m_currentBlink)};
}

// Keys and focus.

void LineEditor::onLineKeyPressed(int line, QKeyEvent* event) {
    // Clipboard shortcuts go first, or their key text would reach the typing loop below.
    if (ClipboardKey(line, *event)) {
        return;
    }
    switch (event->key()) {
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Delete:
            OtherKey(line, event->key(), event->modifiers() & Qt::ShiftModifier);
            return;
        case Qt::Key_Backspace:
            CharacterKey(line, kBackspace);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CharacterKey(line, kEnter);
            return;
        default:
            break;
    }
    // A key event can carry no text, as for a bare modifier, or several characters. UCS-4 joins
    // surrogate pairs, so a character outside the 16-bit range beeps once, not twice.
    for (const char32_t code : event->text().toUcs4()) {
        TypeCharacter(line, code);
    }
}

void LineEditor::TypeCharacter(int line, char32_t code) {
    // The range test must precede the cast, which would cut 0x1F600 down to 0xF600, a different
    // character.
    const std::optional<char> byte =
        code <= 0xFFFF ? CharToCp1252(QChar(static_cast<char16_t>(code))) : std::nullopt;
    if (!byte || !IsStorableChar(*byte)) {
        ActivePrompts().Beep();
        return;
    }
    CharacterKey(line, *byte);
}

void LineEditor::CharacterKey(int line, char code) {
    const int cursor = Caret(line);
    // m_selection belongs to the current line only, so on another line the key acts at that line's
    // caret.
    const bool selected = line == m_currentLine && SelectionCount() > 0;
    if (code == kBackspace) {
        if (selected) {
            ReplaceSelection(line, {});
        } else if (cursor > 0) {
            // With the caret at 3 this removes cell 2; at 0 there is nothing before it to remove.
            RemoveCells(line, std::size_t(cursor - 1), 1);
        }
    } else if (code != kEnter) {
        // A full line refuses the character with the beep.
        ReplaceSelection(line, TypedCells(std::string_view(&code, 1)));
    }
    m_modified = true;
    RedrawLine(line);
    ShowCaretLine(line);
}

void LineEditor::onLineFocusGained(int line) {
    Timer1->start();
    // Coming back to the same line, for instance from the colour list, keeps the selection. The
    // test needs the former m_currentLine, so the assignment follows it.
    if (line != m_currentLine) {
        m_selection.Clear();
        ShowSelection();
    }
    m_currentLine = line;
    FollowCaret(line);
}

void LineEditor::onLineFocusLost(int line) {
    Timer1->stop();
    HideCursor(line);
}

bool LineEditor::HasLineFocus() const {
    return std::any_of(m_areas.begin(), m_areas.end(),
                       [](const MsgLineArea* area) { return area->hasFocus(); });
}

// Edits.

void LineEditor::StartHistory() {
    // Recorded steps hold positions in the old document's cells, so this has to run whenever the
    // document is replaced.
    m_history.Clear();
    m_selection.Clear();
    ShowSelection();
}

void LineEditor::EditCells(int line, std::size_t position, std::size_t count, PageLine cells,
                           int caretAfter, bool keepSelection) {
    // EditRecorded receives m_modified as it was before this edit, so the flag is set only
    // afterwards. Redrawing the line is left to the callers.
    EditRecorded(m_history, m_modified, LineCells(line), line, position, count, std::move(cells),
                 Caret(line), caretAfter);
    if (!keepSelection) {
        m_selection.Clear();
        ShowSelection();
    }
    m_modified = true;
    ShowFreeCells(line);
}

bool LineEditor::ReplaceSelection(int line, PageLine cells) {
    const bool current = line == m_currentLine;
    const PageLine& text = LineCells(line);
    const CellSpan whole = WholeSpan(line, {std::size_t(current ? SelectionFirst() : Caret(line)),
                                            std::size_t(current ? SelectionCount() : 0)});
    if (!ReplacementFits(int(text.size()), int(whole.count), cells.size(), Capacity())) {
        return false;
    }
    // Replacing nothing by nothing succeeds without leaving an empty step in the history.
    if (whole.count == 0 && cells.size() == 0) {
        return true;
    }
    // Worked out before the move, which empties `cells`: three cells put in at position 4 leave
    // the caret at 7.
    const int caretAfter = int(whole.first + cells.size());
    EditCells(line, whole.first, whole.count, std::move(cells), caretAfter);
    return true;
}

// The caret is erased first because the edit moves it. Backspace at caret 5 passes {4, 1}; if
// WholeSpan widens that to {2, 4}, cells 2 to 5 go and the caret stands at 2.
void LineEditor::RemoveCells(int line, std::size_t first, std::size_t count) {
    const CellSpan whole = WholeSpan(line, {first, count});
    HideCursor(line);
    EditCells(line, whole.first, whole.count, {}, int(whole.first));
    ShowCursor(line);
}

void LineEditor::DeleteAtCaret(int line) {
    if (line == m_currentLine && SelectionCount() > 0) {
        // At the end of the line, with nothing selected, neither branch applies and Delete does
        // nothing.
        ReplaceSelection(line, {});
    } else if (Caret(line) < int(LineCells(line).size())) {
        RemoveCells(line, std::size_t(Caret(line)), 1);
    }
}

// Undo and redo.

void LineEditor::onUndo() {
    if (const CellStep* step = StepToTake(m_history, m_modified, true)) {
        TakeBack(*step, true);
    }
}

void LineEditor::onRedo() {
    if (const CellStep* step = StepToTake(m_history, m_modified, false)) {
        TakeBack(*step, false);
    }
}

void LineEditor::TakeBack(const CellStep& step, bool undo) {
    // All changes of a step are applied to this one line, so a step must never be empty or span
    // several lines.
    const int line = step.changes.front().line;
    PageLine& text = LineCells(line);
    if (undo) {
        RevertStep(text, step);
    } else {
        ApplyStep(text, step);
    }
    // Asked before anything moves, so that an undo started outside the lines does not pull the
    // focus into one.
    const bool focused = HasLineFocus();
    // Erases at the old line and column, so it must precede the new values of m_currentLine and
    // the caret.
    HideCursor(m_currentLine);
    m_selection.Clear();
    m_currentLine = line;
    Caret(line) = undo ? step.caretBefore : step.caretAfter;
    // Undo or redo may arrive at the unmodified document, so the history decides here.
    m_modified = !m_history.AtClean();
    RedrawLine(line);
    ShowFreeCells(line);
    ShowSelection();
    if (focused) {
        // m_currentLine is already the new line, so the focus handler sees no change of line.
        Area(line).setFocus();
        ShowCursor(line);
    }
    FollowCaret(line);
}

// The clipboard, and Ctrl+A for the whole line.

bool LineEditor::ClipboardKey(int line, const QKeyEvent& event) {
    const ClipboardCommand command = ClipboardCommandOf(event);
    if (command == ClipboardCommand::None || line != m_currentLine) {
        return false;
    }
    const PageLine& text = LineCells(line);
    if (command == ClipboardCommand::SelectAll) {
        // A selection runs from the anchor to the caret, so both move: a line of 12 cells gives
        // first 0, count 12.
        m_selection.anchor = 0;
        HideCursor(line);
        Caret(line) = int(text.size());
        ShowCursor(line);
    } else if (command == ClipboardCommand::Paste) {
        const std::optional<PageLine> cells =
            PastedCells(m_currentSize, m_currentColor, m_currentBlink);
        if (cells && ReplaceSelection(line, *cells)) {
            RedrawLine(line);
        }
    } else if (SelectionCount() > 0) {
        // What belongs with the selected cells goes to the clipboard with
        // them, as a cut removes it.
        const CellSpan whole =
            WholeSpan(line, {std::size_t(SelectionFirst()), std::size_t(SelectionCount())});
        CopyCells(text, whole.first, whole.count);
        // Copying comes first because `text` refers to the live line, which the cut shortens.
        // ReplaceSelection widens the selection by WholeSpan itself, so it removes the same cells
        // that were copied.
        if (command == ClipboardCommand::Cut) {
            ReplaceSelection(line, {});
            RedrawLine(line);
        }
    }
    ShowCaretLine(line);
    ShowSelection();
    // The key counts as handled even when nothing was selected or pasted, so its text is not
    // typed.
    return true;
}

}  // namespace pavrix
