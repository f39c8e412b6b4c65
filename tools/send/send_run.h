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

// How many displays of a fleet run ended which way.
struct FleetTally {
    int ok = 0;
    int sent = 0;
    int refused = 0;
    int failed = 0;
};

// A result line per display in ID order, then the count; what they tally.
// `kind` is the link the transfers went over.
FleetTally PrintFleetResults(const std::vector<FleetDisplay>& displays,
                             const std::vector<FleetRecord>& records,
                             const std::vector<FleetOutcome>& outcomes, LinkKind kind,
                             std::ostream& results);

// The exit status of a fleet run of `count` displays that ended so.
int FleetExitStatus(const FleetTally& tally, std::size_t count);

// Runs the request on the settings already loaded, over links that `links`
// makes; the exit status.
int RunSendRequest(const SendRequest& request, const LinkFactory& links, std::ostream& out,
                   std::ostream& err);

}  // namespace pavrix
