// The panel's reply to one addressed frame, collected as it arrives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pavrix {

inline constexpr std::size_t kAckFrameSize = 8;

// A reply is complete when it is exactly one acknowledgement long. Input comes
// in pieces of any size; a reply that grows past 8 characters without ever
// being exactly 8 long never completes, so its wait ends only by time-out.
class AckReply {
public:
    // Appends what arrived; true when the reply is now complete.
    bool Add(std::string_view bytes);
    bool Complete() const { return m_size == kAckFrameSize; }
    // Complete and equal to the AckFrame of the display.
    bool Acknowledged(int displayId) const;
    std::size_t Size() const { return m_size; }

private:
    // Only the first characters matter: one past an acknowledgement's length
    // already rules it out, so a chatty link cannot make the reply grow.
    std::string m_head;
    std::size_t m_size = 0;
};

}  // namespace pavrix
