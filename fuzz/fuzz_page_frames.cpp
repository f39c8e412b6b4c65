// The page download's reading of a message file and its line frames: a file
// that the download accepts gives one frame per row, in line order, each a
// single line ended by a blank and CR LF.
#include <cstdint>

#include "core/settings.h"
#include "fuzz/fuzz_support.h"
#include "link/link_frames.h"
#include "pages/message_file.h"
#include "pages/page_transmission.h"

using namespace pavrix;

namespace {

void RequireLineFrame(const std::string& frame, int displayId, bool fromFile) {
    PAVRIX_REQUIRE(frame.starts_with(AddressPrefix(displayId)));
    PAVRIX_REQUIRE(frame.ends_with(std::string(" ") + std::string(kFrameEnd)));
    PAVRIX_REQUIRE(frame.find("<P001>") != std::string::npos);
    if (fromFile) {
        // A record is one line of the file: CR LF only at the end of its frame.
        PAVRIX_REQUIRE(frame.find('\n') == frame.size() - 1);
    }
}

// A control character inside a record would split its frame: such a file is
// refused whole.
bool RecordsHoldAControlCharacter(const MsgFileLines& file) {
    for (std::size_t line = 3; line < 3 + std::size_t(file.rows); ++line) {
        if (HoldsControlCharacter(file.lines[line])) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) {
        return 0;
    }
    const std::string_view bytes = fuzz::AsBytes(data, size);
    // The whole input as one record.
    for (const bool mono : {false, true}) {
        RequireLineFrame(PageLineFrame(255, bytes, "001", mono), 255, false);
    }
    const std::optional<MsgFileLines> file = SplitMsgFile(bytes);
    if (!file) {
        return 0;
    }
    // The download of the input as a file, to a display of the file's own dimension.
    const QString path = fuzz::InputFile("page.msg", bytes);
    for (const std::int16_t colorType : {std::int16_t(0), std::int16_t(1)}) {
        DisplayTable[26].ColorType = colorType;
        fuzz::RecordingLink link;
        PageFrameStore store;
        const bool sent = AwaitBlocking(SendMsgFile(
            link, [](const QString&) {}, path, 26, "001", file->rows, file->columns, store));
        const bool fits = file->rows >= 1 && file->rows <= kPageLineCount && file->columns >= 5 &&
                          file->lines.size() >= 3 + std::size_t(file->rows) &&
                          !RecordsHoldAControlCharacter(*file);
        PAVRIX_REQUIRE(sent == fits);
        PAVRIX_REQUIRE(link.frames.size() == (sent ? std::size_t(file->rows) : 0));
        for (std::size_t line = 0; line < link.frames.size(); ++line) {
            const std::string& frame = link.frames[line];
            RequireLineFrame(frame, 26, true);
            const std::string_view record = file->lines[3 + line];
            PAVRIX_REQUIRE(frame == PageLineFrame(26, record, "001", colorType == 0));
        }
    }
    return 0;
}
