// The scrolling editor's undoable edits, its selection and the clipboard:
// every change to the message goes through EditCells, which records it.
#include <algorithm>
#include <utility>

#include "lang/lang_file.h"
#include "pages/cell_edits.h"
#include "scrolling/frm_shift_msg.h"

namespace pavrix {

// Undo, redo and attribute choices come back through these callbacks, so the shared code needs to
// know nothing of this class.
void frmShiftMsg::ConnectEditing() {
    ConnectCellEditing(
        *this, *ComboColor, *ComboSize, [this] { onUndo(); }, [this] { onRedo(); },
        [this](CellAttribute attribute, char code) { ApplyToSelection(attribute, code); });
}

// Replaces `count` cells from `position`: empty `cells` delete, a zero count inserts. The length
// limit is the caller's to check, and so is redrawing the canvas.
void frmShiftMsg::EditCells(std::size_t position, std::size_t count, PageLine cells, int caretAfter,
                            bool keepSelection) {
    // m_modified goes in with its value from before this edit and is set only further down.
    EditRecorded(m_history, m_modified, m_message, 1, position, count, std::move(cells), m_cursor,
                 caretAfter);
    // The selection's positions belong to the old text, so it is dropped unless the caller knows
    // that they still fit.
    if (!keepSelection) {
        m_selection.Clear();
        ShowSelection();
    }
    m_modified = true;
    ShowFreeCells();
}

// With 990 cells, 5 of them selected, pasting 20 would make 1005, over the limit of 1000: nothing
// changes and the result is false.
bool frmShiftMsg::ReplaceSelection(PageLine cells) {
    const int first = SelectionFirst();
    const int count = SelectionCount();
    if (!ReplacementFits(Length(), count, cells.size(), int(kMaxShiftChars))) {
        return false;
    }
    // Counts as done, without recording an empty undo step.
    if (count == 0 && cells.size() == 0) {
        return true;
    }
    const int caretAfter = first + int(cells.size());
    EditCells(std::size_t(first), std::size_t(count), std::move(cells), caretAfter);
    return true;
}

void frmShiftMsg::ApplyToSelection(CellAttribute attribute, char code) {
    const auto first = std::size_t(SelectionFirst());
    const auto count = std::size_t(SelectionCount());
    // Only attributes change, so caret and selection still fit and stay, ready for another
    // attribute on the same cells.
    if (auto cells = AttributeEdit(m_message, first, count, attribute, code)) {
        EditCells(first, count, std::move(*cells), m_cursor, true);
        DrawCanvas();
    }
}

void frmShiftMsg::ShowSelection() {
    // In the canvas's cells, cut to the 30 it shows.
    const int first = std::clamp(SelectionFirst() - m_firstVisible, 0, kShiftVisibleCells);
    // With the view at cell 10 and cells 5 to 14 selected, `first` is cut from -5 to 0 and `end`
    // is 5, so five cells are marked. A selection wholly out of view gives length 0.
    const int end =
        std::clamp(SelectionFirst() + SelectionCount() - m_firstVisible, 0, kShiftVisibleCells);
    Picture1->SetSelection(first, end - first);
}

void frmShiftMsg::ShowFreeCells() {
    // A translated text has to keep %1, where the number goes.
    lblFree->setText(LangText("frmShiftMsg", "frmShiftMsg.lblFree", QStringLiteral("%1 free"))
                         .arg(int(kMaxShiftChars) - Length()));
}

// Undo and redo.

void frmShiftMsg::onUndo() {
    if (const CellStep* step = StepToTake(m_history, m_modified, true)) {
        TakeBack(*step, true);
    }
}

void frmShiftMsg::onRedo() {
    if (const CellStep* step = StepToTake(m_history, m_modified, false)) {
        TakeBack(*step, false);
    }
}

void frmShiftMsg::TakeBack(const CellStep& step, bool undo) {
    if (undo) {
        RevertStep(m_message, step);
    } else {
        ApplyStep(m_message, step);
    }
    m_selection.Clear();
    m_cursor = undo ? step.caretBefore : step.caretAfter;
    // Undoing or redoing back to the clean point clears the mark, so SavePrompt has nothing to
    // ask.
    m_modified = !m_history.AtClean();
    // Needs the new caret, and has to precede the drawing, which counts from m_firstVisible.
    ScrollToCursor();
    DrawCanvas();
    // Undo can arrive while another control has the focus.
    if (Picture1->hasFocus()) {
        ShowCursor();
    }
    ShowSelection();
    ShowFreeCells();
}

// The clipboard, and Ctrl+A for the whole message.

bool frmShiftMsg::ClipboardKey(const QKeyEvent& event) {
    const ClipboardCommand command = ClipboardCommandOf(event);
    if (command == ClipboardCommand::None) {
        return false;
    }
    if (command == ClipboardCommand::SelectAll) {
        m_selection.anchor = 0;
        m_cursor = Length();
    } else if (command == ClipboardCommand::Paste) {
        if (const std::optional<PageLine> cells =
                PastedCells(m_currentSize, m_currentColor, m_currentBlink)) {
            // The result is not needed: a paste that does not fit leaves the message as it was.
            ReplaceSelection(*cells);
        }
    } else if (SelectionCount() > 0) {
        // Copied before Cut removes the cells. Without a selection neither command changes the
        // message, yet the key still counts as handled.
        CopyCells(m_message, std::size_t(SelectionFirst()), std::size_t(SelectionCount()));
        if (command == ClipboardCommand::Cut) {
            ReplaceSelection({});
        }
    }
    ScrollToCursor();
    DrawCanvas();
    ShowCursor();
    ShowSelection();
    return true;
}

}  // namespace pavrix
