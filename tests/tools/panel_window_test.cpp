// The virtual panel's window, offscreen: a playing schedule and a scrolling row
// move on by themselves.
#include "tools/panel/panel_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <optional>
#include <set>

#include "pages/led_board.h"

#include "pages/panel_frame.h"

namespace pavrix {
namespace {

QString Caption(const PanelWindow& window) {
    const auto* label = window.findChild<QLabel*>(QStringLiteral("lblPanel1"));
    return label == nullptr ? QString() : label->text();
}

// Two pages of one second each: after the schedule frame the window grows to
// show the longer caption whole, and it moves to the second page by itself,
// with no frame and no refresh from outside.
TEST(PanelWindowTest, APlayingScheduleMovesToItsNextStepByItself) {
    PanelState state({1});
    state.Apply(DecodeFrame("<ID01><L01><P001><SA><CA>ONE \r\n"));
    state.Apply(DecodeFrame("<ID01><L01><P002><SA><CB>TWO \r\n"));
    PanelWindow window(state, {1}, PanelSize{2, 80});
    window.show();
    ASSERT_EQ(Caption(window), QStringLiteral("display 1: page 2 (last written)"));

    state.Apply(DecodeFrame("<ID01><TA>*****00101A,00201B\r\n"));
    window.refresh();
    EXPECT_EQ(Caption(window), QStringLiteral("display 1: schedule A, page 1, Appear, 1 s"));
    const auto* label = window.findChild<QLabel*>(QStringLiteral("lblPanel1"));
    EXPECT_GE(window.width(), label->sizeHint().width());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Caption(window).contains("page 2, Flip"); }, 5000))
        << Caption(window).toStdString();
}

// A screen reader hears the picture by its caption, the one shown now.
TEST(PanelWindowTest, ThePictureIsNamedByItsCaptionAndDescribed) {
    PanelState state({7});
    state.Apply(DecodeFrame("<ID07><L01><P001><SA><CA>ONE \r\n"));
    PanelWindow window(state, {7}, PanelSize{2, 80});
    window.show();
    auto* picture = window.findChild<QWidget*>(QStringLiteral("PanelPicture7"));
    ASSERT_NE(picture, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picture);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              QStringLiteral("display 7: page 1 (last written)"));
    EXPECT_EQ(accessible->text(QAccessible::Description),
              QStringLiteral("The LEDs of display 7 as the panel lights them"));

    state.Apply(DecodeFrame("<ID07><L01><P002><SA><CB>TWO \r\n"));
    window.refresh();
    EXPECT_EQ(accessible->text(QAccessible::Name),
              QStringLiteral("display 7: page 2 (last written)"));
}

// The leftmost pixel column of the panel's picture that holds red, if any.
std::optional<int> LeftmostRed(const PanelWindow& window) {
    auto* picture = window.findChild<PanelPicture*>(QStringLiteral("PanelPicture1"));
    const QImage image = picture->grab().toImage();
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 160 && qGreen(p) < 80 && qBlue(p) < 80) {
                return x;
            }
        }
    }
    return std::nullopt;
}

// A row of five cells: the red character enters in the last cell, crosses to
// the first step by step and enters at the right again, with no frame and no
// refresh from outside.
TEST(PanelWindowTest, AScrollingRowMovesAcrossByItself) {
    PanelState state({1});
    state.Apply(DecodeFrame("<ID01><L01><P001><CB>PAGE \r\n"));
    PanelWindow window(state, {1}, PanelSize{1, 25});
    window.show();
    state.Apply(DecodeFrame("<ID01><L1><CA>R\r\n"));
    window.refresh();
    EXPECT_EQ(Caption(window), QStringLiteral("display 1: page 1 (last written); scrolling row 1"));

    const auto redFrom = [&](int least, int most) {
        return [&window, least, most] {
            const auto x = LeftmostRed(window);
            return x && *x >= least && *x < most;
        };
    };
    const int cell = kColumnsPerCell * kLedZoom;
    const int lastCell = 4 * cell;
    EXPECT_TRUE(QTest::qWaitFor(redFrom(lastCell, lastCell + cell), 5000));
    // Twenty steps on the way: far more places than the blink ticks would give.
    std::set<int> places;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (const auto x = LeftmostRed(window)) {
                places.insert(*x);
            }
            return redFrom(0, cell)();
        },
        5000));
    EXPECT_GE(places.size(), 5u);
    EXPECT_TRUE(QTest::qWaitFor(redFrom(lastCell, lastCell + cell), 5000));
}

}  // namespace
}  // namespace pavrix
