/*
 * Reads text such as "1,3,10-12" into a list of display IDs and writes such a list back as text.
 * Reading marks the IDs of one item after another in a table of flags and then collects the marked
 * ones in ascending order, so repeats and overlapping ranges fall away by themselves. The first
 * bad item ends the reading with its fault and no IDs. Writing sorts a copy of the IDs, drops
 * repeats and joins neighbours.
 */
#include "core/display_list.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "core/settings.h"

namespace pavrix {

namespace {

std::optional<int> DisplayId(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: from_chars stops at the first character that is no
    // digit, so "5x" and the "2-3" left over from "1-2-3" are refused. Empty text is an error too,
    // which covers "-5" and "5-".
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value >= kDisplayCount) {
        return std::nullopt;
    }
    return value;
}

DisplayIdList Fault(DisplayListFault fault, std::string_view item) { return {{}, fault, item}; }

}  // namespace

DisplayIdList ReadDisplayIdList(std::string_view text) {
    std::array<bool, kDisplayCount> listed{};
    std::size_t start = 0;
    while (true) {
        // The end of the text stands in for a missing comma. After "1," start equals the size, the
        // item comes out empty and the trailing comma is a fault.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        if (item.empty()) {
            return Fault(DisplayListFault::EmptyItem, item);
        }
        const std::size_t dash = item.find('-');
        const std::string_view low = item.substr(0, dash);
        const std::string_view high = dash == std::string_view::npos ? low : item.substr(dash + 1);
        const std::optional<int> first = DisplayId(low);
        const std::optional<int> last = DisplayId(high);
        if (!first || !last) {
            return Fault(DisplayListFault::NotAnId, item);
        }
        if (*first > *last) {
            return Fault(DisplayListFault::Backwards, item);
        }
        std::fill(listed.begin() + *first, listed.begin() + *last + 1, true);
        if (comma == text.size()) {
            break;
        }
        start = comma + 1;
    }
    DisplayIdList list;
    for (int id = 0; id < kDisplayCount; ++id) {
        if (listed[std::size_t(id)]) {
            list.ids.push_back(id);
        }
    }
    return list;
}

std::string DisplayIdListText(const std::vector<int>& ids) {
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string text;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t last = i;
        // With 7,8,10,11,12 the first run ends at 8 and gives "7,8", the second reaches from 10 to
        // 12 and gives "10-12".
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[last] + 1) {
            ++last;
        }
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(sorted[i]);
        // Two neighbours read as well listed as ranged; three and more as a range.
        if (last == i + 1) {
            text += ',' + std::to_string(sorted[last]);
        } else if (last > i + 1) {
            text += '-' + std::to_string(sorted[last]);
        }
        i = last + 1;
    }
    return text;
}

}  // namespace pavrix
