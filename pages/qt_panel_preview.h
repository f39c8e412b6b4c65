// A preview beside an editor: what the panel would show, as its LEDs, live.
#pragma once

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "pages/dot_matrix.h"

namespace pavrix {

// The widest picture a preview draws, in pixels: a panel wider than that is
// drawn with fewer pixels per dot, down to one.
inline constexpr int kMaxPreviewWidth = 16000;

// The widest a preview grows to show its picture whole; a wider one scrolls.
inline constexpr int kMaxPreviewViewWidth = 820;

// Pixels per dot for a panel of `columns` dot-columns.
int PreviewZoom(int columns);

// The caption "Preview" over the picture, which scrolls sideways when it is
// wider than the window. The picture is a control of its own, named by the
// caption to a screen reader and described, so that the keyboard scrolls it.
class PanelPreview : public QWidget {
    Q_OBJECT
public:
    // The dots the panel shows in a blink phase; asked again after refresh(),
    // at each blink tick and at each step, never before the first event loop
    // turn (so that the source may read an object still being built).
    using DotSource = std::function<DotMatrix(BlinkPhase)>;

    PanelPreview(DotSource source, const QString& description, QWidget* parent = nullptr);

    // The content changed: the picture is drawn again once the events of the
    // moment are handled (typing a line of keys draws once).
    void refresh();
    // Moves the content by itself every `milliseconds` (a scrolling row); 0 stops.
    void setStepInterval(int milliseconds);

    // Blinks in step with an editor's own blinking from now on: the phase is
    // the one set here, and the preview's timer stops.
    void SetPhase(BlinkPhase phase);
    // Keeps dot-column `column` of the picture in view, with the part of the
    // panel around it, as an editor's caret moves.
    void FollowDotColumn(int column);

    BlinkPhase Phase() const { return m_phase; }
    // The picture as it is shown, drawn now if a refresh is pending.
    const QImage& Picture();
    QScrollArea* View() const { return m_view; }
    // The label over the picture, whose text also names the picture.
    QLabel* Caption() const { return m_caption; }

signals:
    // The picture took another size (another page), after it was drawn.
    void pictureResized();

private:
    class Board;

    void draw();
    void onBlinkTick();
    void ShowFollowedColumn();

    DotSource m_source;
    QLabel* m_caption;
    QScrollArea* m_view;
    Board* m_board;
    DotMatrix m_dots{0, 0};
    QImage m_picture;
    bool m_pending = false;
    BlinkPhase m_phase = BlinkPhase::On;
    int m_followedColumn = -1;
    QTimer m_blinkTimer;
    QTimer m_stepTimer;
};

}  // namespace pavrix
