// The scrolling editor's typing: character and other keys, the mouse, focus,
// the caret and blink ticks, the attribute lists, and the canvas's window of
// 30 characters that follows the cursor.
#include <QKeyEvent>
#include <algorithm>
#include <optional>

#include "pages/cell_clipboard.h"
#include "pages/char_canvas.h"
#include "pages/line_editing.h"
#include "platform/code_page.h"
#include "platform/prompts.h"
#include "scrolling/frm_shift_msg.h"

namespace pavrix {

namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;

}  // namespace

// Attributes.

// Each also recolours, resizes or sets blinking the selected cells.
void frmShiftMsg::onComboColorChanged(int index) {
    if (const char code = ColorCodeOfEntry(index)) {
        m_currentColor = code;
        ApplyToSelection(CellAttribute::Color, code);
    }
}

void frmShiftMsg::onComboSizeChanged(int index) {
    if (const char code = SizeCodeOfEntry(index)) {
        m_currentSize = code;
        ApplyToSelection(CellAttribute::Size, code);
    }
}

void frmShiftMsg::onChkBlinkToggled(bool checked) {
    m_currentBlink = checked ? 'B' : 'N';
    ApplyToSelection(CellAttribute::Blink, m_currentBlink);
}

// The canvas.

void frmShiftMsg::DrawCanvas() {
    // Blink flags are ignored here: the next blink tick blanks the cells again.
    Picture1->DrawLine(m_message, std::size_t(m_firstVisible), kShiftVisibleCells);
}

void frmShiftMsg::ShowCursor() {
    Picture1->DrawCaret(m_cursor - m_firstVisible, Qt::white);
    m_caretPhase = false;
}

void frmShiftMsg::HideCursor() {
    Picture1->DrawCaret(m_cursor - m_firstVisible, CanvasBackground());
    m_caretPhase = false;
}

void frmShiftMsg::ScrollToCursor() {
    if (m_cursor < m_firstVisible) {
        m_firstVisible = m_cursor;
    } else if (m_cursor - m_firstVisible > kShiftVisibleCells) {
        m_firstVisible = m_cursor - kShiftVisibleCells;
    }
}

// Timers.

void frmShiftMsg::onTimer1Tick() {
    Picture1->DrawCaret(m_cursor - m_firstVisible,
                        m_caretPhase ? QColor(Qt::white) : CanvasBackground());
    m_caretPhase = !m_caretPhase;
}

void frmShiftMsg::onTimer2Tick() {
    m_blinkPhase = !m_blinkPhase;
    if (!m_message.Text.empty()) {
        Picture1->DrawBlinkingCells(m_message, m_blinkPhase, std::size_t(m_firstVisible),
                                    kShiftVisibleCells);
    }
    // The preview blinks with the line, not on a clock of its own.
    Preview->SetPhase(m_blinkPhase ? BlinkPhase::On : BlinkPhase::Off);
}

// Keys, mouse and focus.

void frmShiftMsg::onCanvasKeyPressed(int, QKeyEvent* event) {
    if (ClipboardKey(*event)) {
        return;
    }
    switch (event->key()) {
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Delete:
            OtherKey(event->key(), event->modifiers() & Qt::ShiftModifier);
            return;
        case Qt::Key_Backspace:
            CharacterKey(kBackspace);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CharacterKey(kEnter);
            return;
        default:
            break;
    }
    for (const char32_t code : event->text().toUcs4()) {
        TypeCharacter(code);
    }
}

void frmShiftMsg::TypeCharacter(char32_t code) {
    const std::optional<char> byte =
        code <= 0xFFFF ? CharToCp1252(QChar(static_cast<char16_t>(code))) : std::nullopt;
    if (!byte || !IsStorableChar(*byte)) {
        ActivePrompts().Beep();
        return;
    }
    CharacterKey(*byte);
}

void frmShiftMsg::CharacterKey(char code) {
    if (code == kBackspace) {
        if (SelectionCount() > 0) {
            ReplaceSelection({});
        } else if (m_cursor > 0) {
            EditCells(std::size_t(m_cursor - 1), 1, {}, m_cursor - 1);
        }
    } else if (code != kEnter) {
        // A full message refuses the character with the beep.
        ReplaceSelection({std::string(1, code), std::string(1, m_currentSize),
                          std::string(1, m_currentColor), std::string(1, m_currentBlink)});
    }
    ScrollToCursor();
    m_modified = true;
    DrawCanvas();
    ShowCursor();
}

void frmShiftMsg::OtherKey(int key, bool extend) {
    // With Shift a caret move selects the cells it passes; without, it
    // ends the selection.
    if (key != Qt::Key_Delete) {
        if (extend) {
            m_selection.StartAt(m_cursor);
        } else {
            m_selection.Clear();
        }
    }
    switch (key) {
        case Qt::Key_End:
            m_cursor = Length();
            break;
        case Qt::Key_Home:
            m_cursor = 0;
            break;
        case Qt::Key_Left:
            m_cursor = std::max(m_cursor - 1, 0);
            break;
        case Qt::Key_Right:
            m_cursor = std::min(m_cursor + 1, Length());
            break;
        case Qt::Key_Delete:
            if (SelectionCount() > 0) {
                ReplaceSelection({});
            } else if (m_cursor < Length()) {
                EditCells(std::size_t(m_cursor), 1, {}, m_cursor);
            }
            break;
        default:
            return;
    }
    ScrollToCursor();
    DrawCanvas();
    ShowCursor();
    ShowSelection();
}

void frmShiftMsg::onCanvasPressed(int, double x) {
    // A press lies within the canvas, so the caret stays in view.
    const int column = std::clamp(PressedColumn(x), 0, kShiftVisibleCells);
    HideCursor();
    m_cursor = std::min(m_firstVisible + column, Length());
    ShowCursor();
    // A drag from here selects.
    m_selection.anchor = m_cursor;
    ShowSelection();
}

void frmShiftMsg::onCanvasDragged(int, double x) {
    // Beyond either end of the canvas the view scrolls along.
    const int cursor = std::clamp(m_firstVisible + PressedColumn(x), 0, Length());
    if (cursor == m_cursor) {
        return;
    }
    HideCursor();
    m_cursor = cursor;
    ScrollToCursor();
    DrawCanvas();
    ShowCursor();
    ShowSelection();
}

void frmShiftMsg::onCanvasFocusGained(int) { Timer1->start(); }

void frmShiftMsg::onCanvasFocusLost(int) {
    Timer1->stop();
    HideCursor();
}

}  // namespace pavrix
