// pavrix-send status: which displays answer, and how fast.
#pragma once

#include <ostream>

#include "link/link_factory.h"
#include "tools/send/send_options.h"

namespace pavrix {

// Polls the request's displays at once (those on the serial line one after
// another) and prints a line per display, or one JSON array with --json.
// 0 when every display answered.
int RunStatusRequest(const SendRequest& request, const LinkFactory& links, std::ostream& out,
                     std::ostream& err);

}  // namespace pavrix
