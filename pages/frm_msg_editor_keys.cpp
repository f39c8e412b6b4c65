// The editor's own keys and mouse: the caret across lines, the special
// fields, the shift buttons, and the selection of the current line.
#include <QKeyEvent>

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
    const int length = static_cast<int>(m_page.Line(line).size());
    int& cursor = Caret(line);
    // With Shift a caret move selects the cells it passes; without, it
    // ends the selection.
    const auto moveTo = [&](int column) {
        if (extend && line == m_currentLine) {
            m_selection.StartAt(cursor);
        } else {
            m_selection.Clear();
        }
        HideCursor(line);
        cursor = column;
        ShowCursor(line);
    };
    const auto changeLine = [&](int step) {
        m_selection.Clear();
        HideCursor(m_currentLine);
        m_currentLine += step;
        Area(m_currentLine).setFocus();
        ShowCursor(m_currentLine);
    };
    switch (key) {
        case Qt::Key_End:
            moveTo(length);
            break;
        case Qt::Key_Home:
            moveTo(0);
            break;
        case Qt::Key_Left:
            if (cursor >= 1) {
                moveTo(cursor - 1);
            }
            break;
        case Qt::Key_Right:
            if (cursor < length) {
                moveTo(cursor + 1);
            }
            break;
        case Qt::Key_Up:
            if (m_currentLine >= 2) {
                changeLine(-1);
            }
            break;
        case Qt::Key_Down:
            if (m_currentLine < kPageLineCount && m_currentLine < m_page.Rows) {
                changeLine(1);
            }
            break;
        case Qt::Key_Delete:
            if (line == m_currentLine && SelectionCount() > 0) {
                ReplaceSelection(line, {});
                RedrawLine(line);
            } else if (cursor < length) {
                RemoveCells(line, std::size_t(cursor), 1);
                RedrawLine(line);
            }
            break;
        default:
            break;
    }
    ShowSelection();
    KeepCaretInView(m_currentLine);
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
