// The numeric value of a text: the wide value agrees with a reference that
// scales the number to millionths wherever that reference is exact, the
// 16-bit value is the wide one clamped, a minus sign only negates, and what
// follows the number does not count.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/numeric_value.h"
#include "fuzz/fuzz_support.h"

using namespace pavrix;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the leading number of the text (after blanks, with its sign) ends.
std::size_t NumberEnd(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
    }
    return i;
}

// The number rounded half to even through its value in millionths; nothing
// when it has more than 12 whole or 6 fraction digits.
std::optional<long long> Reference(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i++] == '-';
    }
    long long millionths = 0;
    int whole = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++whole) {
        if (whole == 12) {
            return std::nullopt;
        }
        millionths = millionths * 10 + (text[i] - '0');
    }
    int fraction = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fraction) {
            if (fraction == 6) {
                return std::nullopt;
            }
            millionths = millionths * 10 + (text[i] - '0');
        }
    }
    for (; fraction < 6; ++fraction) {
        millionths *= 10;
    }
    long long value = millionths / 1'000'000;
    const long long rest = millionths % 1'000'000;
    if (rest > 500'000 || (rest == 500'000 && value % 2 == 1)) {
        ++value;
    }
    return negative ? -value : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsBytes(data, size);
    const long long wide = WideNumericValue(text);
    PAVRIX_REQUIRE(wide >= -kNumericSaturation && wide <= kNumericSaturation);
    PAVRIX_REQUIRE(NumericValue(text) == std::clamp<long long>(wide, -32768, 32767));
    if (const std::optional<long long> reference = Reference(text)) {
        PAVRIX_REQUIRE(wide == *reference);
    }
    // Only the leading number counts.
    const std::size_t end = NumberEnd(text);
    PAVRIX_REQUIRE(WideNumericValue(text.substr(0, end)) == wide);
    // A minus sign before an unsigned number negates it.
    if (!text.empty() && (IsDigit(text[0]) || text[0] == '.')) {
        PAVRIX_REQUIRE(WideNumericValue("-" + std::string(text)) == -wide);
    }
    return 0;
}
