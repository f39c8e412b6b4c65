// The message editor's preview, offscreen: the page as the sign shows it,
// live as the operator types.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "pages/dot_font.h"
#include "pages/frm_msg_editor.h"
#include "pages/led_board.h"
#include "pages/message_file.h"
#include "pages/page_as_shown.h"
#include "pages/qt_panel_preview.h"
#include "tests/support/controls.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

constexpr const char* kPageFile =
    "*** Pavrix Message File ***\r\n"
    "Row = 2\r\n"
    "Col = 80\r\n"
    "<L01><SA><CA>HELLO\r\n"
    "<L02><SE><CB>AB\r\n";

// Lit LEDs of one colour in a rectangle of dots.
int LitDots(const QImage& picture, Led led, int left, int top, int width, int height) {
    // A dot is a square of kLedZoom pixels and only its centre pixel is compared, exactly, so how
    // the edge of an LED is drawn does not matter. The picture must be drawn at kLedZoom and
    // contain the whole rectangle.
    const QRgb colour = LedColour(led).rgb();
    int count = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            count +=
                picture.pixel(x * kLedZoom + kLedZoom / 2, y * kLedZoom + kLedZoom / 2) == colour;
        }
    }
    return count;
}

class MsgEditorPreviewTest : public testing::ProgramDirTest {
protected:
    // The page file and the queued answer to the file dialog must both be in place before butOpen
    // is clicked. The row count is asserted because the tests build on the opened page.
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteFile("page.msg", kPageFile);
        editor = std::make_unique<frmMsgEditor>(LinkFactory::FromSettings());
        editor->show();
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        m_prompts.ChooseNext(Path("page.msg"));
        QTest::mouseClick(testing::Control<QPushButton>(*editor, "butOpen"), Qt::LeftButton);
        ASSERT_EQ(editor->Page().Rows, 2);
    }

    void TearDown() override {
        // The editor goes first, while the prompts it uses, which belong to the base fixture, are
        // still set up.
        editor.reset();
        ProgramDirTest::TearDown();
    }

    MsgLineArea* Area(int line) {
        return editor->findChild<MsgLineArea*>(QStringLiteral("Picture1_%1").arg(line));
    }
    // Call this again for each check rather than keeping pixels from before a key or a blink.
    const QImage& Picture() {
        return testing::Control<PanelPreview>(*editor, "Preview")->Picture();
    }

    std::unique_ptr<frmMsgEditor> editor;
};

TEST_F(MsgEditorPreviewTest, ShowsThePageAtTheDisplaysDotColumns) {
    EXPECT_EQ(Picture().size(), QSize(80 * kLedZoom, 2 * kDotRowsPerLine * kLedZoom));
    // HELLO in red, five cells; AB in green on the second row when the blink shows it.
    EXPECT_GT(LitDots(Picture(), Led::Red, 0, 0, 25, kDotRowsPerLine), 40);
    // Dot columns 25 to 79 of both rows: no red to the right of HELLO's last cell.
    EXPECT_EQ(LitDots(Picture(), Led::Red, 25, 0, 55, 2 * kDotRowsPerLine), 0);
    // The phase changes with time, so the test waits for On before it counts green dots and then
    // for Off, at most two seconds each.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return testing::Control<PanelPreview>(*editor, "Preview")->Phase() == BlinkPhase::On;
        },
        2000));
    EXPECT_GT(LitDots(Picture(), Led::Green, 0, kDotRowsPerLine, 10, kDotRowsPerLine), 10);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return testing::Control<PanelPreview>(*editor, "Preview")->Phase() == BlinkPhase::Off;
        },
        2000));
    EXPECT_EQ(LitDots(Picture(), Led::Green, 0, kDotRowsPerLine, 80, kDotRowsPerLine), 0);
    EXPECT_GT(LitDots(Picture(), Led::Red, 0, 0, 25, kDotRowsPerLine), 40);  // steady
}

TEST_F(MsgEditorPreviewTest, FollowsTheTypingWithTheFieldsFilledIn) {
    // A click far to the right of the text puts the caret after the fifth letter. The next cell is
    // dot columns 25 to 29, which must be dark before the key and lit after it.
    QTest::mouseClick(Area(1), Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    ASSERT_EQ(editor->CursorColumn(1), 5);
    EXPECT_EQ(LitDots(Picture(), Led::Red, 25, 0, 5, kDotRowsPerLine), 0);
    QTest::keyClicks(Area(1), QStringLiteral("W"));
    EXPECT_GT(LitDots(Picture(), Led::Red, 25, 0, 5, kDotRowsPerLine), 10);

    // The time field shows the time, as the panel would, not "HH:MM".
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "cmdAddTime"), Qt::LeftButton);
    ASSERT_EQ(editor->Page().Line(1).Text, "HELLOWHH:MM");
    // Builds the picture expected at a moment by the route of parsing tagged content, turning it
    // into dots and drawing the board, then compares it with the same area of the preview. With
    // one row given, only the first line is compared; it is steady, so the blink phase has no
    // effect.
    const auto timeShown = [&](const QDateTime& moment) {
        const PanelRow row =
            ParsePanelContent("<SA><CA>HELLOW" + ClockFieldsAt(moment).time, ClockFieldsAt(moment));
        const QImage expected = DrawLedBoard(PanelDots({row}, 80, BlinkPhase::On));
        return Picture().copy(0, 0, expected.width(), expected.height()) == expected;
    };
    const QDateTime before = QDateTime::currentDateTime();
    // The minute may turn between reading the clock and comparing, so a match at either of two
    // moments is enough.
    const bool shown = timeShown(before) || timeShown(QDateTime::currentDateTime());
    EXPECT_TRUE(shown);
}

