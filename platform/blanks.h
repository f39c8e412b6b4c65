// Blanks around a text: spaces and tabs, as fields and list entries carry them.
#pragma once

#include <string_view>

namespace pavrix {

std::string_view TrimBlanks(std::string_view text);

// The blanks that an initialisation file's reader takes off a name or a value:
// spaces, tabs and the other white space of a line, CR included.
inline bool IsProfileBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline std::string_view TrimProfileBlanks(std::string_view text) {
    while (!text.empty() && IsProfileBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsProfileBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace pavrix
