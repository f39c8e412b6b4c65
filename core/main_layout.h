// The main window's button row, in twips.
#pragma once

#include <array>

#include "platform/twips.h"

namespace pavrix {

struct TwipSpan {
    float left = 0;
    float width = 0;
};

// The five buttons tile the outer width W from the left edge: each W / 5 - 20
// wide, each starting where the one before ends.
std::array<TwipSpan, 5> MainButtonLayout(float outerWidthTwips);

// The outer width at which each button of the row is the given width.
float MainRowOuterWidth(float buttonWidthTwips);

}  // namespace pavrix
