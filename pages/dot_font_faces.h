// The character patterns that the build takes from the installed misc-fixed
// bitmap fonts (dot_font_gen), one per Windows-1252 byte and size.
#pragma once

#include <array>

#include "pages/dot_font.h"

namespace pavrix {

// Indexed by size code - 'A', then by byte. A pattern of width 0 is a byte
// the fonts have no character for.
extern const std::array<std::array<Glyph, 256>, 4> kDotFontFaces;

}  // namespace pavrix
