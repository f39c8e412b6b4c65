// The geometry of the line areas: where a press puts the caret, the size
// and place of a line area.
#pragma once

#include <algorithm>
#include <cstddef>

#include "pages/message_file.h"

namespace pavrix {

inline constexpr int kLineAreaHeight = 20;
inline constexpr int kLineAreaLeft = 5;
inline constexpr int kLineAreaTop = 4;
inline constexpr int kLineAreaPitch = 24;

// Width of a line area for a line of `capacity` characters.
// A page too narrow for one character still shows the 5-pixel margin.
inline constexpr int LineAreaWidth(int capacity) { return std::max(capacity, 0) * 12 + 5; }

// The insertion point a mouse press at `x` pixels puts the caret at, before
// it is limited to the line: the left half of a cell is before its character.
int PressedColumn(double x);

}  // namespace pavrix
