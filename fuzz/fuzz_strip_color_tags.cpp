// Colour tags removed for a mono display: only whole four-character tags go,
// and text without a colour tag passes unchanged.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pages/page_transmission.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsBytes(data, size);
    const std::string stripped = StripColorTags(bytes);
    PAVRIX_REQUIRE(stripped.size() <= bytes.size());
    PAVRIX_REQUIRE((bytes.size() - stripped.size()) % 4 == 0);
    if (bytes.find("<C") == std::string_view::npos) {
        PAVRIX_REQUIRE(stripped == bytes);
    }
    // What is left is the input with some tags taken out, in order.
    std::size_t at = 0;
    for (const char c : stripped) {
        while (at < bytes.size() && bytes[at] != c) {
            ++at;
        }
        PAVRIX_REQUIRE(at < bytes.size());
        ++at;
    }
    return 0;
}
