// The window of pavrix-panel: every played panel as it would look, with a
// caption naming its display ID, the page it shows and the rows it scrolls.
#pragma once

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <vector>

#include "tools/panel/panel_options.h"
#include "tools/panel/panel_state.h"
#include "tools/panel/panel_view.h"

namespace pavrix {

// The picture of one panel, at its natural size.
class PanelPicture : public QWidget {
    Q_OBJECT
public:
    explicit PanelPicture(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QSize sizeHint() const override { return m_image.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

class PanelWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the panels of `state`, which must outlive the window.
    PanelWindow(const PanelState& state, const std::vector<int>& displayIds, PanelSize size,
                QWidget* parent = nullptr);

public slots:
    // Draws again what changed: after a frame, on every blink tick (the clock
    // fields run on), when a schedule moves to its next step and with every
    // step of a scrolling row.
    void refresh();

private:
    struct Shown {
        int displayId = 0;
        QLabel* caption = nullptr;
        PanelPicture* picture = nullptr;
        PanelScreen screen;
        bool drawn = false;
    };

    void onBlinkTick();
    // blinkTurned: the blink phase has just changed, so blinking panels are drawn anew.
    void draw(bool blinkTurned);
    void updateTitle();
    void growToContent();
    // Sets the step timer to the first moment a schedule or a scrolling row moves on.
    void startStepTimer(std::chrono::steady_clock::time_point now);

    const PanelState& m_state;
    PanelSize m_size;
    std::vector<Shown> m_shown;
    BlinkPhase m_phase = BlinkPhase::On;
    QTimer m_blinkTimer;
    // Single shot, to the next step of any playing schedule or scrolling row.
    QTimer m_stepTimer;
    QScrollArea* m_scroll = nullptr;
    bool m_sized = false;  // the first drawing has given the window its size
};

}  // namespace pavrix
