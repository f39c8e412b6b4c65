/*
 * Counts the bytes of a reply and keeps enough of its start to compare it with the display's
 * expected acknowledgement frame.
 */
#include "link/ack_reply.h"

#include <algorithm>

#include "link/link_frames.h"

namespace pavrix {

bool AckReply::Add(std::string_view bytes) {
    // The cap is nine: six stored leave room for three, nine leave none, while m_size still counts
    // everything.
    const std::size_t room = kAckFrameSize + 1 - std::min(m_head.size(), kAckFrameSize + 1);
    m_head.append(bytes.substr(0, room));
    m_size += bytes.size();
    return Complete();
}

bool AckReply::Acknowledged(int displayId) const {
    return Complete() && m_head == AckFrame(displayId);
}

}  // namespace pavrix
