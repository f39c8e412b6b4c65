// The page download's reading of a message file and its line frames.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "link/link_frames.h"
#include "pages/message_file.h"
#include "pages/page_transmission.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsBytes(data, size);
    // Records as the download takes them from a file, or the whole input as one record.
    std::vector<std::string_view> records = {bytes};
    if (const std::optional<MsgFileLines> file = SplitMsgFile(bytes)) {
        for (std::size_t i = 3; i < file->lines.size(); ++i) {
            records.push_back(file->lines[i]);
        }
    }
    for (const std::string_view record : records) {
        for (const bool mono : {false, true}) {
            const std::string frame = PageLineFrame(255, record, "120", mono);
            PAVRIX_REQUIRE(frame.starts_with(AddressPrefix(255)));
            PAVRIX_REQUIRE(frame.ends_with(std::string(" ") + std::string(kFrameEnd)));
            PAVRIX_REQUIRE(frame.find("<P120>") != std::string::npos);
        }
    }
    return 0;
}
