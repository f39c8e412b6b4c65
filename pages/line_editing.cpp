/*
 * Shifts a press by half a cell, so the column may be negative.
 */
#include "pages/line_editing.h"

#include <cmath>

#include "pages/char_canvas.h"

namespace pavrix {

int PressedColumn(double x) {
    const double rounded = std::round(x + 6);
    return static_cast<int>(std::floor(rounded / kCellWidth));
}

}  // namespace pavrix
