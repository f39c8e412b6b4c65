/*
 * Checks a page text in two steps, so that an empty field and a text outside the allowed pages are
 * refused with different messages.
 */
#include "core/page_number.h"

#include <optional>

#include "core/numeric_value.h"
#include "platform/blanks.h"

namespace pavrix {

PageNumberCheck CheckPageNumber(std::string_view text) {
    if (TrimBlanks(text).empty()) {
        return {0, kEmptyPageText};
    }
    const std::optional<long long> page = WholeNumberValue(text);
    if (!page || *page < kFirstPage || *page > kLastPage) {
        return {0, kPageRangeText};
    }
    return {int(*page), nullptr};
}

}  // namespace pavrix
