#include "pages/panel_content.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace pavrix {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

struct Attributes {
    char size = 'A';
    char color = 'A';
    char blink = 'N';
};

void AppendCell(PanelRow& row, char character, const Attributes& current, bool graphic) {
    row.cells.Text += character;
    row.cells.SizeCodes += current.size;
    row.cells.ColorCodes += current.color;
    row.cells.BlinkFlags += current.blink;
    row.graphic.push_back(graphic);
}

void AppendText(PanelRow& row, std::string_view text, const Attributes& current) {
    for (const char c : text) {
        AppendCell(row, c, current, false);
    }
}

// Applies a size-and-blink or colour tag at the front of rest and returns its
// length; 0 when rest does not start with one.
std::size_t TakeAttributeTag(std::string_view rest, Attributes& current) {
    if (rest.size() < 4 || rest[0] != '<' || rest[3] != '>') {
        return 0;
    }
    const char letter = rest[2];
    if (rest[1] == 'S' && letter >= 'A' && letter <= 'H') {
        // E to H are the sizes A to D, blinking.
        current.size = static_cast<char>('A' + (letter - 'A') % 4);
        current.blink = letter >= 'E' ? 'B' : 'N';
        return 4;
    }
    if (rest[1] == 'C' && letter >= 'A' && letter <= 'P') {
        current.color = letter;
        return 4;
    }
    return 0;
}

// Adds the cells of the date, time or graphic field at the front of rest and
// returns its length; 0 when rest does not start with one.
std::size_t TakeFieldTag(std::string_view rest, const ClockFields& clock, const Attributes& current,
                         PanelRow& row) {
    if (rest.size() >= 4 && rest[0] == '<' && rest[3] == '>') {
        if (rest.starts_with("<DD>")) {
            AppendText(row, clock.date, current);
            return 4;
        }
        if (rest.starts_with("<DT>")) {
            AppendText(row, clock.time, current);
            return 4;
        }
        if (rest[1] == 'G') {
            AppendCell(row, rest[2], current, true);
            return 4;
        }
    }
    // What the controller sends for a graphic field without a letter.
    if (rest.starts_with("<G>")) {
        AppendCell(row, ' ', current, true);
        return 3;
    }
    return 0;
}

// The cells of a content: takeTag(rest, current, row) applies the tag at the
// front of rest and returns its length, 0 for a character.
template <typename TakeTag>
PanelRow ParseCells(std::string_view content, TakeTag takeTag) {
    PanelRow row;
    Attributes current;
    while (!content.empty()) {
        std::size_t taken = takeTag(content, current, row);
        if (taken == 0) {
            AppendCell(row, content.front(), current, false);
            taken = 1;
        }
        content.remove_prefix(taken);
    }
    return row;
}

}  // namespace

ClockFields ClockFieldsAt(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    char dateText[32];
    std::snprintf(dateText, sizeof dateText, "%02d %s %04d", date.day(),
                  kMonthNames[static_cast<std::size_t>(std::clamp(date.month(), 1, 12) - 1)],
                  date.year());
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%02d:%02d", time.hour(), time.minute());
    return {dateText, timeText};
}

PanelRow ParsePanelContent(std::string_view content, const ClockFields& clock) {
    return ParseCells(content, [&](std::string_view rest, Attributes& current, PanelRow& row) {
        const std::size_t taken = TakeAttributeTag(rest, current);
        return taken != 0 ? taken : TakeFieldTag(rest, clock, current, row);
    });
}

PanelRow ParseScrollContent(std::string_view content) {
    return ParseCells(content, [](std::string_view rest, Attributes& current, PanelRow&) {
        return TakeAttributeTag(rest, current);
    });
}

PanelRow CutToCapacity(PanelRow row, std::size_t capacity) {
    if (row.cells.size() > capacity) {
        row.cells.Text.resize(capacity);
        row.cells.SizeCodes.resize(capacity);
        row.cells.ColorCodes.resize(capacity);
        row.cells.BlinkFlags.resize(capacity);
        row.graphic.resize(capacity);
    }
    return row;
}

std::int64_t ScrollStepAt(std::chrono::steady_clock::time_point moment) {
    return std::chrono::floor<ScrollSteps>(moment.time_since_epoch()).count();
}

int ScrollOffset(std::size_t capacity, std::size_t length, std::int64_t steps) {
    const auto width = static_cast<std::int64_t>(capacity) * kColumnsPerCell;
    const auto loop = width + static_cast<std::int64_t>(length) * kColumnsPerCell;
    if (width == 0 || length == 0) {
        return static_cast<int>(width);
    }
    return static_cast<int>(width - std::max<std::int64_t>(steps, 0) % loop);
}

}  // namespace pavrix
