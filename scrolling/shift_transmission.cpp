#include "scrolling/shift_transmission.h"

#include <optional>

#include "core/settings.h"
#include "link/commands.h"
#include "link/link_frames.h"
#include "platform/blanks.h"
#include "scrolling/shift_file.h"

namespace pavrix {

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

bool SendSrlFile(FrameLink& link, const SendStatus& status, const QString& path, int displayId,
                 std::int16_t row) {
    if (displayId < 0 || displayId >= kDisplayCount) {
        return false;
    }
    const std::optional<std::string> bytes = ReadSrlFileHead(path);
    const std::optional<SrlFileLines> file = bytes ? SplitSrlFile(*bytes) : std::nullopt;
    if (!file) {
        return false;
    }
    const bool mono = DisplayTable[std::size_t(displayId)].ColorType == 0;
    const std::string frame = ScrollFrame(displayId, row, file->content, mono);
    status(QStringLiteral("Sending --->"));
    const ExchangeSteps steps{false, {}, kScrollAckPauseMs};
    if (!ExchangeFrame(link, displayId, frame, kFrameAttempts, steps)) {
        return false;
    }
    status(QStringLiteral("<--- Ack"));
    link.Pause(LinkSettings.DelayPeriod);
    return true;
}

bool SendSrlFile(QSerialPort& port, TransferTimer& timer, const SendStatus& status,
                 const QString& path, int displayId, std::int16_t row) {
    SerialFrameLink link(port, timer);
    return SendSrlFile(link, status, path, displayId, row);
}

}  // namespace pavrix
