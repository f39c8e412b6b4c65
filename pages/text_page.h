// A page from lines of text with a small markup, for scripts and servers
// that have no message file: "{green}Now serving {right}{bold}042".
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "pages/message_file.h"

namespace pavrix {

// What the page is made for: the display's dimension and colour type.
struct TextPageDisplay {
    int rows = 0;     // text rows, 1 to 12
    int columns = 0;  // dot-columns
    bool mono = false;
};

struct TextPageOptions {
    bool truncate = false;  // cut a line at its last column rather than refuse it
};

// Why lines make no page: the line and the column (characters, from 1) of the
// input where the fault is, 0 for one that belongs to no line or column.
struct TextPageError {
    int line = 0;
    int column = 0;
    std::string reason;

    bool operator==(const TextPageError&) const = default;
};

// "line 2, column 14: unknown markup word {blue}".
std::string TextPageErrorText(const TextPageError& error);

using TextPageOutcome = std::variant<PageMessage, TextPageError>;

// The page of a display from its lines (UTF-8), line 1 first; lines it does
// not give are empty. In a line, "{word}" sets what follows:
//   a size:    {normal} {compressed} {normal-bold} {compressed-bold}
//   a colour:  {red} {green} {yellow} {3d-red-green} ... {rainbow}: the
//              editor's colour list in lower case, "-" for a blank or "/";
//              ignored on a mono display, as its download strips colours
//   blinking:  {blink} {steady}
//   a field:   {date} {time} (the panel's clock), {graphic X} (graphic X)
//   the line:  {left} (the default) {centre} {center} {right}
//   literals:  {{ for "{", }} for "}"
// Text starts normal, red and steady. Refused: more lines than the display
// has rows, a line longer than it holds (unless options.truncate: then the
// line ends with the last character or field that fits whole), an unknown
// word, a "{" or "}" that is no markup, a character outside Windows-1252 or a
// control character, a "~" (the start of a graphic on the panel) and a "<"
// before L, S, C, D or G (the panel would read a tag).
TextPageOutcome TextToPage(const std::vector<std::string>& lines, const TextPageDisplay& display,
                           const TextPageOptions& options = {});

}  // namespace pavrix
