// What a panel shows of a page as the editor holds it: the frames that a
// download would send, read the way the panel reads them.
#pragma once

#include <vector>

#include "pages/dot_matrix.h"
#include "pages/message_file.h"
#include "pages/panel_content.h"

namespace pavrix {

// One row per line of the page (at most twelve), each cut to the characters a
// line holds: line L is the frame of its file record, fields replaced, for a
// tri-colour display, decoded by the panel's frame parser, its content read
// with `clock` in the date and time fields. A line whose frame the panel would
// not take (one holding a control character) shows empty.
std::vector<PanelRow> PageRowsAsShown(const PageMessage& page, const ClockFields& clock);

// Those rows as the panel's dots: `Columns` dot-columns, a text row per line.
DotMatrix PageDotsAsShown(const PageMessage& page, const ClockFields& clock, BlinkPhase phase);

}  // namespace pavrix
