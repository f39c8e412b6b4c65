// The numeric value of a text, wherever a number is read from a file, a list
// entry or a field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pavrix {

// Leading blanks are skipped; the longest leading decimal number (optional
// sign, digits, optional fraction) is rounded to the nearest integer, a half
// to the even neighbour; no leading number gives 0. The result is clamped to
// -32768..32767.
std::int16_t NumericValue(std::string_view text);

// The same number unclamped, for the fields wider than 16 bits (a TCP port);
// its magnitude saturates at kNumericSaturation.
long long WideNumericValue(std::string_view text);
inline constexpr long long kNumericSaturation = 1'000'000'000'000'000LL;

// The value of a text that is a whole number and nothing else: blanks around
// it and a sign allowed, "2.5", "12x", "1 2" and "abc" have none. Its
// magnitude saturates at kNumericSaturation.
std::optional<long long> WholeNumberValue(std::string_view text);

// A number with its sign position: one blank (or "-") before the digits.
std::string SignPositionText(long long value);

// A number of a text as a format pattern of zeros writes it: the trimmed text,
// when it is a number and nothing else, rounded and written with at least
// `minDigits` digits (5 -> "005" for three); any other text trimmed and unchanged.
std::string PatternDigits(std::string_view text, std::size_t minDigits);

}  // namespace pavrix
