// The scrolling editor's preview, offscreen: the message scrolls across a row
// of the sign by itself.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>
#include <set>

#include "pages/led_board.h"
#include "scrolling/frm_shift_msg.h"
#include "scrolling/shift_as_shown.h"
#include "tests/support/controls.h"
#include "tests/support/editor_window.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// The leftmost pixel column of the picture that holds a red LED.
std::optional<int> LeftmostRed(const QImage& picture) {
    const QRgb red = LedColour(Led::Red).rgb();
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixel(x, y) == red) {
                return x;
            }
        }
    }
    return std::nullopt;
}

class ShiftMsgPreviewTest : public testing::EditorWindowTest<frmShiftMsg> {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        OpenEditor();
    }
};

TEST_F(ShiftMsgPreviewTest, TheTypedMessageScrollsAcrossARowByItself) {
    const QImage& empty = testing::Control<PanelPreview>(*editor, "Preview")->Picture();
    EXPECT_EQ(empty.size(),
              QSize(kShiftVisibleCells * kColumnsPerCell * kLedZoom, kDotRowsPerLine * kLedZoom));
    EXPECT_FALSE(LeftmostRed(empty));

    auto* canvas = editor->findChild<MsgLineArea*>(QStringLiteral("Picture1"));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QTest::keyClicks(canvas, QStringLiteral("RUN"));
    ASSERT_EQ(editor->Message().Text, "RUN");
    // Step after step with no key pressed: the red text moves to the left.
    std::set<int> places;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (const auto x =
                    LeftmostRed(testing::Control<PanelPreview>(*editor, "Preview")->Picture())) {
                places.insert(*x);
            }
            return places.size() >= 5;
        },
        10000));
}

TEST(ShiftAsShownTest, TheRowIsTheFrameAsThePanelReadsIt) {
    ShiftMessage message;
    ASSERT_TRUE(ParseSrlFileText("*** Pavrix Shift Message File ***\r\n<SE><CB>AB<SB><CA>C<DD>\r\n",
                                 message));
    const PanelRow row = ShiftRowAsShown(message);
    // A scrolling message has no fields: its "<DD>" stays four characters.
    EXPECT_EQ(row.cells, message);
    EXPECT_EQ(row.cells.Text, "ABC<DD>");

    // Entering at the row's right edge, then one dot-column further each step.
    const DotMatrix entering = ShiftDotsAsShown(message, 2, 1, BlinkPhase::On);
    EXPECT_EQ(entering.Width(), 10);
    EXPECT_EQ(entering.At(9, 3), Led::Green);  // the left leg of A
    EXPECT_EQ(ShiftDotsAsShown(message, 2, 10, BlinkPhase::On).At(0, 3), Led::Green);
    EXPECT_EQ(ShiftDotsAsShown(message, 2, 10, BlinkPhase::Off).At(0, 3), Led::Off);
}

TEST_F(ShiftMsgPreviewTest, IsNamedAndDescribedForAScreenReader) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(
        testing::Control<PanelPreview>(*editor, "Preview")->View());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Preview"));
    EXPECT_TRUE(accessible->text(QAccessible::Description).contains(QStringLiteral("scrolls")));
}

}  // namespace
}  // namespace pavrix
