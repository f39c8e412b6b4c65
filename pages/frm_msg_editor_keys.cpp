// The editor's typing: character and other keys, mouse placement, focus,
// the caret and blink ticks, the attribute lists and the special fields.
#include <QKeyEvent>

#include "pages/char_canvas.h"
#include "pages/frm_msg_editor.h"
#include "platform/code_page.h"
#include "platform/prompts.h"

namespace pavrix {

namespace {

constexpr int kShiftStep = 10;
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr std::string_view kDateField = "DD MMM YYYY";
constexpr std::string_view kTimeField = "HH:MM";

// Control characters would split a line record of the file or a frame.
bool IsStorable(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code >= 0x20 && code != 0x7F;
}

}  // namespace

// Attributes and special fields.

void frmMsgEditor::onComboColorChanged(int index) {
    if (const char code = ColorCodeOfEntry(index)) {
        m_currentColor = code;
    }
}

void frmMsgEditor::onComboSizeChanged(int index) {
    if (const char code = SizeCodeOfEntry(index)) {
        m_currentSize = code;
    }
}

void frmMsgEditor::onChkBlinkToggled(bool checked) { m_currentBlink = checked ? 'B' : 'N'; }

void frmMsgEditor::onComboGraphicActivated(int index) {
    if (index >= 0 && index < 26) {
        const char field[] = {'~', static_cast<char>('A' + index)};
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
    // A field goes in whole or not at all: cut at the line's end, it would
    // be sent as plain letters.
    if (m_page.Line(m_currentLine).size() + characters.size() > std::size_t(Capacity())) {
        ActivePrompts().Beep();
    } else {
        for (const char character : characters) {
            CharacterKey(m_currentLine, character);
        }
    }
    Area(m_currentLine).setFocus();
}

void frmMsgEditor::TakeValidCurrentLine() {
    if (m_currentLine > ShownRows()) {
        m_currentLine = 1;
    }
}

void frmMsgEditor::ShiftLines(int dx) {
    for (MsgLineArea* area : Picture1) {
        area->move(area->x() + dx, area->y());
    }
}

void frmMsgEditor::onCommand3Clicked() { ShiftLines(kShiftStep); }

void frmMsgEditor::onCommand4Clicked() { ShiftLines(-kShiftStep); }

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
}

// Keys, mouse and focus.

void frmMsgEditor::onLineKeyPressed(int line, QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Delete:
            OtherKey(line, event->key());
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
    if (!byte || !IsStorable(*byte)) {
        ActivePrompts().Beep();
        return;
    }
    CharacterKey(line, *byte);
}

void frmMsgEditor::CharacterKey(int line, char code) {
    PageLine& text = m_page.Line(line);
    int& cursor = m_cursorColumn[line - 1];
    if (code == kBackspace) {
        if (cursor > 0) {
            RemoveLineChar(text, std::size_t(cursor - 1));
            HideCursor(line);
            --cursor;
            ShowCursor(line);
        }
    } else if (code != kEnter && int(text.size()) >= Capacity()) {
        ActivePrompts().Beep();  // the line is full
    } else if (code != kEnter) {
        InsertLineChar(text, std::size_t(cursor), code, m_currentSize, m_currentColor,
                       m_currentBlink);
        ++cursor;
    }
    m_modified = true;
    RedrawLine(line);
}

void frmMsgEditor::OtherKey(int line, int key) {
    const int length = static_cast<int>(m_page.Line(line).size());
    int& cursor = m_cursorColumn[line - 1];
    const auto moveTo = [&](int column) {
        HideCursor(line);
        cursor = column;
        ShowCursor(line);
    };
    const auto changeLine = [&](int step) {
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
            if (cursor < length) {
                RemoveLineChar(m_page.Line(line), std::size_t(cursor));
                m_modified = true;
                RedrawLine(line);
            }
            break;
        default:
            break;
    }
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
}

void frmMsgEditor::onLineFocusGained(int line) {
    Timer1->start();
    m_currentLine = line;
}

void frmMsgEditor::onLineFocusLost(int line) {
    Timer1->stop();
    HideCursor(line);
}

}  // namespace pavrix
