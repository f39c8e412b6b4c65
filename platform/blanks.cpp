/*
 * Cuts spaces and tabs off both ends of a text; the result views the caller's bytes.
 */
#include "platform/blanks.h"

namespace pavrix {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        // Returning here keeps npos out of the length sum below.
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace pavrix
