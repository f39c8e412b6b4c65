// The windows are designed in twips, 15 to a pixel.
#pragma once

#include <cmath>

namespace pavrix {

inline constexpr int kTwipsPerPixel = 15;

inline int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

}  // namespace pavrix
