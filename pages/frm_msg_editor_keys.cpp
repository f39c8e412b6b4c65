// The editor's typing: character and other keys, mouse placement, focus,
// the caret and blink ticks, the attribute lists and the special fields.
#include <QKeyEvent>

#include "pages/cell_clipboard.h"
#include "pages/char_canvas.h"
#include "pages/frm_msg_editor.h"
#include "pages/page_fields.h"
#include "platform/code_page.h"
#include "platform/prompts.h"

namespace pavrix {

namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;

}  // namespace

// Attributes and special fields.

// Each also recolours, resizes or sets blinking the selected cells.
void frmMsgEditor::onComboColorChanged(int index) {
    if (const char code = ColorCodeOfEntry(index)) {
        m_currentColor = code;
        ApplyToSelection(CellAttribute::Color, code);
    }
}

void frmMsgEditor::onComboSizeChanged(int index) {
    if (const char code = SizeCodeOfEntry(index)) {
        m_currentSize = code;
        ApplyToSelection(CellAttribute::Size, code);
    }
}

void frmMsgEditor::onChkBlinkToggled(bool checked) {
    m_currentBlink = checked ? 'B' : 'N';
    ApplyToSelection(CellAttribute::Blink, m_currentBlink);
}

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
    const std::size_t n = characters.size();
    if (ReplaceSelection(m_currentLine,
                         {std::string(characters), std::string(n, m_currentSize),
                          std::string(n, m_currentColor), std::string(n, m_currentBlink)})) {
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

// Each moves the view by its own width.
void frmMsgEditor::onCommand3Clicked() { ShiftLines(-1); }

void frmMsgEditor::onCommand4Clicked() { ShiftLines(1); }

// Timers.

void frmMsgEditor::onTimer1Tick() {
    Area(m_currentLine)
        .DrawCaret(CursorColumn(m_currentLine),
                   m_caretPhase ? QColor(Qt::white) : CanvasBackground());
    m_caretPhase = !m_caretPhase;
}

void frmMsgEditor::onTimer2Tick() {
    m_blinkPhase = !m_blinkPhase;
    for (int line = 1; line <= ShownRows(); ++line) {
        Area(line).DrawBlinkingCells(m_page.Line(line), m_blinkPhase);
    }
    // The preview blinks with the lines, not on a clock of its own.
    Preview->SetPhase(m_blinkPhase ? BlinkPhase::On : BlinkPhase::Off);
}

// Keys, mouse and focus.

void frmMsgEditor::onLineKeyPressed(int line, QKeyEvent* event) {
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
    for (const char32_t code : event->text().toUcs4()) {
        TypeCharacter(line, code);
    }
}

void frmMsgEditor::TypeCharacter(int line, char32_t code) {
    const std::optional<char> byte =
        code <= 0xFFFF ? CharToCp1252(QChar(static_cast<char16_t>(code))) : std::nullopt;
    if (!byte || !IsStorableChar(*byte)) {
        ActivePrompts().Beep();
        return;
    }
    CharacterKey(line, *byte);
}

void frmMsgEditor::CharacterKey(int line, char code) {
    const int cursor = CursorColumn(line);
    const bool selected = line == m_currentLine && SelectionCount() > 0;
    if (code == kBackspace) {
        if (selected) {
            ReplaceSelection(line, {});
        } else if (cursor > 0) {
            RemoveCells(line, std::size_t(cursor - 1), 1);
        }
    } else if (code != kEnter) {
        // A full line refuses the character with the beep.
        ReplaceSelection(line, {std::string(1, code), std::string(1, m_currentSize),
                                std::string(1, m_currentColor), std::string(1, m_currentBlink)});
    }
    m_modified = true;
    RedrawLine(line);
    KeepCaretInView(line);
}

void frmMsgEditor::OtherKey(int line, int key, bool extend) {
    const int length = static_cast<int>(m_page.Line(line).size());
    int& cursor = m_cursorColumn[line - 1];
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
    if (column > length) {
        // The caret appears at the next caret tick.
        m_cursorColumn[line - 1] = length;
    } else {
        m_cursorColumn[line - 1] = column;
        ShowCursor(line);
    }
    // A drag from here selects.
    m_selection.anchor = m_cursorColumn[line - 1];
    ShowSelection();
    KeepCaretInView(line);
}

void frmMsgEditor::onLineDragged(int line, double x) {
    if (line != m_currentLine) {
        return;
    }
    const int length = static_cast<int>(m_page.Line(line).size());
    HideCursor(line);
    m_cursorColumn[line - 1] = std::clamp(PressedColumn(x), 0, length);
    ShowCursor(line);
    ShowSelection();
    KeepCaretInView(line);
}

void frmMsgEditor::onLineFocusGained(int line) {
    Timer1->start();
    if (line != m_currentLine) {
        m_selection.Clear();
        ShowSelection();
    }
    m_currentLine = line;
    KeepCaretInView(line);
}

void frmMsgEditor::onLineFocusLost(int line) {
    Timer1->stop();
    HideCursor(line);
}

}  // namespace pavrix
