// The scrolling file reader and writer and the scrolling frame.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "link/link_frames.h"
#include "scrolling/shift_file.h"
#include "scrolling/shift_transmission.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsBytes(data, size);
    ShiftMessage message;
    // All four strings start non-empty so that a refused parse which cleared or half filled one of
    // them shows up in the comparison with `before`.
    message.Text = "kept";
    message.SizeCodes = "AAAA";
    message.ColorCodes = "BBBB";
    message.BlinkFlags = "NNNN";
    const ShiftMessage before = message;
    const std::optional<SrlFileLines> lines = SplitSrlFile(bytes);
    const bool read = ParseSrlFileText(bytes, message);
    // The splitter and the parser must accept the same inputs. The frame loop below also leans on
    // this: once `read` is true, `lines` holds a value and `lines->content` may be used.
    PAVRIX_REQUIRE(read == lines.has_value());
    if (!read) {
        PAVRIX_REQUIRE(message == before);
        return 0;
    }
    PAVRIX_REQUIRE(message.SizeCodes.size() == message.size());
    PAVRIX_REQUIRE(message.ColorCodes.size() == message.size());
    PAVRIX_REQUIRE(message.BlinkFlags.size() == message.size());
    if (!fuzz::HasTagForm(message.Text, false)) {
        ShiftMessage again;
        PAVRIX_REQUIRE(ParseSrlFileText(SrlFileText(message), again));
        PAVRIX_REQUIRE(again == message);
    }
    for (const bool mono : {false, true}) {
        const std::string frame = ScrollFrame(26, 2, lines->content, mono);
        PAVRIX_REQUIRE(frame.starts_with(AddressPrefix(26) + "<L2>"));
        PAVRIX_REQUIRE(frame.ends_with(kFrameEnd));
        if (!mono) {
            // In colour the content goes in whole, after ten bytes of address and line tag and
            // before the two of CR LF: 50 bytes give a frame of 62.
            PAVRIX_REQUIRE(frame.size() == 10 + lines->content.size() + 2);
        }
    }
    return 0;
}
