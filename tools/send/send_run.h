// What pavrix-send does with a request.
#pragma once

#include <ostream>

#include "tools/send/send_options.h"

namespace pavrix {

// Runs the request on the settings already loaded; the exit status.
int RunSendRequest(const SendRequest& request, std::ostream& out, std::ostream& err);

}  // namespace pavrix
