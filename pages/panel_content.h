// What a panel makes of the content of a page line or a scrolling frame: its
// character cells, with the date and time fields filled in.
#pragma once

#include <QDateTime>
#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>
#include <string_view>
#include <vector>

#include "pages/message_file.h"

namespace pavrix {

// The texts that the date and time fields show: "18 DEC 2026" and "14:05".
struct ClockFields {
    std::string date;
    std::string time;
};

ClockFields ClockFieldsAt(const QDateTime& moment);

// One row of a panel. A built-in graphic takes one cell that holds its letter
// and is marked in `graphic` (as long as the cells' strings).
struct PanelRow {
    PageLine cells;
    std::vector<bool> graphic;

    bool operator==(const PanelRow&) const = default;
};

// Reads the content of a page line frame into cells. Characters before any tag
// are red, normal and steady. The tags <SA> to <SH> set the size and the blink,
// <CA> to <CP> the colour; <DD> and <DT> stand for the date and the time, each
// character taking the current attributes; <Gx> is the graphic of letter x, and
// <G> (a graphic without letter) a blank one. Any other "<", including a size or
// colour tag with a letter out of its range, is a character like the others, so
// that nothing the panel was sent disappears unseen.
PanelRow ParsePanelContent(std::string_view content, const ClockFields& clock);

// Reads the content of a scrolling frame into cells: the size-and-blink and
// colour tags as in a page line; a scrolling message has no fields, so "<DD>",
// "<DT>" and "<G..>" are characters.
PanelRow ParseScrollContent(std::string_view content);

// The first `capacity` cells of the row.
PanelRow CutToCapacity(PanelRow row, std::size_t capacity);

// The dot-columns of a cell, as LineCapacity counts them.
inline constexpr int kColumnsPerCell = 5;

// A scrolling row moves its content one dot-column to the left each step.
inline constexpr int kScrollStepMs = 40;

// Scrolling steps on one grid for every row and panel, so that rows that
// scroll at once move together and a window draws once a step.
using ScrollSteps = std::chrono::duration<std::int64_t, std::ratio<kScrollStepMs, 1000>>;

// The number of the step that a moment lies in.
std::int64_t ScrollStepAt(std::chrono::steady_clock::time_point moment);

// Dot-columns from the left edge of a row of `capacity` cells to the left edge
// of a scrolling content of `length` cells, `steps` steps after it came: the
// row's width at first, one less each step, down to minus the content's width,
// then the row's width again. Content that cannot show stands still.
int ScrollOffset(std::size_t capacity, std::size_t length, std::int64_t steps);

}  // namespace pavrix