TEST_F(MsgEditorPreviewTest, IsNamedAndDescribedForAScreenReader) {
    QScrollArea* view = testing::Control<PanelPreview>(*editor, "Preview")->View();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Preview"));
    EXPECT_TRUE(accessible->text(QAccessible::Description).contains(QStringLiteral("sign")));
    const auto* caption = testing::Control<PanelPreview>(*editor, "Preview")
                              ->findChild<QLabel*>(QStringLiteral("lblPreview"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Preview"));
    EXPECT_EQ(caption->buddy(), view);
    // A bit test, because policies such as Qt::StrongFocus contain the Tab bit along with others.
    EXPECT_NE(view->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(MsgEditorPreviewTest, BlinksInThePhaseOfTheLineAreas) {
    // Line 2 blinks: at each of the editor's blink ticks, its cells in the
    // line area and in the preview are drawn or dark together.
    for (int tick = 0; tick < 3; ++tick) {
        // The editor's BlinkPhase() is a bool, true while blinking cells are drawn; the preview's
        // Phase() is the enum. Waiting for a change, not for a value, makes three rounds cover
        // both phases whichever comes first.
        const bool before = editor->BlinkPhase();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->BlinkPhase() != before; }, 2000));
        const bool shown = editor->BlinkPhase();
        EXPECT_EQ(testing::Control<PanelPreview>(*editor, "Preview")->Phase(),
                  shown ? BlinkPhase::On : BlinkPhase::Off)
            << tick;
        EXPECT_EQ(LitDots(Picture(), Led::Green, 0, kDotRowsPerLine, 10, kDotRowsPerLine) > 10,
                  shown)
            << tick;
    }
}

TEST_F(MsgEditorPreviewTest, OnAWideSignFollowsTheCaret) {
    PageMessage page;
    page.Rows = 12;
    page.Columns = 3000;
    WriteFile("wide.msg", MsgFileText(page));
    m_prompts.ChooseNext(Path("wide.msg"));
    QTest::mouseClick(testing::Control<QPushButton>(*editor, "butOpen"), Qt::LeftButton);
    ASSERT_EQ(editor->Page().Columns, 3000);
    QScrollBar& bar =
        *testing::Control<PanelPreview>(*editor, "Preview")->View()->horizontalScrollBar();
    // A page this wide has its own zoom, so positions here are not computed with kLedZoom as in
    // LitDots.
    const int zoom = PreviewZoom(3000);
    // Without something to scroll, the checks of the bar below would prove nothing.
    ASSERT_GT(Picture().width(),
              testing::Control<PanelPreview>(*editor, "Preview")->View()->viewport()->width())
        << "the preview scrolls";

    // The caret's dot-column stays within the view, with room after it.
    const auto caretShown = [&] {
        const int viewWidth =
            testing::Control<PanelPreview>(*editor, "Preview")->View()->viewport()->width();
        // Caret column times dots per cell times zoom gives the pixel in the whole picture; taking
        // off the bar's value gives the pixel in the view. The last quarter of the view must stay
        // free to the right of it.
        const int x = editor->CursorColumn(3) * CellDotWidth('A') * zoom - bar.value();
        return x >= 0 && x <= viewWidth - viewWidth / 4;
    };
    QTest::mouseClick(Area(3), Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    // 132 characters in four steps, so that following is checked along the way and not just at the
    // end.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClicks(Area(3), QString(33, QLatin1Char('W')));
        QApplication::processEvents();
        EXPECT_TRUE(caretShown()) << "after " << 33 * (i + 1) << " characters";
    }
    // The view has really moved, so the return to 0 on Home means something.
    EXPECT_GT(bar.value(), 0);
    QTest::keyClick(Area(3), Qt::Key_Home);
    EXPECT_EQ(bar.value(), 0);
    QTest::keyClick(Area(3), Qt::Key_End);
    EXPECT_TRUE(caretShown());
}

}  // namespace
}  // namespace pavrix
