// The scrolling download: the content line of a scrolling file as one frame to
// one row of one panel, over the serial link.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/async_link.h"
#include "link/transfer_task.h"
#include "pages/page_transmission.h"

namespace pavrix {

// The fixed pause between writing the frame and listening for its answer.
inline constexpr int kScrollAckPauseMs = 300;

// Address, "<L" row ">" (decimal, a minus sign kept), the content, CR LF. A
// mono display gets the content without colour tags and without the blanks
// around it; a tri-colour one gets it unchanged.
std::string ScrollFrame(int displayId, std::int16_t row, std::string_view content, bool mono);

// The row that a typed line number gives: a whole number from 0 to 32767,
// blanks around it allowed; nothing for any other text (a fraction, a negative
// number, trailing letters, no number at all), which names no row of a panel.
std::optional<std::int16_t> ShiftRowNumber(std::string_view text);

// Downloads the scrolling file to the row over an open link: false, with
// nothing sent, for a file that is missing, short, has a wrong header or no
// content line, or a display ID outside 0-255; false when five attempts (the
// frame, 300 ms, the acknowledgement wait) went unanswered. After the
// acknowledgement it pauses LinkSettings.DelayPeriod.
Task<bool> SendSrlFile(AsyncLink& link, SendStatus status, QString path, int displayId,
                       std::int16_t row);

}  // namespace pavrix
