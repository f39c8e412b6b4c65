// Cuts a stream of received bytes into frames ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pavrix {

// The longest scrolling frame (1000 characters, each with its size and colour
// tags) is under 10 KiB; anything far longer without CR LF is not a frame.
inline constexpr std::size_t kMaxFrameBytes = 64 * 1024;

class FrameSplitter {
public:
    explicit FrameSplitter(std::size_t maxFrameBytes = kMaxFrameBytes) : m_max(maxFrameBytes) {}

    // Adds bytes as they arrived and returns the frames they complete, each with its
    // CR LF. A frame longer than the limit (its CR LF not counted) is dropped up
    // to its CR LF, however its bytes arrive.
    std::vector<std::string> Feed(std::string_view bytes);

    // The size of the overlong frames that ended (with their CR LF) since the last call.
    std::size_t TakeDroppedBytes();

private:
    std::string m_pending;
    std::size_t m_scanned = 0;   // bytes of m_pending known to hold no CR LF start
    bool m_discarding = false;   // inside an overlong frame: drop up to the next CR LF
    std::size_t m_dropping = 0;  // dropped bytes of the overlong frame not yet ended
    std::size_t m_dropped = 0;
    std::size_t m_max;
};

}  // namespace pavrix
