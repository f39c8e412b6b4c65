#include "pages/led_board.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pavrix {

namespace {

constexpr std::array<QRgb, 4> kLedColours = {
    qRgb(56, 50, 50),    // off
    qRgb(255, 36, 24),   // red
    qRgb(40, 240, 40),   // green
    qRgb(255, 210, 24),  // yellow
};
constexpr QRgb kBoard = qRgb(14, 14, 14);

// Which pixels of a dot's square the LED covers: a disc that leaves the board
// showing between neighbours.
std::vector<bool> DiscMask(int zoom) {
    std::vector<bool> mask(static_cast<std::size_t>(zoom * zoom));
    const double centre = (zoom - 1) / 2.0;
    const double radius = zoom <= 2 ? zoom : zoom * 0.46;
    for (int y = 0; y < zoom; ++y) {
        for (int x = 0; x < zoom; ++x) {
            const double dx = x - centre;
            const double dy = y - centre;
            mask[static_cast<std::size_t>(y * zoom + x)] = dx * dx + dy * dy <= radius * radius;
        }
    }
    return mask;
}

// One pixel row of the square of each LED colour, for pixel row `y` of a dot.
using TileRows = std::array<std::vector<QRgb>, kLedColours.size()>;

TileRows TileRowsAt(const std::vector<bool>& mask, int zoom, int y) {
    TileRows rows;
    for (std::size_t led = 0; led < kLedColours.size(); ++led) {
        rows[led].resize(static_cast<std::size_t>(zoom));
        for (int x = 0; x < zoom; ++x) {
            rows[led][static_cast<std::size_t>(x)] =
                mask[static_cast<std::size_t>(y * zoom + x)] ? kLedColours[led] : kBoard;
        }
    }
    return rows;
}

// One pixel row of every dot of a dot-row; a zoom known when compiled lets
// the copy of each dot's pixels unroll.
template <int kZoom>
void PutTileRowOf(QRgb* line, const Led* leds, int count, const TileRows& tile) {
    for (int x = 0; x < count; ++x) {
        const QRgb* pixels = tile[static_cast<std::size_t>(leds[x])].data();
        for (int k = 0; k < kZoom; ++k) {
            line[x * kZoom + k] = pixels[k];
        }
    }
}

void PutTileRow(QRgb* line, const Led* leds, int count, const TileRows& tile, int zoom) {
    switch (zoom) {
        case 3:
            return PutTileRowOf<3>(line, leds, count, tile);
        case 4:
            return PutTileRowOf<4>(line, leds, count, tile);
        default:
            for (int x = 0; x < count; ++x) {
                std::copy_n(tile[static_cast<std::size_t>(leds[x])].data(), zoom, line + x * zoom);
            }
    }
}

}  // namespace

QColor LedColour(Led led) { return QColor(kLedColours[static_cast<std::size_t>(led)]); }

QColor BoardColour() { return QColor(kBoard); }

QImage DrawLedBoard(const DotMatrix& dots, int zoom) {
    zoom = std::max(zoom, 1);
    QImage image(dots.Width() * zoom, dots.Height() * zoom, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    const std::vector<bool> mask = DiscMask(zoom);
    std::vector<TileRows> tiles;
    for (int y = 0; y < zoom; ++y) {
        tiles.push_back(TileRowsAt(mask, zoom, y));
    }
    for (int dotY = 0; dotY < dots.Height(); ++dotY) {
        const Led* leds = dots.Row(dotY);
        for (int y = 0; y < zoom; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(dotY * zoom + y));
            // A disc is symmetric: its lower rows repeat its upper ones.
            if (y >= (zoom + 1) / 2) {
                std::memcpy(line, image.scanLine(dotY * zoom + (zoom - 1 - y)),
                            static_cast<std::size_t>(image.bytesPerLine()));
                continue;
            }
            PutTileRow(line, leds, dots.Width(), tiles[static_cast<std::size_t>(y)], zoom);
        }
    }
    return image;
}

}  // namespace pavrix
