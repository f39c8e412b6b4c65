// The fields of a page line as the panel reads them: a date, a time, a
// graphic. The editor treats each as one piece, so that it is never left
// half there as plain letters.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pavrix {

inline constexpr std::string_view kDateField = "DD MMM YYYY";
inline constexpr std::string_view kTimeField = "HH:MM";
inline constexpr char kGraphicMark = '~';

// Cells `first` to `first + count - 1` of a line.
struct CellSpan {
    std::size_t first = 0;
    std::size_t count = 0;

    std::size_t end() const { return first + count; }
    bool operator==(const CellSpan&) const = default;
};

// The fields of a line's text, left to right, found as the page's frame
// finds them: dates first, then times, then "~" with the character after it
// (which may be the start of a date or time: the graphic then takes that
// field in too, as the panel would).
std::vector<CellSpan> FieldSpans(std::string_view text);

// The cells that an edit of `span` changes: widened to every field it
// touches. An insertion point within a field moves to the field's end.
CellSpan WholeFieldSpan(std::string_view text, CellSpan span);

}  // namespace pavrix
