/*
 * Turns the content line of a scrolling file into one addressed frame and sends it to one display
 * over an open link. ShiftRowNumber turns typed text into the row number that a frame carries.
 * SendSrlFile checks the display ID and the file first, so either refusal returns false before
 * anything is written; then it has ScrollFrame build the frame and awaits the exchange.
 */
#include "scrolling/shift_transmission.h"

#include <optional>

#include "core/numeric_value.h"
#include "core/settings.h"
#include "link/commands.h"
#include "link/link_frames.h"
#include "platform/blanks.h"
#include "scrolling/shift_file.h"

namespace pavrix {

std::optional<std::int16_t> ShiftRowNumber(std::string_view text) {
    const std::optional<long long> row = WholeNumberValue(text);
    // The bounds are tested on the long long, before the narrowing: 32768 would wrap to -32768 in
    // an int16_t.
    if (!row || *row < 0 || *row > 32767) {
        return std::nullopt;
    }
    return std::int16_t(*row);
}

std::string ScrollFrame(int displayId, std::int16_t row, std::string_view content, bool mono) {
    std::string frame = AddressPrefix(displayId);
    frame += "<L" + std::to_string(row) + '>';
    if (mono) {
        frame += TrimBlanks(StripColorTags(content));
    } else {
        frame += content;
    }
    return frame.append(kFrameEnd);
}

Task<bool> SendSrlFile(AsyncLink& link, SendStatus status, QString path, int displayId,
                       std::int16_t row) {
    if (displayId < 0 || displayId >= kDisplayCount) {
        co_return false;
    }
    const std::optional<std::string> bytes = ReadSrlFileHead(path);
    const std::optional<SrlFileLines> file = bytes ? SplitSrlFile(*bytes) : std::nullopt;
    // A control character of a hand-made file would split the frame.
    if (!file || HoldsControlCharacter(file->content)) {
        co_return false;
    }
    // The range check at the top keeps this index inside the table, so it must stay ahead of this
    // line.
    const bool mono = DisplayTable[std::size_t(displayId)].ColorType == 0;
    std::string frame = ScrollFrame(displayId, row, file->content, mono);
    status(QStringLiteral("Sending --->"));
    const ExchangeSteps steps{false, {}, kScrollAckPauseMs};
    if (!co_await ExchangeFrame(link, displayId, std::move(frame), kFrameAttempts, steps)) {
        co_return false;
    }
    status(QStringLiteral("<--- Ack"));
    co_await link.Pause(LinkSettings.DelayPeriod);
    co_return true;
}

}  // namespace pavrix
