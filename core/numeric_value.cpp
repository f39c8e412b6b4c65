#include "core/numeric_value.h"

#include <algorithm>

namespace pavrix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Far beyond the 16-bit range, so clamping still sees the right side.
constexpr long long kSaturation = 1'000'000;

}  // namespace

std::int16_t NumericValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long whole = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        whole = std::min(whole * 10 + (text[i] - '0'), kSaturation);
    }
    // The fraction only decides the rounding: above, below or exactly a half.
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (i < text.size() && IsDigit(text[i])) {
            const char first = text[i++];
            bool rest = false;
            for (; i < text.size() && IsDigit(text[i]); ++i) {
                rest = rest || text[i] != '0';
            }
            const bool up = first > '5' || (first == '5' && (rest || whole % 2 == 1));
            if (up) {
                whole = std::min(whole + 1, kSaturation);
            }
        }
    }
    const long long value = negative ? -whole : whole;
    return static_cast<std::int16_t>(std::clamp<long long>(value, -32768, 32767));
}

std::string SignPositionText(long long value) {
    return value < 0 ? "-" + std::to_string(-value) : " " + std::to_string(value);
}

}  // namespace pavrix
