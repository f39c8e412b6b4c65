/*
 * Draws one icon from shared tables in two ways, as SVG text and as painted pixels. Both go
 * through the boards and then the dots in 256-unit coordinates, so a change to the tables or to
 * Dots() shows in both. ProgramIcon paints the drawing anew for each listed size instead of
 * scaling one bitmap.
 */
#include "platform/program_icon.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QTextStream>
#include <vector>

namespace pavrix {

namespace {

// A dark panel of LEDs on a 256-unit square, three rows lit in the panel's
// three colours.
constexpr double kUnits = 256;
constexpr int kColumns = 7;
constexpr int kRows = 5;

struct Dot {
    double x, y, r;
    QColor colour;
};

struct Board {
    QRectF rect;
    double radius;
    QColor colour;
};

const QColor kOff(0x2c, 0x30, 0x34);
// The frame, then the panel inside it.
const Board kBoards[] = {{QRectF(8, 40, 240, 176), 20, QColor(0x3a, 0x3f, 0x44)},
                         {QRectF(20, 52, 216, 152), 10, QColor(0x14, 0x16, 0x18)}};

// Which LEDs a row lights, one bit per column from the left.
constexpr unsigned kLit[kRows] = {0b1111111, 0b0000000, 0b1011101, 0b0000000, 0b1110111};
// kOff must stay defined above this array, which copies it while the file's constants are
// initialised in order.
const QColor kRowColour[kRows] = {QColor(0xe5, 0x39, 0x35), kOff, QColor(0xff, 0xb3, 0x00), kOff,
                                  QColor(0x43, 0xa0, 0x47)};

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::vector<Dot> Dots() {
    std::vector<Dot> dots;
    const double pitch = 28;
    // Centres the grid: columns run from (256 - 28 * 6) / 2 = 44 to 212, rows from (256 - 28 * 4)
    // / 2 = 72 to 184.
    const double left = (kUnits - pitch * (kColumns - 1)) / 2;
    const double top = (kUnits - pitch * (kRows - 1)) / 2;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // The leftmost column is the highest bit: in row 2, 0b1011101, column 0 shifts by 6
            // and is lit, column 1 shifts by 5 and is dark.
            const bool lit = (kLit[row] >> (kColumns - 1 - column)) & 1U;
            dots.push_back(
                {left + column * pitch, top + row * pitch, 10, lit ? kRowColour[row] : kOff});
        }
    }
    return dots;
}

}  // namespace

QByteArray ProgramIconSvg() {
    QByteArray svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
           "viewBox=\"0 0 256 256\">\n";
    // Later shapes cover earlier ones, so the frame must come before the panel and both before the
    // dots.
    for (const Board& board : kBoards) {
        out << "  <rect x=\"" << board.rect.x() << "\" y=\"" << board.rect.y() << "\" width=\""
            << board.rect.width() << "\" height=\"" << board.rect.height() << "\" rx=\""
            << board.radius << "\" fill=\"" << board.colour.name() << "\"/>\n";
    }
    for (const Dot& dot : Dots()) {
        out << "  <circle cx=\"" << dot.x << "\" cy=\"" << dot.y << "\" r=\"" << dot.r
            << "\" fill=\"" << dot.colour.name() << "\"/>\n";
    }
    out << "</svg>\n";
    // The stream buffers its text, which must reach svg before it is returned.
    out.flush();
    return svg;
}

QImage ProgramIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // kUnits is a double, so nothing is truncated: size 16 scales by 0.0625, and a dot's radius of
    // 10 becomes 0.625 pixels.
    painter.scale(size / kUnits, size / kUnits);
    painter.setPen(Qt::NoPen);
    for (const Board& board : kBoards) {
        painter.setBrush(board.colour);
        painter.drawRoundedRect(board.rect, board.radius, board.radius);
    }
    for (const Dot& dot : Dots()) {
        painter.setBrush(dot.colour);
        painter.drawEllipse(QPointF(dot.x, dot.y), dot.r, dot.r);
    }
    return image;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    }
    return icon;
}

}  // namespace pavrix
