// The page of a panel that a command or a download names: 1 to 120.
#pragma once

#include <string>
#include <string_view>

namespace pavrix {

inline constexpr int kFirstPage = 1;
inline constexpr int kLastPage = 120;

// A page text read: the page when the text is a whole number from 1 to 120
// (blanks around it and leading zeros allowed: " 007 "), otherwise the reason
// it names none, in English, for the operator.
struct PageNumberCheck {
    int page = 0;
    const char* error = nullptr;

    bool valid() const { return error == nullptr; }
};

// A panel has no page 0, 121, -5 or "abc", and 7.5 names no page either:
// such a text would go out as a page the panel does not have.
PageNumberCheck CheckPageNumber(std::string_view text);

// The page an operator named for a command: its text as typed, trimmed, in
// Windows-1252; empty when the field was left empty, which goes on as an
// empty page field; otherwise a page that CheckPageNumber takes.
struct PageNumber {
    std::string text;

    bool operator==(const PageNumber&) const = default;
};

inline constexpr const char* kEmptyPageText = "Invalid Page Value!";
inline constexpr const char* kPageRangeText = "Page Not Valid! Give a whole number from 1 to 120.";

}  // namespace pavrix
