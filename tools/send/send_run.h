// What pavrix-send does with a request.
#pragma once

#include <ostream>

#include "link/link_factory.h"
#include "tools/send/send_options.h"

namespace pavrix {

// Runs the request on the settings already loaded, over links that `links`
// makes; the exit status.
int RunSendRequest(const SendRequest& request, const LinkFactory& links, std::ostream& out,
                   std::ostream& err);

}  // namespace pavrix
