#include "pages/char_canvas.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <memory>
#include <vector>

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

constexpr int kBoxWidth = 11;
constexpr int kColorCodeCount = 16;

int ColorNumber(char colorCode) {
    return colorCode >= 'A' && colorCode < 'A' + kColorCodeCount ? colorCode - 'A' : -1;
}

// Faces by number: bit 0 bold, bit 1 italic; -1 for a size code without one.
constexpr int kFaceCount = 4;

int FaceOfSizeCode(char sizeCode) {
    switch (sizeCode) {
        case 'A':
            return 0;
        case 'B':
            return 2;
        case 'C':
            return 1;
        case 'D':
            return 3;
        default:
            return -1;
    }
}

int FaceOfFont(const QFont& font) { return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0); }

QFont FontOfFace(QFont font, int face) {
    font.setBold((face & 1) != 0);
    font.setItalic((face & 2) != 0);
    return font;
}

void ApplyFace(QPainter& surface, int face) {
    if (face >= 0 && face != FaceOfFont(surface.font())) {
        surface.setFont(FontOfFace(surface.font(), face));
    }
}

// One cell's layers (box, shadow, glyph) composed once on a transparent
// image, cropped to its painted pixels; `offset` is where the image's
// top-left corner lies from the cell's (x, y).
struct CellSprite {
    QImage image;  // null when nothing is painted
    QPointF offset;
};

// Laying out text for every cell is what makes drawing a line slow; each
// character of each face and colour code is laid out and composed once,
// after which a cell is one image blit. Drawing a line and drawing its
// cells one by one thus paint the same pixels.
class SpriteCache {
public:
    struct Face {
        QFont key;
        int dpi = 0;
        qreal ratio = 1;
        // By colour number, then character byte; the last slot is "no character".
        std::vector<std::unique_ptr<CellSprite>> sprites =
            std::vector<std::unique_ptr<CellSprite>>(kColorCodeCount * 257);
    };

    Face& FaceFor(const QFont& font, const QPaintDevice& device) {
        const int dpi = device.logicalDpiY();
        const qreal ratio = device.devicePixelRatioF();
        for (const auto& face : m_faces) {
            if (face->dpi == dpi && face->ratio == ratio && face->key == font) {
                return *face;
            }
        }
        // A program uses a handful of faces; this only bounds a misuse.
        if (m_faces.size() >= 32) {
            m_faces.clear();
        }
        m_faces.push_back(std::make_unique<Face>());
        Face& face = *m_faces.back();
        face.key = font;
        face.dpi = dpi;
        face.ratio = ratio;
        return face;
    }

    // `character` is -1 for none.
    const CellSprite& Sprite(Face& face, int colorNumber, int character) {
        const int slot = colorNumber * 257 + (character < 0 ? 256 : character);
        std::unique_ptr<CellSprite>& sprite = face.sprites[slot];
        if (!sprite) {
            sprite = std::make_unique<CellSprite>(Compose(face, colorNumber, character));
        }
        return *sprite;
    }

private:
    static CellSprite Compose(const Face& face, int colorNumber, int character) {
        // Room for glyphs that reach beyond their cell.
        constexpr int kMargin = 12;
        const int dotsPerMeter = qRound(face.dpi / 0.0254);
        QImage canvas(QSize(kCellWidth + 2 * kMargin, kCellHeight + 2 * kMargin) * face.ratio,
                      QImage::Format_ARGB32_Premultiplied);
        canvas.setDotsPerMeterX(dotsPerMeter);
        canvas.setDotsPerMeterY(dotsPerMeter);
        canvas.setDevicePixelRatio(face.ratio);
        canvas.fill(Qt::transparent);
        {
            const ColorSteps steps = StepsOf(static_cast<char>('A' + colorNumber));
            QPainter painter(&canvas);
            painter.translate(kMargin, kMargin);
            painter.setFont(face.key);
            if (steps.box.isValid()) {
                painter.fillRect(0, 0, kBoxWidth, steps.boxHeight, steps.box);
            }
            if (character >= 0) {
                const char byte = static_cast<char>(character);
                const QString glyph = FromCp1252(std::string_view(&byte, 1));
                const int ascent = painter.fontMetrics().ascent();
                if (steps.shadow.isValid()) {
                    painter.setPen(steps.shadow);
                    painter.drawText(1, 1 + ascent, glyph);
                }
                painter.setPen(steps.glyph);
                painter.drawText(0, ascent, glyph);
            }
        }
        const QRect painted = PaintedRect(canvas);
        if (painted.isEmpty()) {
            return {};
        }
        CellSprite sprite;
        sprite.image = canvas.copy(painted);
        sprite.image.setDevicePixelRatio(face.ratio);
        sprite.offset = QPointF(painted.topLeft()) / face.ratio - QPointF(kMargin, kMargin);
        return sprite;
    }

    static QRect PaintedRect(const QImage& image) {
        QRect painted;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(row[x]) != 0) {
                    painted |= QRect(x, y, 1, 1);
                }
            }
        }
        return painted;
    }

    std::vector<std::unique_ptr<Face>> m_faces;
};

SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

// One cell on a surface whose face is `face`; no character when `character` is -1.
void DrawCell(QPainter& surface, SpriteCache::Face& face, char colorCode, int character, int x,
              int y) {
    const int color = ColorNumber(colorCode);
    if (color < 0) {
        surface.fillRect(x, y, kCellWidth, kCellHeight, surface.background().color());
        return;
    }
    const CellSprite& sprite = Cache().Sprite(face, color, character);
    if (!sprite.image.isNull()) {
        surface.drawImage(QPointF(x, y) + sprite.offset, sprite.image);
    }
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
    // Asking the font database takes longer than drawing a whole line.
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Courier New"))
                                      ? QStringLiteral("Courier New")
                                      : QStringLiteral("Liberation Mono");
    QFont font(family, 12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QColor CanvasBackground() { return QGuiApplication::palette().color(QPalette::WindowText); }

void DrawCharCell(QPainter& surface, char colorCode, char sizeCode, std::string_view character,
                  std::int16_t x, std::int16_t y) {
    ApplyFace(surface, FaceOfSizeCode(sizeCode));
    SpriteCache::Face& face = Cache().FaceFor(surface.font(), *surface.device());
    DrawCell(surface, face, colorCode,
             character.empty() ? -1 : static_cast<unsigned char>(character[0]), x, y);
}

void DrawLineCells(QPainter& surface, const PageLine& line, int width, std::size_t first) {
    surface.fillRect(0, 0, width, surface.device()->height(), surface.background().color());
    // The face of each cell without setting the painter's font for each.
    std::array<SpriteCache::Face*, kFaceCount> faces{};
    for (int face = 0; face < kFaceCount; ++face) {
        faces[face] = &Cache().FaceFor(FontOfFace(surface.font(), face), *surface.device());
    }
    int face = FaceOfFont(surface.font());
    for (std::size_t i = first; i < line.size(); ++i) {
        const int x = static_cast<int>(i - first) * kCellWidth + 1;
        if (x >= width) {
            break;
        }
        if (const int cellFace = FaceOfSizeCode(line.SizeCodes[i]); cellFace >= 0) {
            face = cellFace;
        }
        DrawCell(surface, *faces[face], line.ColorCodes[i],
                 static_cast<unsigned char>(line.Text[i]), x, 0);
    }
    // As drawing cell by cell would leave it.
    ApplyFace(surface, face);
}

}  // namespace pavrix
