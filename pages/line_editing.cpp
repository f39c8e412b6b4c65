#include "pages/line_editing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pages/char_canvas.h"

namespace pavrix {

int PressedColumn(double x) {
    const double rounded = std::round(x + 6);
    return static_cast<int>(std::floor(rounded / kCellWidth));
}

void InsertLineChar(PageLine& line, std::size_t position, char character, char size, char color,
                    char blink) {
    position = std::min(position, line.size());
    line.Text.insert(position, 1, character);
    line.SizeCodes.insert(position, 1, size);
    line.ColorCodes.insert(position, 1, color);
    line.BlinkFlags.insert(position, 1, blink);
}

void RemoveLineChar(PageLine& line, std::size_t position) {
    if (position >= line.size()) {
        return;
    }
    for (std::string* field : {&line.Text, &line.SizeCodes, &line.ColorCodes, &line.BlinkFlags}) {
        field->erase(position, 1);
    }
}

}  // namespace pavrix
