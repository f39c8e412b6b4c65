// The scrolling editor's undoable edits, its selection and the clipboard:
// every change to the message goes through EditCells, which records it.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QShortcut>
#include <algorithm>

#include "pages/cell_clipboard.h"
#include "pages/char_canvas.h"
#include "platform/prompts.h"
#include "scrolling/frm_shift_msg.h"

namespace pavrix {

void frmShiftMsg::ConnectEditing() {
    // For the whole window: a colour just chosen from its list is undone
    // with the focus still there.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            &frmShiftMsg::onUndo);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &frmShiftMsg::onRedo);
    }
    // Choosing the entry a list already shows changes no index, yet applies
    // it to the selected cells.
    connect(ComboColor, &QComboBox::activated, this, [this](int index) {
        if (const char code = ColorCodeOfEntry(index)) {
            ApplyToSelection(CellAttribute::Color, code);
        }
    });
    connect(ComboSize, &QComboBox::activated, this, [this](int index) {
        if (const char code = SizeCodeOfEntry(index)) {
            ApplyToSelection(CellAttribute::Size, code);
        }
    });
}

void frmShiftMsg::EditCells(std::size_t position, std::size_t count, PageLine cells, int caretAfter,
                            bool keepSelection) {
    // Undo and redo know the file's state by where the history stood while
    // the message was unmodified.
    if (!m_modified) {
        m_history.MarkClean();
    }
    CellChange change{1, position, CellsOf(m_message, position, count), std::move(cells)};
    ApplyChange(m_message, change);
    m_history.Record(std::move(change), m_cursor, caretAfter);
    m_cursor = caretAfter;
    if (!keepSelection) {
        m_selection.Clear();
        ShowSelection();
    }
    m_modified = true;
    ShowFreeCells();
}

bool frmShiftMsg::ReplaceSelection(PageLine cells) {
    const int first = SelectionFirst();
    const int count = SelectionCount();
    if (Length() - count + int(cells.size()) > int(kMaxShiftChars)) {
        ActivePrompts().Beep();
        return false;
    }
    if (count == 0 && cells.size() == 0) {
        return true;
    }
    const int caretAfter = first + int(cells.size());
    EditCells(std::size_t(first), std::size_t(count), std::move(cells), caretAfter);
    return true;
}

void frmShiftMsg::ApplyToSelection(CellAttribute attribute, char code) {
    if (SelectionCount() == 0) {
        return;
    }
    const auto first = std::size_t(SelectionFirst());
    const auto count = std::size_t(SelectionCount());
    PageLine cells = WithAttribute(CellsOf(m_message, first, count), attribute, code);
    if (cells == CellsOf(m_message, first, count)) {
        return;
    }
    EditCells(first, count, std::move(cells), m_cursor, true);
    DrawCanvas();
}

void frmShiftMsg::ShowSelection() {
    // In the canvas's cells, cut to the 30 it shows.
    const int first = std::clamp(SelectionFirst() - m_firstVisible, 0, kShiftVisibleCells);
    const int end =
        std::clamp(SelectionFirst() + SelectionCount() - m_firstVisible, 0, kShiftVisibleCells);
    Picture1->SetSelection(first, end - first);
}

void frmShiftMsg::ShowFreeCells() {
    lblFree->setText(QStringLiteral("%1 free").arg(int(kMaxShiftChars) - Length()));
}

// Undo and redo.

void frmShiftMsg::onUndo() {
    if (!m_modified) {
        m_history.MarkClean();
    }
    if (const CellStep* step = m_history.Undo()) {
        TakeBack(*step, true);
    }
}

void frmShiftMsg::onRedo() {
    if (!m_modified) {
        m_history.MarkClean();
    }
    if (const CellStep* step = m_history.Redo()) {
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
    m_modified = !m_history.AtClean();
    ScrollToCursor();
    DrawCanvas();
    if (Picture1->hasFocus()) {
        ShowCursor();
    }
    ShowSelection();
    ShowFreeCells();
}

// The clipboard, and Ctrl+A for the whole message.

bool frmShiftMsg::ClipboardKey(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() != Qt::ControlModifier ||
        (key != Qt::Key_X && key != Qt::Key_C && key != Qt::Key_V && key != Qt::Key_A)) {
        return false;
    }
    if (key == Qt::Key_A) {
        m_selection.anchor = 0;
        m_cursor = Length();
    } else if (key == Qt::Key_V) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const std::optional<PageLine> cells =
            data ? CellsFromMimeData(*data, m_currentSize, m_currentColor, m_currentBlink)
                 : std::nullopt;
        if (!cells) {
            ActivePrompts().Beep();
        } else {
            ReplaceSelection(*cells);
        }
    } else if (SelectionCount() > 0) {
        const PageLine cells =
            CellsOf(m_message, std::size_t(SelectionFirst()), std::size_t(SelectionCount()));
        QGuiApplication::clipboard()->setMimeData(CellsMimeData(cells).release());
        if (key == Qt::Key_X) {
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
