// The desktop's SVG icon and the windows' painted icon are one drawing.
#include <gtest/gtest.h>

#include <QColor>
#include <QXmlStreamReader>

#include "platform/program_icon.h"

namespace pavrix {
namespace {

struct Shape {
    QPointF inside;  // a point that no later shape covers
    QColor fill;
};

std::vector<Shape> SvgShapes(const QByteArray& svg) {
    std::vector<Shape> shapes;
    QXmlStreamReader reader(svg);
    while (reader.readNextStartElement()) {
        const auto a = reader.attributes();
        const auto number = [&](const char* name) {
            return a.value(QLatin1String(name)).toDouble();
        };
        if (reader.name() == QLatin1String("rect")) {
            // Just inside the top edge, between the rounded corners: no dot reaches there.
            shapes.push_back({{number("x") + number("width") / 2, number("y") + 4},
                              QColor(a.value(QLatin1String("fill")).toString())});
        } else if (reader.name() == QLatin1String("circle")) {
            shapes.push_back(
                {{number("cx"), number("cy")}, QColor(a.value(QLatin1String("fill")).toString())});
        }
        if (reader.name() != QLatin1String("svg")) {
            reader.skipCurrentElement();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return shapes;
}

TEST(ProgramIcon, PaintedIconShowsEveryShapeOfTheSvgInItsColour) {
    const std::vector<Shape> shapes = SvgShapes(ProgramIconSvg());
    ASSERT_EQ(shapes.size(), 2u + 7 * 5);
    const QImage image = ProgramIconImage(256);
    for (const Shape& shape : shapes) {
        EXPECT_EQ(image.pixelColor(shape.inside.toPoint()).name(), shape.fill.name())
            << shape.inside.x() << "," << shape.inside.y();
    }
    // Outside the frame the icon is transparent.
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(128, 20).alpha(), 0);
}

TEST(ProgramIcon, OffersSmallAndLargeSizes) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    }
    // Scaled down, the lit red top row is still red.
    const QImage small = ProgramIconImage(32);
    const QColor topDot = small.pixelColor(32 * 44 / 256, 32 * 72 / 256);
    EXPECT_GT(topDot.red(), 150);
    EXPECT_LT(topDot.green(), 100);
}

}  // namespace
}  // namespace pavrix
