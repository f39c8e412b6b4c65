// Blanks around a text: spaces and tabs, as fields and list entries carry them.
#pragma once

#include <string_view>

namespace pavrix {

std::string_view TrimBlanks(std::string_view text);

}  // namespace pavrix
