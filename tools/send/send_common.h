// What the single and the fleet runs of pavrix-send share: the signals that
// stop a run, the display entries, and the links of the displays of a fleet.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/async_link.h"
#include "transfer/fleet_run.h"

class QSocketNotifier;

namespace pavrix {

// Holds SIGINT and SIGTERM (blocked, handled even where the caller ignored
// them), first thing in main: until a StopSignals takes them, one that comes
// waits instead of ending the process unheard or being dropped.
void HoldStopSignals();

// The stop signal that came while they were held and nothing took it, or 0.
int TakeHeldStopSignal();

// Hands SIGINT and SIGTERM to `onSignal` from the event loop for as long as
// it lives, and then holds them again and puts the earlier handlers back.
// The handler only writes the signal's number into a pipe, which the event
// loop reads; one that came while they were held is handed on the same way.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int)> onSignal);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
    bool m_installed = false;
};

// The display's entry of the ID list, as the dialogs pick it; empty for a
// display that is not configured.
std::string DisplayEntryText(int id, bool withAddress = true);

// The displays that --all names: every configured one but display 0, ascending.
std::vector<int> ConfiguredDisplays();

// The displays of the request: those of --id, or with --all (and for status
// without --id) every configured one.
std::vector<int> RequestedDisplays(const std::vector<int>& ids, bool all);

// The link of one display of a fleet, over a timer of its own that ticks
// every `tickMs` real milliseconds; LinkKind::None gives the link that sends nothing.
std::unique_ptr<AsyncLink> MakeFleetLink(LinkKind kind, int tickMs);

// Runs the fleet until every display has ended; SIGINT and SIGTERM cancel it.
// The signal that cancelled it, or 0.
int RunFleetToEnd(FleetRun& fleet);

}  // namespace pavrix
