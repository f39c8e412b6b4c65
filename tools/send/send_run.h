// What pavrix-send does with a request.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "link/link_factory.h"
#include "tools/send/send_options.h"
#include "transfer/fleet_run.h"

namespace pavrix {

// What one display of a fleet run leaves beside its outcome.
struct FleetRecord {
    std::string frames;  // --dry-run: its frames, escaped, one per line
    bool told = false;   // it reported a message
};

// A result line per display in ID order, then the count, and for a run that
// `signal` stopped (0: none) "Transfer cancelled!"; the run's exit status.
// `kind` is the link the transfers went over.
int ReportFleetRun(const std::vector<FleetDisplay>& displays,
                   const std::vector<FleetRecord>& records,
                   const std::vector<FleetOutcome>& outcomes, LinkKind kind, int signal,
                   std::ostream& results);

// Runs the request on the settings already loaded, over links that `links`
// makes; the exit status.
int RunSendRequest(const SendRequest& request, const LinkFactory& links, std::ostream& out,
                   std::ostream& err);

}  // namespace pavrix
