/*
 * Draws a row of character cells into an image, m_image, and copies the exposed part of it to the
 * screen in paintEvent. Clear sizes widget and image together, so it comes before DrawLine;
 * blinking cells and the caret are then drawn over the result. The selection is kept as two
 * numbers and tinted in at paint time. Keys, clicks and focus changes go out as signals with the
 * line number, and after a key or a click AnnounceEdit tells a screen reader what changed.
 */
#include "pages/qt_msg_line_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "pages/char_canvas.h"
#include "pages/qt_msg_line_area_accessible.h"

namespace pavrix {

namespace {

void PrepareCanvas(QPainter& painter) {
    painter.setBackground(CanvasBackground());
    painter.setFont(CanvasFont());
}

// Cell 0 starts at pixel 1, which leaves pixel column 0 for the caret: with cells 12 wide, index 2
// gives 25.
std::int16_t CellX(std::size_t index) { return static_cast<std::int16_t>(index * kCellWidth + 1); }

// One pixel wider than the cells, so that the strip takes in the caret columns on both sides.
QRect SelectionRect(int first, int cells) {
    return {first * kCellWidth, 0, cells * kCellWidth + 1, kLineAreaHeight};
}

}  // namespace

MsgLineArea::MsgLineArea(int line, QWidget* parent) : QWidget(parent), m_line(line) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallMsgLineAreaAccessible();
    Clear(0);
}

void MsgLineArea::Clear(int width) {
    resize(width, kLineAreaHeight);
    if (m_image.width() != width) {
        // An image of width 0 would be null and could not be painted on, hence at least one pixel.
        m_image = QImage(std::max(width, 1), kLineAreaHeight, QImage::Format_RGB32);
    }
    m_image.fill(CanvasBackground());
    update();
}

void MsgLineArea::DrawLine(const PageLine& line, std::size_t first, std::size_t cells) {
    QPainter painter(&m_image);
    PrepareCanvas(painter);
    // Comparing `cells` with the width below keeps the huge kEveryCell out of the int
    // multiplication; 10 cells give min(121, width).
    const int width = m_image.width();
    // Cell `cells` starts at cells * 12 + 1; the drawing stops before it, and
    // the area beyond is only cleared.
    const int cellsWidth =
        cells < std::size_t(width) ? std::min(int(cells) * kCellWidth + 1, width) : width;
    if (cellsWidth < width) {
        painter.fillRect(m_image.rect(), CanvasBackground());
    }
    DrawLineCells(painter, line, cellsWidth, first);
    update();
}

void MsgLineArea::DrawBlinkingCells(const PageLine& line, bool shown, std::size_t first,
                                    std::size_t cells) {
    QPainter painter(&m_image);
    PrepareCanvas(painter);
    QRegion changed;
    // A start past the end leaves an empty range: first 5 on a line of 3 gives 5 + min(cells, 0) =
    // 5.
    const std::size_t end = first + std::min(cells, line.size() - std::min(first, line.size()));
    for (std::size_t j = first; j < end; ++j) {
        if (line.BlinkFlags[j] != 'B') {
            continue;
        }
        const std::int16_t x = CellX(j - first);
        if (shown) {
            DrawCharCell(painter, line.ColorCodes[j], line.SizeCodes[j],
                         std::string_view(line.Text).substr(j, 1), x, 0);
        } else {
            DrawCharCell(painter, 'Q', 'A', " ", x, 0);
        }
        // A glyph may reach a little beyond its cell.
        changed += QRect(x - kCellWidth, 0, 3 * kCellWidth, kLineAreaHeight);
    }
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void MsgLineArea::DrawCaret(int column, const QColor& color) {
    const int x = column * kCellWidth;
    QPainter painter(&m_image);
    painter.setPen(color);
    // Drawn into the image itself, so it stays until something draws over it.
    painter.drawLine(x, 0, x, kLineAreaHeight);
    update(x, 0, 1, kLineAreaHeight);
}

void MsgLineArea::SetSelection(int first, int cells) {
    cells = std::max(cells, 0);
    if (first == m_selectionFirst && cells == m_selectionCells) {
        return;
    }
    update(SelectionRect(m_selectionFirst, m_selectionCells));
    m_selectionFirst = first;
    m_selectionCells = cells;
    update(SelectionRect(first, cells));
}

void MsgLineArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), m_image, area);
    if (m_selectionCells > 0) {
        // Over the cells, so that caret and blink ticks need not know of it.
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(120);
        painter.fillRect(SelectionRect(m_selectionFirst, m_selectionCells) & area, highlight);
    }
}

void MsgLineArea::keyPressEvent(QKeyEvent* event) {
    // The slots have to change the line before AnnounceEdit reads it, which holds for direct
    // connections.
    emit keyPressed(m_line, event);
    event->accept();
    AnnounceEdit();
}

void MsgLineArea::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit pressed(m_line, event->position().x());
    AnnounceEdit();
}

void MsgLineArea::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (event->buttons() & Qt::LeftButton) {
        emit dragged(m_line, event->position().x());
    }
}

void MsgLineArea::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Goes out before the text is read, so what its slots change counts as known, not as an edit.
    emit focusGained(m_line);
    // A screen reader reads the whole line as the focus arrives.
    m_announced = readText();
}

void MsgLineArea::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    emit focusLost(m_line);
}

}  // namespace pavrix
