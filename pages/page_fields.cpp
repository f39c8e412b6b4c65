/*
 * Finds the stretches of a line's text that an edit must treat as one piece and widens an edit to
 * cover them. FieldSpans first collects the dates and times, then walks the text once so that a
 * "~" can take in the field that follows it. WholeFieldSpan runs that search afresh on the text it
 * is given, so no state is kept between calls.
 */
#include "pages/page_fields.h"

#include <algorithm>

namespace pavrix {

namespace {

// The search resumes after the whole hit, so two spans of one field never overlap.
void AddFixedFields(std::string_view text, std::string_view field, std::vector<CellSpan>& spans) {
    for (std::size_t p = text.find(field); p != std::string_view::npos;
         p = text.find(field, p + field.size())) {
        spans.push_back({p, field.size()});
    }
}

// The field that starts at `position`, if any.
const CellSpan* FieldAt(const std::vector<CellSpan>& spans, std::size_t position) {
    const auto found = std::find_if(spans.begin(), spans.end(),
                                    [position](const CellSpan& s) { return s.first == position; });
    return found == spans.end() ? nullptr : &*found;
}

bool Within(const std::vector<CellSpan>& spans, std::size_t position) {
    return std::any_of(spans.begin(), spans.end(), [position](const CellSpan& s) {
        return position >= s.first && position < s.end();
    });
}

}  // namespace

std::vector<CellSpan> FieldSpans(std::string_view text) {
    // A time cannot overlap a date: they share no character.
    std::vector<CellSpan> fixed;
    AddFixedFields(text, kDateField, fixed);
    AddFixedFields(text, kTimeField, fixed);
    std::sort(fixed.begin(), fixed.end(),
              [](const CellSpan& a, const CellSpan& b) { return a.first < b.first; });

    std::vector<CellSpan> spans;
    std::size_t p = 0;
    while (p < text.size()) {
        if (const CellSpan* field = FieldAt(fixed, p)) {
            spans.push_back(*field);
            p = field->end();
        } else if (text[p] == kGraphicMark && !Within(fixed, p)) {
            // The graphic's letter is the next character, or the whole
            // field that begins there.
            std::size_t end = p + 1;
            // In "~HH:MM" the time starts at 1 and ends at 6, so the graphic is {0, 6}; "~A" gives
            // {0, 2}, and a "~" that ends the text stands alone with a count of 1.
            if (end < text.size()) {
                const CellSpan* next = FieldAt(fixed, end);
                end = next ? next->end() : end + 1;
            }
            spans.push_back({p, end - p});
            p = end;
        } else {
            ++p;
        }
    }
    return spans;
}

CellSpan WholeFieldSpan(std::string_view text, CellSpan span) {
    for (const CellSpan& field : FieldSpans(text)) {
        if (span.count == 0) {
            // An insertion point at either edge of a field stays where it is, since text put there
            // does not split the field.
            if (span.first > field.first && span.first < field.end()) {
                return {field.end(), 0};
            }
        } else if (field.first < span.end() && span.first < field.end()) {
            // The end is taken before `first` moves, because end() is computed from `first`. In
            // "AHH:MM" the span {3, 2} meets the field {1, 5} and becomes {1, 5}.
            const std::size_t end = std::max(span.end(), field.end());
            span.first = std::min(span.first, field.first);
            span.count = end - span.first;
        }
    }
    return span;
}

}  // namespace pavrix
