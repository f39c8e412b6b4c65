// The one place that makes links. It follows the settings (the send mode, the
// serial device of the port and its bit rate, as LinkSettings and the settings
// file hold them when a link is made, so that a new configuration reaches the
// next transfer) and adds the real interval of the 100 ms tick. Every window
// and program that runs transfers is handed one; each link it makes owns its
// device and its timer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "link/async_link.h"

namespace pavrix {

// The real interval of the transfers' 100 ms tick; tests run it faster.
inline constexpr int kTickIntervalMs = 100;

struct LinkConfig {
    LinkKind kind = LinkKind::None;  // the send mode
    SerialLine serial;               // the device of the serial port, and its rate
    int tickIntervalMs = kTickIntervalMs;
};

class LinkFactory {
public:
    using FrameOutput = std::function<void(const std::string& frame)>;

    // Links over the settings, their 100 ms tick `tickIntervalMs` real ms apart.
    static LinkFactory FromSettings(int tickIntervalMs = kTickIntervalMs) {
        return LinkFactory(tickIntervalMs);
    }

    // What the next link is made from.
    LinkConfig config() const;
    // The link kind of the send mode.
    LinkKind kind() const;
    int tickIntervalMs() const { return m_tickIntervalMs; }

    // A link of the send mode.
    std::unique_ptr<AsyncLink> Make() const { return Make(kind()); }
    // A link of `kind` whatever the send mode says: scrolling messages go by serial.
    std::unique_ptr<AsyncLink> Make(LinkKind kind) const;
    // A link of `kind` that sends nowhere: each frame goes to `output`.
    std::unique_ptr<AsyncLink> MakeDryRun(LinkKind kind, FrameOutput output) const;

private:
    explicit LinkFactory(int tickIntervalMs) : m_tickIntervalMs(tickIntervalMs) {}

    int m_tickIntervalMs;
};

}  // namespace pavrix
