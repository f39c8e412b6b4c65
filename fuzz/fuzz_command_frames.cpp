// The command frames built from any page text, and the command exchange that
// sends them: a page text with a control character has no frame and sends
// nothing; every other frame is one line, its only CR LF at its end.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "link/commands.h"
#include "link/link_frames.h"

using namespace pavrix;

namespace {

void RequireOneLine(const std::string& frame) {
    PAVRIX_REQUIRE(frame.ends_with(kFrameEnd));
    const std::string_view body = std::string_view(frame).substr(0, frame.size() - 2);
    PAVRIX_REQUIRE(!HoldsControlCharacter(body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) {
        return 0;
    }
    // The first byte picks the display, the rest is the page text.
    const int displayId = data[0];
    const std::string_view page = fuzz::AsBytes(data + 1, size - 1);
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 30, 5));
    const bool refused = HoldsControlCharacter(page);
    for (const Command command : {Command::Polling, Command::SetClock, Command::DeleteAll,
                                  Command::DeletePage, Command::RunPage}) {
        const std::optional<std::string> frame = CommandFrame(command, displayId, page, now);
        const bool needsPage = CommandNeedsPage(command);
        PAVRIX_REQUIRE(frame.has_value() == !(needsPage && refused));
        if (!frame) {
            continue;
        }
        RequireOneLine(*frame);
        if (command != Command::SetClock) {
            PAVRIX_REQUIRE(frame->starts_with(AddressPrefix(displayId)));
        }
        if (needsPage) {
            PAVRIX_REQUIRE(frame->ends_with(PageDigits(page) + ">" + std::string(kFrameEnd)));
        }
        // What the exchange sends is the frame, and only it.
        fuzz::RecordingLink link;
        const CommandReport report =
            AwaitBlocking(RunCommand(link, command, displayId, std::string(page), now));
        PAVRIX_REQUIRE(report.shown && report.success);
        PAVRIX_REQUIRE(link.frames.size() == 1 && link.frames[0] == *frame);
    }
    for (const Command command : {Command::DeletePage, Command::RunPage}) {
        fuzz::RecordingLink link;
        const CommandReport report =
            AwaitBlocking(RunCommand(link, command, displayId, std::string(page), now));
        PAVRIX_REQUIRE(refused ? !report.success && link.frames.empty() : report.success);
    }
    return 0;
}
