// The checks of a page download before any link opens, shared by the Send
// Message dialog and pavrix-send, and what is read from a display-ID entry.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace pavrix {

// Where a page goes: the display of an entry of the display-ID list.
struct PageDestination {
    std::int16_t id = 0;
    std::int16_t rows = 0;     // the number between the first blank and the "x"
    std::int16_t columns = 0;  // the number after the first "x"
    std::string host;
    std::int32_t port = 0;
};

PageDestination ReadPageDestination(std::string_view entry);

// A path that names an existing file (not a folder); blanks name none.
bool IsExistingFile(const QString& path);

// Beside "File not found" for a path that IsExistingFile refuses, why
// ("Cannot read the file F: it is not a regular file."); empty when
// nothing is there.
QString FileNotFoundDetail(const QString& path);

// The operator's message (translated, "!" where due) for the first check that
// refuses sending the message file to the display of `entry` as `pageText`:
// the file, the display, the page (1 to 120), the header, the dimension, a host for
// TCP/IP. Empty when every check passes. A refused dimension also gives, in
// `detail`, both: "the page is 12 x 240, display 1 is 2 x 80".
QString PageSendRefusal(const QString& path, std::string_view entry, std::string_view pageText,
                        QString* detail = nullptr);

}  // namespace pavrix
