// The scrolling editor's canvas: its window of 30 characters that follows
// the cursor, the caret keys and the mouse.
#include <QKeyEvent>
#include <algorithm>

#include "pages/char_canvas.h"
#include "scrolling/frm_shift_msg.h"

namespace pavrix {

void frmShiftMsg::DrawCanvas() {
    // Blink flags are ignored here: the next blink tick blanks the cells again.
    Picture1->DrawLine(m_message, std::size_t(m_firstVisible), kShiftVisibleCells);
}

void frmShiftMsg::RedrawLine(int) {
    ScrollToCursor();
    DrawCanvas();
}

bool frmShiftMsg::ScrollToCursor() {
    const int first = m_firstVisible;
    if (Cursor() < m_firstVisible) {
        m_firstVisible = Cursor();
    } else if (Cursor() - m_firstVisible > kShiftVisibleCells) {
        m_firstVisible = Cursor() - kShiftVisibleCells;
    }
    return m_firstVisible != first;
}

void frmShiftMsg::FollowCaret(int) {
    if (ScrollToCursor()) {
        DrawCanvas();
    }
}

void frmShiftMsg::ShowCaretLine(int line) {
    FollowCaret(line);
    ShowCursor(line);
}

void frmShiftMsg::DrawBlinkingCells() {
    if (!m_message.Text.empty()) {
        Picture1->DrawBlinkingCells(m_message, m_blinkPhase, std::size_t(m_firstVisible),
                                    kShiftVisibleCells);
    }
}

void frmShiftMsg::ShowSelection() {
    // In the canvas's cells, cut to the 30 it shows.
    const int first = std::clamp(SelectionFirst() - m_firstVisible, 0, kShiftVisibleCells);
    const int end =
        std::clamp(SelectionFirst() + SelectionCount() - m_firstVisible, 0, kShiftVisibleCells);
    Picture1->SetSelection(first, end - first);
}

void frmShiftMsg::OtherKey(int line, int key, bool extend) {
    // One line has no line above or below.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        return;
    }
    if (key == Qt::Key_Delete) {
        DeleteAtCaret(line);
    } else {
        MoveCaret(key, extend);
    }
    RedrawLine(line);
    ShowCursor(line);
    ShowSelection();
}

void frmShiftMsg::MoveCaret(int key, bool extend) {
    // With Shift a caret move selects the cells it passes; without, it
    // ends the selection.
    if (extend) {
        m_selection.StartAt(Cursor());
    } else {
        m_selection.Clear();
    }
    int& cursor = Caret(1);
    switch (key) {
        case Qt::Key_End:
            cursor = Length();
            break;
        case Qt::Key_Home:
            cursor = 0;
            break;
        case Qt::Key_Left:
            cursor = std::max(cursor - 1, 0);
            break;
        default:  // Right
            cursor = std::min(cursor + 1, Length());
            break;
    }
}

void frmShiftMsg::onCanvasPressed(int line, double x) {
    // A press lies within the canvas, so the caret stays in view.
    const int column = std::clamp(PressedColumn(x), 0, kShiftVisibleCells);
    HideCursor(line);
    Caret(line) = std::min(m_firstVisible + column, Length());
    ShowCursor(line);
    // A drag from here selects.
    m_selection.anchor = Cursor();
    ShowSelection();
}

void frmShiftMsg::onCanvasDragged(int line, double x) {
    // Beyond either end of the canvas the view scrolls along.
    const int cursor = std::clamp(m_firstVisible + PressedColumn(x), 0, Length());
    if (cursor == Cursor()) {
        return;
    }
    HideCursor(line);
    Caret(line) = cursor;
    RedrawLine(line);
    ShowCursor(line);
    ShowSelection();
}

}  // namespace pavrix
