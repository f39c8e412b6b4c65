// The line areas of the Message Editor.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <limits>
#include <utility>

#include "pages/line_editing.h"
#include "pages/message_file.h"

class QKeyEvent;

namespace pavrix {

// One row of character cells that takes the keyboard focus. What it shows is
// drawn into its own image, so a repaint is a copy of that image and a change
// repaints only the pixels it touched.
class MsgLineArea : public QWidget {
    Q_OBJECT
public:
    MsgLineArea(int line, QWidget* parent);

    int line() const { return m_line; }
    const QImage& image() const { return m_image; }

    // What a screen reader reads of the line, as the editor holding it says:
    // its characters, the caret's place among them and the first one shown.
    struct ReadText {
        QString text;
        int caret = 0;
        int firstShown = 0;
        bool operator==(const ReadText&) const = default;
    };
    void setTextSource(std::function<ReadText()> source) { m_textSource = std::move(source); }
    ReadText readText() const { return m_textSource ? m_textSource() : ReadText{}; }

    // Sets the size and fills the whole area with the background.
    void Clear(int width);
    // No limit to the cells drawn but the area's width.
    static constexpr std::size_t kEveryCell = std::numeric_limits<std::size_t>::max();

    // Clears the area and draws the characters of the line from position
    // `first` (counted from 0) on, at most `cells` of them, each in its cell
    // from the left edge.
    void DrawLine(const PageLine& line, std::size_t first = 0, std::size_t cells = kEveryCell);
    // Of the same characters, draws every blinking one in its cell, or blanks
    // those cells; the other cells are left as they are.
    void DrawBlinkingCells(const PageLine& line, bool shown, std::size_t first = 0,
                           std::size_t cells = kEveryCell);
    // The vertical caret line before character `column` + 1.
    void DrawCaret(int column, const QColor& color);
    // Marks `cells` cells from cell `first` (counted from the left edge) as
    // selected: shown over the drawing, which stays as it is.
    void SetSelection(int first, int cells);
    int SelectionFirst() const { return m_selectionFirst; }
    int SelectionCells() const { return m_selectionCells; }

signals:
    void keyPressed(int line, QKeyEvent* event);
    void pressed(int line, double x);
    // The mouse moved with its left button down, from a press on this area.
    void dragged(int line, double x);
    void focusGained(int line);
    void focusLost(int line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Tells a screen reader what a key or a click changed of the text and the caret.
    void AnnounceEdit();

    int m_line;
    QImage m_image;
    std::function<ReadText()> m_textSource;
    ReadText m_announced;
    int m_selectionFirst = 0;
    int m_selectionCells = 0;
};

}  // namespace pavrix
