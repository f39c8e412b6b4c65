/*
 * Shows a page by sending it to itself: each line is encoded as a page-line frame, decoded again
 * and parsed into a row, and the rows are then drawn as dots for one blink phase.
 */
#include "pages/page_as_shown.h"

#include <algorithm>

#include "pages/page_transmission.h"
#include "pages/panel_frame.h"

namespace pavrix {

namespace {

// Any display and page: the panel shows a line alike whichever it is.
constexpr int kShownDisplayId = 1;
constexpr std::string_view kShownPage = "001";

}  // namespace

std::vector<PanelRow> PageRowsAsShown(const PageMessage& page, const ClockFields& clock) {
    const int rows = std::clamp<int>(page.Rows, 0, kPageLineCount);
    // A negative capacity would become a huge count in the cast.
    const auto capacity = static_cast<std::size_t>(std::max(LineCapacity(page.Columns), 0));
    std::vector<PanelRow> shown(static_cast<std::size_t>(rows));
    for (int line = 1; line <= rows; ++line) {
        const DecodedFrame frame = DecodeFrame(
            PageLineFrame(kShownDisplayId, LineRecord(page.Line(line), line), kShownPage, false));
        // A line that fails this test keeps its empty row, so later lines stay in place.
        if (frame.kind == FrameKind::PageLine && frame.line == line) {
            shown[static_cast<std::size_t>(line - 1)] =
                CutToCapacity(ParsePanelContent(frame.content, clock), capacity);
        }
    }
    return shown;
}

DotMatrix PageDotsAsShown(const PageMessage& page, const ClockFields& clock, BlinkPhase phase) {
    return PanelDots(PageRowsAsShown(page, clock), std::max<int>(page.Columns, 0), phase);
}

}  // namespace pavrix
