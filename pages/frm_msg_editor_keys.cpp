// The editor's own keys and mouse: the caret across lines, the special
// fields, the shift buttons, and the selection of the current line.
#include <QKeyEvent>
#include <optional>

#include "pages/char_canvas.h"
#include "pages/frm_msg_editor.h"
#include "pages/page_fields.h"

namespace pavrix {

// Special fields.

void frmMsgEditor::onComboGraphicActivated(int index) {
    if (index >= 0 && index < 26) {
        const char field[] = {kGraphicMark, static_cast<char>('A' + index)};
        FeedCurrentLine(std::string_view(field, 2));
    }
}

void frmMsgEditor::onCmdAddDateClicked() { FeedCurrentLine(kDateField); }

void frmMsgEditor::onCmdAddTimeClicked() { FeedCurrentLine(kTimeField); }

void frmMsgEditor::FeedCurrentLine(std::string_view characters) {
    // Only a shown line is written to the file.
    if (m_currentLine > ShownRows()) {
        return;
    }
    // A field goes in whole, as one step, or not at all (with the beep): cut
    // at the line's end, it would be sent as plain letters. It takes the
    // place of the selected cells.
    if (ReplaceSelection(m_currentLine, TypedCells(characters))) {
        m_modified = true;
        RedrawLine(m_currentLine);
        KeepCaretInView(m_currentLine);
    }
    Area(m_currentLine).setFocus();
}

void frmMsgEditor::TakeValidCurrentLine() {
    if (m_currentLine > ShownRows()) {
        m_currentLine = 1;
    }
}

CellSpan frmMsgEditor::WholeSpan(int line, CellSpan span) {
    return WholeFieldSpan(m_page.Line(line).Text, span);
}

// Each moves the view by its own width.
void frmMsgEditor::onCommand3Clicked() { ShiftLines(-1); }

void frmMsgEditor::onCommand4Clicked() { ShiftLines(1); }

void frmMsgEditor::DrawBlinkingCells() {
    for (int line = 1; line <= ShownRows(); ++line) {
        Area(line).DrawBlinkingCells(m_page.Line(line), m_blinkPhase);
    }
}

void frmMsgEditor::ShowSelection() {
    for (int line = 1; line <= kPageLineCount; ++line) {
        const bool current = line == m_currentLine;
        Area(line).SetSelection(current ? SelectionFirst() : 0, current ? SelectionCount() : 0);
    }
}

// Keys and mouse.

void frmMsgEditor::OtherKey(int line, int key, bool extend) {
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        ChangeLine(key == Qt::Key_Up ? -1 : 1);
    } else if (key == Qt::Key_Delete) {
        DeleteAtCaret(line);
        RedrawLine(line);
    } else if (const std::optional<int> column = CaretKeyColumn(line, key)) {
        MoveCaret(line, *column, extend);
    }
    ShowSelection();
    KeepCaretInView(m_currentLine);
}

std::optional<int> frmMsgEditor::CaretKeyColumn(int line, int key) const {
    const int length = static_cast<int>(m_page.Line(line).size());
    const int cursor = Caret(line);
    switch (key) {
        case Qt::Key_End:
            return length;
        case Qt::Key_Home:
            return 0;
        case Qt::Key_Left:
            return cursor >= 1 ? std::optional<int>(cursor - 1) : std::nullopt;
        case Qt::Key_Right:
            return cursor < length ? std::optional<int>(cursor + 1) : std::nullopt;
        default:
            return std::nullopt;
    }
}

void frmMsgEditor::MoveCaret(int line, int column, bool extend) {
    // With Shift a caret move selects the cells it passes; without, it
    // ends the selection.
    if (extend && line == m_currentLine) {
        m_selection.StartAt(Caret(line));
    } else {
        m_selection.Clear();
    }
    HideCursor(line);
    Caret(line) = column;
    ShowCursor(line);
}

void frmMsgEditor::ChangeLine(int step) {
    const int target = m_currentLine + step;
    if (target < 1 || target > std::min<int>(kPageLineCount, m_page.Rows)) {
        return;
    }
    m_selection.Clear();
    HideCursor(m_currentLine);
    m_currentLine = target;
    Area(m_currentLine).setFocus();
    ShowCursor(m_currentLine);
}

void frmMsgEditor::onLinePressed(int line, double x) {
    const int length = static_cast<int>(m_page.Line(line).size());
    const int column = std::max(0, PressedColumn(x));
    HideCursor(line);
    // Beyond the line's end the caret appears at the next caret tick.
    Caret(line) = std::min(column, length);
    if (column <= length) {
        ShowCursor(line);
    }
    // A drag from here selects.
    m_selection.anchor = Caret(line);
    ShowSelection();
    KeepCaretInView(line);
}

void frmMsgEditor::onLineDragged(int line, double x) {
    if (line != m_currentLine) {
        return;
    }
    const int length = static_cast<int>(m_page.Line(line).size());
    HideCursor(line);
    Caret(line) = std::clamp(PressedColumn(x), 0, length);
    ShowCursor(line);
    ShowSelection();
    KeepCaretInView(line);
}

}  // namespace pavrix
