// The editor's undoable edits, its selection and the clipboard: every change
// to a line goes through EditCells, which records it for Undo.
#include <algorithm>
#include <utility>

#include "pages/cell_edits.h"
#include "pages/frm_msg_editor.h"
#include "pages/page_fields.h"

namespace pavrix {

// The attribute callback passes the chosen code on to the selected cells through ApplyToSelection.
void frmMsgEditor::ConnectEditing() {
    ConnectCellEditing(
        *this, *ComboColor, *ComboSize, [this] { onUndo(); }, [this] { onRedo(); },
        [this](CellAttribute attribute, char code) { ApplyToSelection(attribute, code); });
}

// Recorded steps hold line numbers and cell positions of the page they were made on, so this must
// run whenever m_page is replaced.
void frmMsgEditor::StartHistory() {
    m_history.Clear();
    m_selection.Clear();
    ShowSelection();
}

// Replaces count cells from position on with the given ones. It doesn't redraw the line; the
// caller does that. keepSelection suits edits that leave the cells in their places.
void frmMsgEditor::EditCells(int line, std::size_t position, std::size_t count, PageLine cells,
                             int caretAfter, bool keepSelection) {
    EditRecorded(m_history, m_modified, m_page.Line(line), line, position, count, std::move(cells),
                 m_cursorColumn[line - 1], caretAfter);
    if (!keepSelection) {
        m_selection.Clear();
        ShowSelection();
    }
    m_modified = true;
    ShowFreeCells(line);
}

// Returns false and leaves the line unchanged if the result wouldn't fit. A selection that touches
// a field is widened to the whole field first.
bool frmMsgEditor::ReplaceSelection(int line, PageLine cells) {
    const int cursor = CursorColumn(line);
    const bool current = line == m_currentLine;
    // The selection belongs to the current line. On another line this is an insertion at its
    // caret, with a count of 0.
    const CellSpan whole =
        WholeFieldSpan(m_page.Line(line).Text, {std::size_t(current ? SelectionFirst() : cursor),
                                                std::size_t(current ? SelectionCount() : 0)});
    if (!ReplacementFits(int(m_page.Line(line).size()), int(whole.count), cells.size(),
                         Capacity())) {
        return false;
    }
    // Nothing to remove or insert counts as success, but leaves no empty step in the history.
    if (whole.count == 0 && cells.size() == 0) {
        return true;
    }
    // Worked out before the cells are moved away. Two cells put in at position 3 leave the caret
    // at 5.
    const int caretAfter = int(whole.first + cells.size());
    EditCells(line, whole.first, whole.count, std::move(cells), caretAfter);
    return true;
}

void frmMsgEditor::RemoveCells(int line, std::size_t first, std::size_t count) {
    const CellSpan whole = WholeFieldSpan(m_page.Line(line).Text, {first, count});
    // The caret is erased at its old column before EditCells changes that column.
    HideCursor(line);
    EditCells(line, whole.first, whole.count, {}, int(whole.first));
    ShowCursor(line);
}

void frmMsgEditor::ApplyToSelection(CellAttribute attribute, char code) {
    if (m_currentLine > ShownRows()) {
        return;
    }
    const auto first = std::size_t(SelectionFirst());
    const auto count = std::size_t(SelectionCount());
    // No result means nothing to change, so no undo step is recorded.
    if (auto cells = AttributeEdit(m_page.Line(m_currentLine), first, count, attribute, code)) {
        // Keeps the selection, so that a second attribute can be given to the same cells.
        EditCells(m_currentLine, first, count, std::move(*cells), CursorColumn(m_currentLine),
                  true);
        RedrawLine(m_currentLine);
    }
}

void frmMsgEditor::ShowSelection() {
    for (int line = 1; line <= kPageLineCount; ++line) {
        const bool current = line == m_currentLine;
        Area(line).SetSelection(current ? SelectionFirst() : 0, current ? SelectionCount() : 0);
    }
}

bool frmMsgEditor::HasLineFocus() const {
    return std::any_of(Picture1.begin(), Picture1.end(),
                       [](const MsgLineArea* area) { return area->hasFocus(); });
}

// Undo and redo.

void frmMsgEditor::onUndo() {
    if (const CellStep* step = StepToTake(m_history, m_modified, true)) {
        TakeBack(*step, true);
    }
}

void frmMsgEditor::onRedo() {
    if (const CellStep* step = StepToTake(m_history, m_modified, false)) {
        TakeBack(*step, false);
    }
}

void frmMsgEditor::TakeBack(const CellStep& step, bool undo) {
    // Relies on a step having at least one change; the line of the first becomes the current line.
    const int line = step.changes.front().line;
    PageLine& text = m_page.Line(line);
    if (undo) {
        RevertStep(text, step);
    } else {
        ApplyStep(text, step);
    }
    // Remembered so that an undo moves the focus only if a line had it, not away from another
    // control.
    const bool focused = HasLineFocus();
    // Must come before the current line and its column change, or the old caret would remain.
    HideCursor(m_currentLine);
    m_selection.Clear();
    m_currentLine = line;
    m_cursorColumn[line - 1] = undo ? step.caretBefore : step.caretAfter;
    // Undoing or redoing back to the saved state clears the modified mark again.
    m_modified = !m_history.AtClean();
    RedrawLine(line);
    ShowFreeCells(line);
    ShowSelection();
    if (focused) {
        Area(line).setFocus();
        ShowCursor(line);
    }
    KeepCaretInView(line);
}

// The clipboard, and Ctrl+A for the whole line.

bool frmMsgEditor::ClipboardKey(int line, const QKeyEvent& event) {
    const ClipboardCommand command = ClipboardCommandOf(event);
    if (command == ClipboardCommand::None || line != m_currentLine) {
        return false;
    }
    const PageLine& text = m_page.Line(line);
    if (command == ClipboardCommand::SelectAll) {
        // The selection runs from the anchor to the caret: with 7 cells, anchor 0 and caret 7
        // cover the line.
        m_selection.anchor = 0;
        HideCursor(line);
        m_cursorColumn[line - 1] = int(text.size());
        ShowCursor(line);
    } else if (command == ClipboardCommand::Paste) {
        const std::optional<PageLine> cells =
            PastedCells(m_currentSize, m_currentColor, m_currentBlink);
        if (cells && ReplaceSelection(line, *cells)) {
            RedrawLine(line);
        }
    } else if (SelectionCount() > 0) {
        // A field goes to the clipboard whole, as a cut removes it.
        const CellSpan whole = WholeFieldSpan(
            text.Text, {std::size_t(SelectionFirst()), std::size_t(SelectionCount())});
        CopyCells(text, whole.first, whole.count);
        if (command == ClipboardCommand::Cut) {
            // Copied first, since text refers to the line being cut. ReplaceSelection widens to
            // whole fields in the same way, so the cut removes just what was copied.
            ReplaceSelection(line, {});
            RedrawLine(line);
        }
    }
    ShowSelection();
    KeepCaretInView(line);
    return true;
}

}  // namespace pavrix
