// The acknowledgement collector fed with any reply in pieces of any size: it
// completes exactly when the reply so far is 8 characters long, and it
// acknowledges only the AckFrame of the display.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "link/ack_reply.h"
#include "link/link_frames.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte is the display ID, the second the seed of the piece sizes.
    const int displayId = data[0];
    unsigned pieceSeed = data[1];
    const std::string_view input = fuzz::AsBytes(data + 2, size - 2);
    AckReply reply;
    std::string received;
    bool complete = false;
    for (std::size_t at = 0; at < input.size() && !complete;) {
        // Pieces of 0 to 11 bytes: an empty read happens on a wake-up by a tick.
        const std::size_t piece = std::min<std::size_t>(pieceSeed % 12, input.size() - at);
        pieceSeed = pieceSeed * 1103515245u + 12345u;
        received.append(input.substr(at, piece));
        complete = reply.Add(input.substr(at, piece));
        at += piece;
        PAVRIX_REQUIRE(complete == (received.size() == kAckFrameSize));
        PAVRIX_REQUIRE(complete == reply.Complete());
        PAVRIX_REQUIRE(reply.Size() == received.size());
    }
    PAVRIX_REQUIRE(reply.Acknowledged(displayId) == (received == AckFrame(displayId)));
    for (int other : {0, 1, 16, 255, displayId ^ 1}) {
        if (reply.Acknowledged(other)) {
            PAVRIX_REQUIRE(received == AckFrame(other));
        }
    }
    // The whole reply at once completes only when it is exactly 8 characters.
    AckReply whole;
    PAVRIX_REQUIRE(whole.Add(input) == (input.size() == kAckFrameSize));
    return 0;
}
