// Writes the program's icon twice from one drawing: as SVG and as a PNG of
// the size asked for. Usage: pavrix_icon OUT.svg OUT.png SIZE
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTextStream>
#include <cstdio>
#include <vector>

namespace {

// The drawing on a 256-unit square: a dark panel of LEDs, three rows lit in
// the panel's three colours.
constexpr double kUnits = 256;
constexpr int kColumns = 7;
constexpr int kRows = 5;

struct Dot {
    double x, y, r;
    QColor colour;
};

const QColor kFrame(0x3a, 0x3f, 0x44);
const QColor kPanel(0x14, 0x16, 0x18);
const QColor kOff(0x2c, 0x30, 0x34);

// Which LEDs a row lights, one bit per column from the left.
constexpr unsigned kLit[kRows] = {0b1111111, 0b0000000, 0b1011101, 0b0000000, 0b1110111};
const QColor kRowColour[kRows] = {QColor(0xe5, 0x39, 0x35), kOff, QColor(0xff, 0xb3, 0x00), kOff,
                                  QColor(0x43, 0xa0, 0x47)};

std::vector<Dot> Dots() {
    std::vector<Dot> dots;
    const double pitch = 28;
    const double left = (kUnits - pitch * (kColumns - 1)) / 2;
    const double top = (kUnits - pitch * (kRows - 1)) / 2;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const bool lit = (kLit[row] >> (kColumns - 1 - column)) & 1U;
            dots.push_back(
                {left + column * pitch, top + row * pitch, 10, lit ? kRowColour[row] : kOff});
        }
    }
    return dots;
}

bool WriteSvg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
           "viewBox=\"0 0 256 256\">\n"
        << "  <rect x=\"8\" y=\"40\" width=\"240\" height=\"176\" rx=\"20\" fill=\""
        << kFrame.name() << "\"/>\n"
        << "  <rect x=\"20\" y=\"52\" width=\"216\" height=\"152\" rx=\"10\" fill=\""
        << kPanel.name() << "\"/>\n";
    for (const Dot& dot : Dots()) {
        out << "  <circle cx=\"" << dot.x << "\" cy=\"" << dot.y << "\" r=\"" << dot.r
            << "\" fill=\"" << dot.colour.name() << "\"/>\n";
    }
    out << "</svg>\n";
    return out.status() == QTextStream::Ok && file.flush();
}

bool WritePng(const QString& path, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kUnits, size / kUnits);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFrame);
    painter.drawRoundedRect(QRectF(8, 40, 240, 176), 20, 20);
    painter.setBrush(kPanel);
    painter.drawRoundedRect(QRectF(20, 52, 216, 152), 10, 10);
    for (const Dot& dot : Dots()) {
        painter.setBrush(dot.colour);
        painter.drawEllipse(QPointF(dot.x, dot.y), dot.r, dot.r);
    }
    painter.end();
    return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: pavrix_icon OUT.svg OUT.png SIZE\n", stderr);
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[3]).toInt();
    if (size <= 0 || !WriteSvg(QString::fromLocal8Bit(argv[1])) ||
        !WritePng(QString::fromLocal8Bit(argv[2]), size)) {
        std::fputs("pavrix_icon: cannot write the icon\n", stderr);
        return 1;
    }
    return 0;
}
