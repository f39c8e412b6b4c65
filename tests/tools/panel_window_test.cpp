// The virtual panel's window, offscreen: a playing schedule moves on by itself.
#include "tools/panel/panel_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "tools/panel/panel_frame.h"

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

}  // namespace
}  // namespace pavrix
