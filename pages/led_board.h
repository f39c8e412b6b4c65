// The drawing of a panel's dots: round LEDs on a dark board.
#pragma once

#include <QColor>
#include <QImage>

#include "pages/dot_matrix.h"

namespace pavrix {

// Pixels per dot of the panel pictures, the editors' previews and the virtual
// panel alike, so that both show a page the same way.
inline constexpr int kLedZoom = 4;

// The screen colour of an LED: dim grey when it is off.
QColor LedColour(Led led);

// The board behind the LEDs.
QColor BoardColour();

// The matrix `zoom` pixels per dot, each dot a round LED on the board. A zoom
// below 1 counts as 1.
QImage DrawLedBoard(const DotMatrix& dots, int zoom = kLedZoom);

}  // namespace pavrix
