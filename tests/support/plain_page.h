// A message file for tests: rows x columns, line L reading "L<L>", plain red.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "pages/message_file.h"

namespace pavrix::testing {

inline FileError WritePlainPage(const QString& path, std::int16_t rows, std::int16_t columns) {
    PageMessage page;
    page.Rows = rows;
    page.Columns = columns;
    for (int line = 1; line <= rows; ++line) {
        const std::string text = std::string("L").append(std::to_string(line));
        page.Line(line) = {text, std::string(text.size(), 'A'), std::string(text.size(), 'B'),
                           std::string(text.size(), 'N')};
    }
    return WriteMsgFile(page, path);
}

}  // namespace pavrix::testing
