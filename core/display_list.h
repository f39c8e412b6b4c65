// Lists of display IDs and ranges ("1,3,10-20"), as --id and the display groups take them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pavrix {

enum class DisplayListFault {
    None,
    EmptyItem,  // "1,,3", a leading or trailing comma, or nothing at all
    NotAnId,    // an item that is no ID from 0 to 255 or range of them
    Backwards,  // "20-10"
};

// The displays ascending and each once, or the fault and the item that shows it.
struct DisplayIdList {
    std::vector<int> ids;
    DisplayListFault fault = DisplayListFault::None;
    std::string_view item;  // points into the text read
};

DisplayIdList ReadDisplayIdList(std::string_view text);

// The shortest list that reads back as the given IDs: 7,8,10-12.
std::string DisplayIdListText(const std::vector<int>& ids);

}  // namespace pavrix
