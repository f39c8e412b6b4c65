// Cells on the clipboard: with their attributes in a format of our own, and
// as plain text for other programs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pages/message_file.h"

class QMimeData;

namespace pavrix {

inline constexpr char kCellsMimeType[] = "application/x-pavrix-cells";

// The four strings of the cells, one per line: text, sizes, colours, blink flags.
std::string CellsBytes(const PageLine& cells);
// Nothing unless the bytes are four lines of equal length with storable
// characters and valid codes, as CellsBytes writes them.
std::optional<PageLine> ParseCellsBytes(std::string_view bytes);

std::unique_ptr<QMimeData> CellsMimeData(const PageLine& cells);

// The cells that a paste of `data` inserts: our own format when present,
// else its plain text (without a final line end) in the given attributes.
// Nothing for data without text, or text that a line cannot hold: a
// control character, a line break, or a character outside Windows-1252.
std::optional<PageLine> CellsFromMimeData(const QMimeData& data, char size, char color, char blink);

// A character that a line record of a file or a frame can hold.
inline bool IsStorableChar(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code >= 0x20 && code != 0x7F;
}

}  // namespace pavrix
