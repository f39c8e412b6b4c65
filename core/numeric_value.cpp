/*
 * Reads numbers from text and writes them back as text, without any shared state. WideNumericValue
 * is the parser: NumericValue clamps its result to 16 bits, and WholeNumberValue calls it once the
 * text has passed a strict check. PatternDigits applies the same rounding, a half to the even
 * neighbour, to the characters themselves, so its numbers have no upper limit. A change to the
 * rounding must be made in both places.
 */
#include "core/numeric_value.h"

#include <algorithm>

#include "platform/blanks.h"

namespace pavrix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits, optional fraction: the whole text and nothing else.
bool IsNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point count together, so "5." and ".5" are numbers, while "."
    // and "-" are not.
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

}  // namespace

std::int16_t NumericValue(std::string_view text) {
    return static_cast<std::int16_t>(std::clamp<long long>(WideNumericValue(text), -32768, 32767));
}

long long WideNumericValue(std::string_view text) {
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
        // Limiting at each digit keeps the product far inside long long, however many digits
        // follow.
        whole = std::min(whole * 10 + (text[i] - '0'), kNumericSaturation);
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
            // 2.5 stays 2, 3.5 becomes 4 and 2.51 becomes 3. The sign is applied afterwards, so
            // -2.5 gives -2.
            const bool up = first > '5' || (first == '5' && (rest || whole % 2 == 1));
            if (up) {
                whole = std::min(whole + 1, kNumericSaturation);
            }
        }
    }
    return negative ? -whole : whole;
}

std::optional<long long> WholeNumberValue(std::string_view text) {
    std::string_view number = TrimBlanks(text);
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        number.remove_prefix(1);
    }
    if (number.empty() || !std::all_of(number.begin(), number.end(), IsDigit)) {
        return std::nullopt;
    }
    // Read from the text with its sign, which was removed above only for the check.
    return WideNumericValue(TrimBlanks(text));
}

std::string SignPositionText(long long value) {
    return std::string(value < 0 ? "-" : " ").append(std::to_string(value < 0 ? -value : value));
}

std::string PatternDigits(std::string_view text, std::size_t minDigits) {
    std::string_view page = TrimBlanks(text);
    if (!IsNumber(page)) {
        return std::string(page);
    }
    // Rounded as every number read from text, but on its own digits: the
    // result is text for the panel, not a 16-bit field, so 40000 stays 40000.
    const bool negative = page.front() == '-';
    if (page.front() == '-' || page.front() == '+') {
        page.remove_prefix(1);
    }
    // Without a point find gives npos; the limit turns it into the length, and the fraction is
    // empty.
    const std::size_t point = std::min(page.find('.'), page.size());
    std::string digits(page.substr(0, point));
    const std::string_view fraction = page.substr(std::min(point + 1, page.size()));
    // A whole part of zeros alone becomes empty, which counts as even below.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    const bool odd = !digits.empty() && (digits.back() - '0') % 2 == 1;
    const bool beyondHalf = fraction.find_first_not_of('0', 1) != std::string_view::npos;
    if (!fraction.empty() && (fraction[0] > '5' || (fraction[0] == '5' && (beyondHalf || odd)))) {
        // Carries the rounding through trailing nines: 199.5 turns 199 into 100 and then 200. With
        // nothing left to raise, a 1 goes in front: 99.5 gives 100, and 0.7 gives 1.
        std::size_t i = digits.size();
        for (; i > 0 && digits[i - 1] == '9'; --i) {
            digits[i - 1] = '0';
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    if (digits.size() < minDigits) {
        digits.insert(0, minDigits - digits.size(), '0');
    }
    // No minus before a zero: -0.4 with three digits gives "000". Otherwise the sign comes on top
    // of the minimum: -5 gives "-005".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return negative && !zero ? "-" + digits : digits;
}

}  // namespace pavrix
