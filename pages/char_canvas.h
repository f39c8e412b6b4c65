// The character cells of both message editors: the attribute vocabulary and
// the drawing of one cell on a dark surface that imitates the panel.
#pragma once

#include <QColor>
#include <QFont>
#include <array>
#include <cstdint>
#include <string_view>

#include "pages/message_file.h"

class QPainter;

namespace pavrix {

inline constexpr std::array<const char*, 4> kSizeEntries = {"Normal", "Compressed", "Normal Bold",
                                                            "Compressed Bold"};
inline constexpr std::array<const char*, 16> kColorEntries = {
    "Red",
    "Green",
    "Yellow",
    "3D Red/Green",
    "3D Red/Yellow",
    "3D Green/Red",
    "3D Green/Yellow",
    "3D Yellow/Red",
    "3D Yellow/Green",
    "Red On Green",
    "Green On Red",
    "Shadow Red/Green",
    "Shadow Green/Red",
    "Shadow Yellow/Red",
    "Shadow Yellow/Green",
    "Rainbow",
};

inline constexpr int kCellWidth = 12;
inline constexpr int kCellHeight = 20;

// The code of list entry `index` ("A" + index), or 0 outside the list.
char SizeCodeOfEntry(int index);
char ColorCodeOfEntry(int index);

// Courier New 12 point, or the metric-compatible Liberation Mono where it is missing.
QFont CanvasFont();

// The background of a line area: the window-text colour of the palette.
QColor CanvasBackground();

// Draws one cell with its top-left corner at (x, y) on a painter whose
// background colour is the surface's: the face of the size code, then the
// colour code's shadow, box and glyph. Only the first character of `character`
// (a Windows-1252 byte) is drawn; an unknown colour code blanks the cell.
void DrawCharCell(QPainter& surface, char colorCode, char sizeCode, std::string_view character,
                  std::int16_t x, std::int16_t y);

// Clears a line area of `width` pixels (the surface's full height) in the
// painter's background colour and draws the characters of the line from
// position `first` (counted from 0) on, each in its cell from the left edge,
// blinking ones included: the same pixels as DrawCharCell one by one, and the
// face of the last cell is left on the painter as that would. Cells that would
// start at or beyond `width` are not drawn.
void DrawLineCells(QPainter& surface, const PageLine& line, int width, std::size_t first = 0);

}  // namespace pavrix
