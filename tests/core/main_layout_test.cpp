/*
 * These tests check two functions that undo each other: MainButtonLayout splits an outer width
 * into five spans, and MainRowOuterWidth finds the outer width for a wanted button width. The
 * parameterised suite compares spans with worked figures, while the last test feeds one function's
 * result into the other.
 */
#include "core/main_layout.h"

#include <gtest/gtest.h>

namespace pavrix {
namespace {

struct LayoutCase {
    float outerWidth;
    float buttonWidth;
};

class MainButtonLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Every button is W / 5 - 20 wide, the first starts at 0 and each one starts
// exactly where the one before it ends.
TEST_P(MainButtonLayoutTest, ButtonsTileFromTheLeftEdge) {
    const LayoutCase c = GetParam();
    const std::array<TwipSpan, 5> spans = MainButtonLayout(c.outerWidth);
    EXPECT_EQ(spans[0].left, 0.0f);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(spans[i].width, c.buttonWidth);
        EXPECT_FLOAT_EQ(spans[i].left, static_cast<float>(i) * c.buttonWidth);
        if (i > 0) {
            // EXPECT_EQ is exact, unlike the float comparisons above, so not even a rounding error
            // may leave a gap or overlap between neighbours.
            EXPECT_EQ(spans[i].left, spans[i - 1].left + spans[i - 1].width);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, MainButtonLayoutTest,
                         ::testing::Values(LayoutCase{9000.0f, 1780.0f},  // widened start-up
                                           LayoutCase{4935.0f, 967.0f},   // designed width
                                           LayoutCase{4936.0f, 967.2f},   // not a multiple of 5
                                           LayoutCase{15000.0f, 2980.0f},
                                           LayoutCase{100.0f, 0.0f}));

TEST(MainRowOuterWidthTest, GivesTheWidthWhoseButtonsAreAsWideAsAsked) {
    for (const float button : {1780.0f, 967.0f, 967.2f, 0.0f, 1234.5f}) {
        SCOPED_TRACE(button);
        const float outer = MainRowOuterWidth(button);
        for (const TwipSpan& span : MainButtonLayout(outer)) {
            // For 1234.5 the outer width works out as (1234.5 + 20) * 5 = 6272.5.
            EXPECT_FLOAT_EQ(span.width, button);
        }
    }
}

}  // namespace
}  // namespace pavrix
