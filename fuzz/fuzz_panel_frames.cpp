// The virtual panel's frame parser: bytes in chunks of any size cut into the
// same frames, every frame ends with its CR LF and holds no other, and any
// frame decodes.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pages/panel_frame.h"
#include "tools/panel/frame_splitter.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte chooses the chunk size; the rest is the stream.
    const std::size_t chunk = std::size_t(data[0] % 16) + 1;
    const std::string_view stream = fuzz::AsBytes(data + 1, size - 1);
    FrameSplitter whole(256);
    FrameSplitter pieces(256);
    const std::vector<std::string> frames = whole.Feed(stream);
    std::vector<std::string> chunked;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        for (std::string& frame : pieces.Feed(stream.substr(at, chunk))) {
            chunked.push_back(std::move(frame));
        }
    }
    PAVRIX_REQUIRE(frames == chunked);
    PAVRIX_REQUIRE(whole.TakeDroppedBytes() == pieces.TakeDroppedBytes());
    for (const std::string& frame : frames) {
        // The limit counts the frame without its CR LF.
        PAVRIX_REQUIRE(frame.size() <= 256 + 2 && frame.ends_with("\r\n"));
        PAVRIX_REQUIRE(frame.find("\r\n") == frame.size() - 2);
        const DecodedFrame decoded = DecodeFrame(frame);
        (void)SummariseFrame(decoded);
        if (decoded.displayId) {
            PAVRIX_REQUIRE(*decoded.displayId >= 0 && *decoded.displayId <= 255);
        }
    }
    (void)SummariseFrame(DecodeFrame(stream));
    return 0;
}
