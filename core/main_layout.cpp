/*
 * Splits an outer width into five adjoining spans and computes the inverse: 5100 gives buttons of
 * 1000, and 1000 gives 5100 back.
 */
#include "core/main_layout.h"

namespace pavrix {

std::array<TwipSpan, 5> MainButtonLayout(float outerWidthTwips) {
    std::array<TwipSpan, 5> spans;
    const float width = outerWidthTwips / 5.0f - 20.0f;
    float left = 0.0f;
    for (TwipSpan& span : spans) {
        span = {left, width};
        left = span.left + span.width;
    }
    return spans;
}

float MainRowOuterWidth(float buttonWidthTwips) { return (buttonWidthTwips + 20.0f) * 5.0f; }

}  // namespace pavrix
