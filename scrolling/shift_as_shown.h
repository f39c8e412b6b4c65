// What a panel shows of a scrolling message as the editor holds it: the frame
// that a download would send, read the way the panel reads it.
#pragma once

#include <cstdint>

#include "pages/dot_matrix.h"
#include "pages/panel_content.h"
#include "scrolling/shift_file.h"

namespace pavrix {

// The row that the frame of the message, for a tri-colour display, gives when
// the panel's frame parser decodes it: empty for a frame the panel would not
// take (one holding a control character).
PanelRow ShiftRowAsShown(const ShiftMessage& message);

// A panel row of `cells` cells scrolling the message, `steps` scrolling steps
// after its frame came.
DotMatrix ShiftDotsAsShown(const ShiftMessage& message, int cells, std::int64_t steps,
                           BlinkPhase phase);

}  // namespace pavrix
