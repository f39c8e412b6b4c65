#include "tools/panel/frame_splitter.h"

#include "link/link_frames.h"

namespace pavrix {

std::vector<std::string> FrameSplitter::Feed(std::string_view bytes) {
    std::vector<std::string> frames;
    m_pending.append(bytes);
    std::size_t start = 0;
    for (auto end = m_pending.find(kFrameEnd, m_scanned); end != std::string::npos;
         end = m_pending.find(kFrameEnd, start)) {
        const std::size_t next = end + kFrameEnd.size();
        if (m_discarding) {
            m_dropped += m_dropping + (next - start);
            m_dropping = 0;
            m_discarding = false;
        } else if (end - start > m_max) {
            // Overlong, though it came whole in one read: the same frame is
            // dropped however the bytes arrive.
            m_dropped += next - start;
        } else {
            frames.emplace_back(m_pending, start, next - start);
        }
        start = next;
    }
    m_pending.erase(0, start);
    // Keep a last CR: it may be the start of the CR LF that ends the frame.
    const std::size_t keep = !m_pending.empty() && m_pending.back() == '\r' ? 1 : 0;
    if (m_pending.size() - keep > m_max) {
        m_dropping += m_pending.size() - keep;
        m_pending.erase(0, m_pending.size() - keep);
        m_discarding = true;
    }
    // A CR at the very end may still meet its LF in the next bytes.
    m_scanned = m_pending.empty() ? 0 : m_pending.size() - 1;
    return frames;
}

std::size_t FrameSplitter::TakeDroppedBytes() {
    const std::size_t dropped = m_dropped;
    m_dropped = 0;
    return dropped;
}

}  // namespace pavrix
