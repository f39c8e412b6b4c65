/*
 * Takes a message through the same frame text that a download sends to a tri-colour display,
 * decodes it again, and draws the resulting row at the scroll offset that the step count gives.
 */
#include "scrolling/shift_as_shown.h"

#include <algorithm>

#include "pages/panel_frame.h"
#include "scrolling/shift_transmission.h"

namespace pavrix {

namespace {

// Any display and row: the panel scrolls a message alike in each.
constexpr int kShownDisplayId = 1;
constexpr std::int16_t kShownRow = 1;

}  // namespace

PanelRow ShiftRowAsShown(const ShiftMessage& message) {
    const DecodedFrame frame =
        DecodeFrame(ScrollFrame(kShownDisplayId, kShownRow, TaggedLineText(message), false));
    return frame.kind == FrameKind::Scroll ? ParseScrollContent(frame.content) : PanelRow{};
}

DotMatrix ShiftDotsAsShown(const ShiftMessage& message, int cells, std::int64_t steps,
                           BlinkPhase phase) {
    // A negative count becomes 0 here; without that, the cast to std::size_t below would turn -1
    // into a huge capacity.
    const int capacity = std::max(cells, 0);
    const PanelRow row = ShiftRowAsShown(message);
    DotMatrix dots(capacity * kColumnsPerCell, kDotRowsPerLine);
    PutRowDots(dots, row, ScrollOffset(static_cast<std::size_t>(capacity), row.cells.size(), steps),
               0, phase);
    return dots;
}

}  // namespace pavrix
