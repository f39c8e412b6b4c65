// The displays of --group, known once the settings file is read.
#pragma once

#include <optional>
#include <ostream>

#include "tools/send/send_options.h"

namespace pavrix {

// Joins the displays of the request's groups to those of --id. An exit
// status, with its message on `err`, when a group is not in the settings
// file, holds no display list, or lists no display.
std::optional<int> JoinDisplayGroups(SendRequest& request, std::ostream& err);

}  // namespace pavrix
