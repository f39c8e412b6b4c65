/*
 * Turns the dots of a source callback into a zoomed LED picture in a sideways scrolling view.
 * Content changes, blink ticks and steps all end in draw(), which asks the source, stops when no
 * dot changed, and otherwise makes a new image and fits the view around it. The inner widget only
 * points to the image that the panel owns, so it is told of each new one.
 */
#include "pages/qt_panel_preview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "pages/led_board.h"

namespace pavrix {

// The picture at its natural size.
class PanelPreview::Board : public QWidget {
public:
    explicit Board(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Qt does not clear the background under this attribute, so paintEvent must fill the whole
        // exposed rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Keeps the pointer, not a copy, so the image must outlive this widget's use of it. A picture
    // of unchanged size skips the resize but still needs update() for its new dots.
    void Show(const QImage* picture) {
        m_picture = picture;
        if (size() != picture->size()) {
            setFixedSize(picture->size());
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), BoardColour());
        if (m_picture != nullptr) {
            painter.drawImage(event->rect(), *m_picture, event->rect());
        }
    }

private:
    const QImage* m_picture = nullptr;
};

// The division rounds down: 8000 columns give 2 pixels per dot, if kLedZoom allows as many, and
// 20000 give 0, raised to 1. Zero or fewer columns never reach the division.
int PreviewZoom(int columns) {
    return columns <= 0 ? kLedZoom : std::clamp(kMaxPreviewWidth / columns, 1, kLedZoom);
}

PanelPreview::PanelPreview(DotSource source, const QString& description, QWidget* parent)
    : QWidget(parent),
      m_source(std::move(source)),
      m_caption(new QLabel(QStringLiteral("Preview"), this)),
      m_view(new QScrollArea(this)),
      m_board(new Board(m_view)) {
    m_caption->setObjectName(QStringLiteral("lblPreview"));
    m_caption->setBuddy(m_view);
    m_view->setObjectName(QStringLiteral("PreviewView"));
    m_view->setAccessibleDescription(description);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setWidget(m_board);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette board = m_view->palette();
    board.setColor(QPalette::Window, BoardColour());
    m_view->setPalette(board);
    m_view->setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_caption);
    layout->addWidget(m_view);
    // The caption stays on its board however tall the preview is made.
    layout->addStretch(1);
    connect(&m_blinkTimer, &QTimer::timeout, this, &PanelPreview::onBlinkTick);
    m_blinkTimer.start(kBlinkIntervalMs);
    connect(&m_stepTimer, &QTimer::timeout, this, &PanelPreview::draw);
    refresh();
}

void PanelPreview::refresh() {
    if (m_pending) {
        return;
    }
    m_pending = true;
    // The shot may find nothing to do, since Picture() or a timer tick can draw first and clear
    // m_pending. With `this` as its context, it is dropped if the preview is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (m_pending) {
            draw();
        }
    });
}

void PanelPreview::setStepInterval(int milliseconds) {
    if (milliseconds > 0) {
        m_stepTimer.start(milliseconds);
    } else {
        m_stepTimer.stop();
    }
}

const QImage& PanelPreview::Picture() {
    if (m_pending) {
        draw();
    }
    return m_picture;
}

void PanelPreview::SetPhase(BlinkPhase phase) {
    m_blinkTimer.stop();
    m_phase = phase;
    refresh();
}

// The column is remembered, so draw() can bring it into view again after a new picture; a negative
// one ends the following.
void PanelPreview::FollowDotColumn(int column) {
    m_followedColumn = column;
    ShowFollowedColumn();
}

void PanelPreview::ShowFollowedColumn() {
    if (m_followedColumn < 0 || m_dots.Width() <= 0) {
        return;
    }
    // A quarter of the view on either side, so that what was just typed and
    // what follows are both seen.
    const int zoom = m_picture.width() / m_dots.Width();
    // At 4 pixels per dot, column 10 gives x = 40; column 120 of a 96-column panel is held at the
    // right edge, 384.
    const int x = std::min(m_followedColumn, m_dots.Width()) * zoom;
    m_view->ensureVisible(x, 0, m_view->viewport()->width() / 4, 0);
}

void PanelPreview::onBlinkTick() {
    m_phase = m_phase == BlinkPhase::On ? BlinkPhase::Off : BlinkPhase::On;
    // Also runs the date and time fields on.
    draw();
}

void PanelPreview::draw() {
    m_pending = false;
    DotMatrix dots = m_source(m_phase);
    // A blink tick of a page that has nothing blinking changes no dot.
    if (dots == m_dots && !m_picture.isNull()) {
        return;
    }
    const QSize before = m_picture.size();
    m_picture = DrawLedBoard(dots, PreviewZoom(dots.Width()));
    m_dots = std::move(dots);
    m_board->Show(&m_picture);
    // The whole picture where it fits an editor's width; room for the scroll
    // bar where it does not.
    m_view->setMinimumWidth(std::min(m_picture.width(), kMaxPreviewViewWidth) +
                            2 * m_view->frameWidth());
    const bool scrolls = m_picture.width() > kMaxPreviewViewWidth;
    m_view->setFixedHeight(m_picture.height() + 2 * m_view->frameWidth() +
                           (scrolls ? m_view->horizontalScrollBar()->sizeHint().height() : 0));
    // Comes after the resizing, because the scroll position depends on the new sizes; the signal
    // follows last, so a listener finds the finished geometry.
    ShowFollowedColumn();
    if (m_picture.size() != before) {
        emit pictureResized();
    }
}

}  // namespace pavrix
