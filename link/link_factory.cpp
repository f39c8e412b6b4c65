/*
 * Makes each link from the settings as they stand at that call; the factory itself stores just the
 * tick interval, so a changed mode, device or rate needs no new factory.
 */
#include "link/link_factory.h"

#include "core/settings.h"

namespace pavrix {

LinkConfig LinkFactory::config() const { return {kind(), CurrentSerialLine(), m_tickIntervalMs}; }

LinkKind LinkFactory::kind() const { return LinkKindForSendMode(LinkSettings.SendMode); }

std::unique_ptr<AsyncLink> LinkFactory::Make(LinkKind kind) const {
    std::unique_ptr<DeviceLink> link;
    switch (kind) {
        case LinkKind::Serial:
            link = std::make_unique<SerialLink>(nullptr, nullptr, CurrentSerialLine());
            break;
        case LinkKind::Tcp:
            link = std::make_unique<TcpLink>();
            break;
        case LinkKind::None:
            link = std::make_unique<NoLink>();
            break;
    }
    // All three kinds derive from DeviceLink, so the interval is set once here, before the caller
    // sees a plain AsyncLink.
    link->timer().setInterval(m_tickIntervalMs);
    return link;
}

std::unique_ptr<AsyncLink> LinkFactory::MakeDryRun(LinkKind kind, FrameOutput output) const {
    return std::make_unique<DryRunLink>(kind, std::move(output));
}

}  // namespace pavrix
