// A panel's picture as its LEDs: one dot per dot-column and dot-row, each off
// or lit in one of the colours a tri-colour panel has.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/dot_font.h"
#include "pages/panel_content.h"

namespace pavrix {

enum class Led : std::uint8_t {
    Off,
    Red,
    Green,
    Yellow,
};

class DotMatrix {
public:
    DotMatrix(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Led At(int x, int y) const { return m_dots[Index(x, y)]; }
    // Dots outside the matrix are not there: setting one changes nothing.
    void Set(int x, int y, Led led) {
        if (x >= 0 && x < m_width && y >= 0 && y < m_height) {
            m_dots[Index(x, y)] = led;
        }
    }
    // The dots of one dot-row, left to right.
    const Led* Row(int y) const { return m_dots.data() + Index(0, y); }

    bool operator==(const DotMatrix&) const = default;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<Led> m_dots;
};

enum class BlinkPhase {
    On,
    Off,  // blinking cells are dark
};

inline constexpr int kBlinkIntervalMs = 700;

// A built-in graphic is as wide as the two cells of its field, "~" and its letter.
int GraphicDotWidth(char sizeCode);

// The dot-columns the cells of the row take, one after the other.
int RowDotWidth(const PanelRow& row);

// Lights the dots of the row's cells, the first from dot-column `left` of the
// text row whose top is dot-row `top`; dots beyond the matrix are cut off. In
// each cell: the box of an "On" or "Shadow" colour, the shadow one dot right
// and down, the character on top. A graphic is a box of its colour with its
// letter dark inside. Rainbow lights each dot-column in the next of red,
// yellow and green. In the off phase blinking cells stay dark.
void PutRowDots(DotMatrix& dots, const PanelRow& row, int left, int top, BlinkPhase phase);

// The dots of a panel of `columns` dot-columns showing the rows from its top.
DotMatrix PanelDots(const std::vector<PanelRow>& rows, int columns, BlinkPhase phase);

}  // namespace pavrix
