/*
 * Shows the played panels in one scrollable window, each as a caption above an LED picture.
 * Frames, blink ticks and the step timer all lead to draw, which composes each panel's screen anew
 * from the shared PanelState and repaints only those that differ from the last one drawn. After
 * each pass the title and window size follow the captions, and the step timer is set to the
 * earliest change any panel expects. The state is held by reference and only read here.
 */
#include "tools/panel/panel_window.h"

#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace pavrix {

PanelPicture::PanelPicture(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The fixed size is set only when it differs, which spares a new layout on each redraw; update()
// then queues the paintEvent that draws the stored image.
void PanelPicture::setImage(const QImage& image) {
    const bool resized = image.size() != m_image.size();
    m_image = image;
    if (resized) {
        setFixedSize(m_image.size());
    }
    update();
}

void PanelPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

PanelWindow::PanelWindow(const PanelState& state, const std::vector<int>& displayIds,
                         PanelSize size, QWidget* parent)
    : QWidget(parent), m_state(state), m_size(size) {
    setObjectName(QStringLiteral("PanelWindow"));
    // Made without a parent, because the scroll area takes ownership of it in setWidget below.
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    for (const int id : displayIds) {
        Shown shown;
        shown.displayId = id;
        shown.caption = new QLabel(inner);
        shown.caption->setObjectName(QStringLiteral("lblPanel%1").arg(id));
        shown.picture = new PanelPicture(inner);
        shown.picture->setObjectName(QStringLiteral("PanelPicture%1").arg(id));
        // A screen reader names the picture after its caption, as it changes.
        shown.caption->setBuddy(shown.picture);
        shown.picture->setAccessibleDescription(
            QStringLiteral("The LEDs of display %1 as the panel lights them").arg(id));
        column->addWidget(shown.caption);
        column->addWidget(shown.picture);
        m_shown.push_back(shown);
    }
    // Takes up spare height, so that the panels stay together at the top of a tall window.
    column->addStretch();
    // Many IDs or a wide panel stay reachable in a window that fits the screen.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    connect(&m_blinkTimer, &QTimer::timeout, this, &PanelWindow::onBlinkTick);
    m_blinkTimer.start(kBlinkIntervalMs);
    m_stepTimer.setSingleShot(true);
    // A coarse timer may fire early, before the step or the scrolling has moved on.
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stepTimer, &QTimer::timeout, this, &PanelWindow::refresh);
    // Must be set before refresh, whose growToContent reads it. That first refresh also gives the
    // window its size and starts the step timer.
    m_scroll = scroll;
    refresh();
}

void PanelWindow::growToContent() {
    // The pictures and captions whole where the screen allows; once sized, the
    // window only grows (a longer caption), never shrinks under the operator's hands.
    const int border = 2 * m_scroll->frameWidth();
    // The frame on both sides is added, otherwise the content would fall short by its width and
    // scroll bars would appear.
    QSize wanted = m_scroll->widget()->sizeHint() + QSize(border, border);
    if (const QScreen* screen = this->screen()) {
        // Nine tenths of the available screen: 1920 x 1080 allows at most 1728 x 972, and the
        // scroll area reaches the rest.
        wanted = wanted.boundedTo(screen->availableSize() * 9 / 10);
    }
    // Comes after the screen limit, so a window the operator has made larger than that limit keeps
    // its size.
    if (m_sized) {
        wanted = wanted.expandedTo(size());
    }
    if (!m_sized || wanted != size()) {
        resize(wanted);
        m_sized = true;
    }
}

// The phase turns before drawing, and one phase serves all panels, so they blink together. The
// tick also brings running clock fields up to date.
void PanelWindow::onBlinkTick() {
    m_phase = m_phase == BlinkPhase::On ? BlinkPhase::Off : BlinkPhase::On;
    draw(true);
}

void PanelWindow::refresh() { draw(false); }

void PanelWindow::draw(bool blinkTurned) {
    // Read once for the whole pass, so that all panels and the step timer work from the same
    // moment.
    const auto now = std::chrono::steady_clock::now();
    for (Shown& shown : m_shown) {
        const DisplayPanel* panel = m_state.Panel(shown.displayId);
        // A display the state has no panel for keeps the caption and picture it had.
        if (panel == nullptr) {
            continue;
        }
        // Until the panel has a valid clock of its own, its date and time fields show the
        // computer's local time.
        const ClockFields clock =
            ClockFieldsAt(PanelClockTime(*panel, now).value_or(QDateTime::currentDateTime()));
        PanelScreen screen = ComposePanelScreen(*panel, m_size, clock, now);
        // Drawing a wide panel costs more than comparing its cells.
        if (shown.drawn && screen == shown.screen && !(blinkTurned && screen.HasBlinking())) {
            continue;
        }
        shown.caption->setText(PanelCaption(shown.displayId, screen));
        shown.picture->setImage(RenderPanelScreen(screen, m_size, m_phase));
        shown.screen = std::move(screen);
        shown.drawn = true;
    }
    // Needs the captions set above, as the title copies one and the window size depends on them.
    updateTitle();
    growToContent();
    // Passes the moment that was drawn, not a fresh one: a step falling due during the drawing
    // would otherwise count as past and go unseen until another refresh.
    startStepTimer(now);
}

void PanelWindow::startStepTimer(std::chrono::steady_clock::time_point now) {
    std::optional<std::chrono::steady_clock::time_point> next;
    for (const Shown& shown : m_shown) {
        if (const DisplayPanel* panel = m_state.Panel(shown.displayId)) {
            const auto change = NextScreenChange(*panel, m_size, now);
            if (change && (!next || *change < *next)) {
                next = change;
            }
        }
    }
    if (!next) {
        // A wait left over from an earlier schedule or scrolling row would only cause a needless
        // refresh.
        m_stepTimer.stop();
        return;
    }
    // Rounded up, so that the timer never fires before the change.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
    // Starting a running timer replaces its wait, so one pending shot remains. With 12.3 ms to go
    // it waits 13 ms.
    m_stepTimer.start(static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
}

void PanelWindow::updateTitle() {
    QString title = QStringLiteral("pavrix-panel");
    // Only a lone panel's caption fits the title; with several, or none, the name stands alone.
    if (m_shown.size() == 1) {
        title += QStringLiteral(" - ") + m_shown.front().caption->text();
    }
    setWindowTitle(title);
}

}  // namespace pavrix
