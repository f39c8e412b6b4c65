// The editor's undoable edits, its selection and the clipboard: every change
// to a line goes through EditCells, which records it for Undo.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QShortcut>
#include <algorithm>

#include "pages/cell_clipboard.h"
#include "pages/char_canvas.h"
#include "pages/frm_msg_editor.h"
#include "platform/prompts.h"

namespace pavrix {

void frmMsgEditor::ConnectEditing() {
    // For the whole window: a colour just chosen from its list is undone
    // with the focus still there.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            &frmMsgEditor::onUndo);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &frmMsgEditor::onRedo);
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

void frmMsgEditor::StartHistory() {
    m_history.Clear();
    m_selection.Clear();
    ShowSelection();
}

void frmMsgEditor::EditCells(int line, std::size_t position, std::size_t count, PageLine cells,
                             int caretAfter, bool keepSelection) {
    // Undo and redo know the file's state by where the history stood while
    // the page was unmodified.
    if (!m_modified) {
        m_history.MarkClean();
    }
    PageLine& text = m_page.Line(line);
    CellChange change{line, position, CellsOf(text, position, count), std::move(cells)};
    ApplyChange(text, change);
    int& cursor = m_cursorColumn[line - 1];
    m_history.Record(std::move(change), cursor, caretAfter, m_joinEdits);
    cursor = caretAfter;
    if (!keepSelection) {
        m_selection.Clear();
        ShowSelection();
    }
    m_modified = true;
    ShowFreeCells(line);
}

bool frmMsgEditor::ReplaceSelection(int line, PageLine cells) {
    const int cursor = CursorColumn(line);
    const bool current = line == m_currentLine;
    const int first = current ? SelectionFirst() : cursor;
    const int count = current ? SelectionCount() : 0;
    if (int(m_page.Line(line).size()) - count + int(cells.size()) > Capacity()) {
        ActivePrompts().Beep();
        return false;
    }
    if (count == 0 && cells.size() == 0) {
        return true;
    }
    const int caretAfter = first + int(cells.size());
    EditCells(line, std::size_t(first), std::size_t(count), std::move(cells), caretAfter);
    return true;
}

void frmMsgEditor::ApplyToSelection(CellAttribute attribute, char code) {
    if (m_currentLine > ShownRows() || SelectionCount() == 0) {
        return;
    }
    const PageLine& text = m_page.Line(m_currentLine);
    const auto first = std::size_t(SelectionFirst());
    const auto count = std::size_t(SelectionCount());
    PageLine cells = WithAttribute(CellsOf(text, first, count), attribute, code);
    if (cells == CellsOf(text, first, count)) {
        return;
    }
    EditCells(m_currentLine, first, count, std::move(cells), CursorColumn(m_currentLine), true);
    RedrawLine(m_currentLine);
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
    if (!m_modified) {
        m_history.MarkClean();
    }
    if (const CellStep* step = m_history.Undo()) {
        TakeBack(*step, true);
    }
}

void frmMsgEditor::onRedo() {
    if (!m_modified) {
        m_history.MarkClean();
    }
    if (const CellStep* step = m_history.Redo()) {
        TakeBack(*step, false);
    }
}

void frmMsgEditor::TakeBack(const CellStep& step, bool undo) {
    const int line = step.changes.front().line;
    PageLine& text = m_page.Line(line);
    if (undo) {
        RevertStep(text, step);
    } else {
        ApplyStep(text, step);
    }
    const bool focused = HasLineFocus();
    HideCursor(m_currentLine);
    m_selection.Clear();
    m_currentLine = line;
    m_cursorColumn[line - 1] = undo ? step.caretBefore : step.caretAfter;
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
    if (event.modifiers() != Qt::ControlModifier || line != m_currentLine) {
        return false;
    }
    const int key = event.key();
    if (key != Qt::Key_X && key != Qt::Key_C && key != Qt::Key_V && key != Qt::Key_A) {
        return false;
    }
    const PageLine& text = m_page.Line(line);
    if (key == Qt::Key_A) {
        m_selection.anchor = 0;
        HideCursor(line);
        m_cursorColumn[line - 1] = int(text.size());
        ShowCursor(line);
    } else if (key == Qt::Key_V) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const std::optional<PageLine> cells =
            data ? CellsFromMimeData(*data, m_currentSize, m_currentColor, m_currentBlink)
                 : std::nullopt;
        if (!cells) {
            ActivePrompts().Beep();
        } else if (ReplaceSelection(line, *cells)) {
            RedrawLine(line);
        }
    } else if (SelectionCount() > 0) {
        const PageLine cells =
            CellsOf(text, std::size_t(SelectionFirst()), std::size_t(SelectionCount()));
        QGuiApplication::clipboard()->setMimeData(CellsMimeData(cells).release());
        if (key == Qt::Key_X) {
            ReplaceSelection(line, {});
            RedrawLine(line);
        }
    }
    ShowSelection();
    KeepCaretInView(line);
    return true;
}

}  // namespace pavrix
