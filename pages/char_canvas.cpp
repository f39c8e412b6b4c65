#include "pages/char_canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include "platform/code_page.h"

namespace pavrix {

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// What one colour code paints, layer by layer: a box, a shadow one pixel
// right and down, the glyph itself. A null colour leaves the layer out.
struct ColorSteps {
    QColor box;
    int boxHeight = 0;  // rows of the box, from y on
    QColor shadow;
    QColor glyph;
};

ColorSteps StepsOf(char colorCode) {
    switch (colorCode) {
        case 'A':
            return {{}, 0, {}, kRed};
        case 'B':
            return {{}, 0, {}, kGreen};
        case 'C':
            return {{}, 0, {}, kYellow};
        case 'D':
            return {{}, 0, kGreen, kRed};
        case 'E':
            return {{}, 0, kYellow, kRed};
        case 'F':
            return {{}, 0, kRed, kGreen};
        case 'G':
            return {{}, 0, kYellow, kGreen};
        case 'H':
            return {{}, 0, kRed, kYellow};
        case 'I':
            return {{}, 0, kGreen, kYellow};
        case 'J':
            return {kGreen, 20, {}, kRed};
        case 'K':
            return {kRed, 21, {}, kGreen};
        case 'L':
            return {kGreen, 20, kBlack, kRed};
        case 'M':
            return {kRed, 20, kBlack, kGreen};
        case 'N':
            return {kRed, 20, kBlack, kYellow};
        case 'O':
            return {kGreen, 20, kBlack, kYellow};
        case 'P':
            return {{}, 0, {}, kBlue};
        default:
            return {};
    }
}

void ApplyFace(QPainter& surface, char sizeCode) {
    bool bold = false;
    bool italic = false;
    switch (sizeCode) {
        case 'A':
            break;
        case 'B':
            italic = true;
            break;
        case 'C':
            bold = true;
            break;
        case 'D':
            bold = true;
            italic = true;
            break;
        default:
            return;
    }
    QFont font = surface.font();
    if (font.bold() != bold || font.italic() != italic) {
        font.setBold(bold);
        font.setItalic(italic);
        surface.setFont(font);
    }
}

void DrawGlyph(QPainter& surface, const QString& glyph, const QColor& color, int x, int y) {
    surface.setPen(color);
    surface.drawText(x, y + surface.fontMetrics().ascent(), glyph);
}

}  // namespace

char SizeCodeOfEntry(int index) {
    return index >= 0 && index < static_cast<int>(kSizeEntries.size())
               ? static_cast<char>('A' + index)
               : 0;
}

char ColorCodeOfEntry(int index) {
    return index >= 0 && index < static_cast<int>(kColorEntries.size())
               ? static_cast<char>('A' + index)
               : 0;
}

QFont CanvasFont() {
    const QString family = QFontDatabase::hasFamily(QStringLiteral("Courier New"))
                               ? QStringLiteral("Courier New")
                               : QStringLiteral("Liberation Mono");
    QFont font(family, 12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QColor CanvasBackground() { return QGuiApplication::palette().color(QPalette::WindowText); }

void DrawCharCell(QPainter& surface, char colorCode, char sizeCode, std::string_view character,
                  std::int16_t x, std::int16_t y) {
    ApplyFace(surface, sizeCode);
    const ColorSteps steps = StepsOf(colorCode);
    if (!steps.glyph.isValid()) {
        surface.fillRect(x, y, kCellWidth, kCellHeight, surface.background().color());
        return;
    }
    if (steps.box.isValid()) {
        surface.fillRect(x, y, 11, steps.boxHeight, steps.box);
    }
    if (character.empty()) {
        return;
    }
    const QString glyph = FromCp1252(character.substr(0, 1));
    if (steps.shadow.isValid()) {
        DrawGlyph(surface, glyph, steps.shadow, x + 1, y + 1);
    }
    DrawGlyph(surface, glyph, steps.glyph, x, y);
}

void DrawLineCells(QPainter& surface, const PageLine& line, int width, std::size_t first) {
    surface.fillRect(0, 0, width, surface.device()->height(), surface.background().color());
    for (std::size_t i = first; i < line.size(); ++i) {
        const int x = static_cast<int>(i - first) * kCellWidth + 1;
        if (x >= width) {
            break;
        }
        DrawCharCell(surface, line.ColorCodes[i], line.SizeCodes[i],
                     std::string_view(line.Text).substr(i, 1), static_cast<std::int16_t>(x), 0);
    }
}

}  // namespace pavrix
