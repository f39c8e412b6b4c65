/*
 * Decodes one received frame into a DecodedFrame and words it as a line of text. DecodeFrame takes
 * the address off the front and the line end off the back, then offers the remaining body to a
 * table of decoders, and the first that accepts it sets the kind. The decoders share small helpers
 * that consume tags from a view and turn digits into numbers, with an empty optional or false for
 * a misfit. The describing functions work from decoded values, and SummariseFrame picks among them
 * by kind.
 */
#include "pages/panel_frame.h"

#include <array>
#include <cstdio>

#include "link/link_frames.h"

namespace pavrix {

namespace {

// Index 0 is Sunday, for the weekday digit of a clock frame and the week character of a schedule
// alike.
constexpr std::array<const char*, 7> kWeekdayNames = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
// A digit's position is its value, and the missing lower-case letters are what makes HexDigit
// refuse them.
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// Pages, lines and rows are short numbers; longer digit runs are not numbers here.
constexpr std::size_t kMaxNumberDigits = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for an empty text as well, so callers that need a digit check the length themselves.
bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// The digit limit keeps the sum at 999999 or below, so it cannot overflow an int. Leading zeros
// are accepted: "007" gives 7.
std::optional<int> Number(std::string_view text) {
    if (text.empty() || text.size() > kMaxNumberDigits || !AllDigits(text)) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// A lone "-" leaves an empty magnitude, which Number refuses, and so is a second minus sign.
std::optional<int> SignedNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        const auto magnitude = Number(text.substr(1));
        return magnitude ? std::optional<int>(-*magnitude) : std::nullopt;
    }
    return Number(text);
}

// Takes a tag "<opener...>" off the front of rest and returns what stands between
// the opener and the ">".
std::optional<std::string_view> TakeTag(std::string_view& rest, std::string_view opener) {
    if (!rest.starts_with(opener)) {
        return std::nullopt;
    }
    // The search starts after the opener, so "<D>" yields an empty value, not a failure. On
    // failure rest is left as it was; on success it starts just after the ">".
    const auto end = rest.find('>', opener.size());
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const auto value = rest.substr(opener.size(), end - opener.size());
    rest.remove_prefix(end + 1);
    return value;
}

std::optional<int> HexDigit(char c) {
    const auto at = kHexDigits.find(c);
    return at == std::string_view::npos ? std::nullopt : std::optional<int>(static_cast<int>(at));
}

// "<IDhh>" with two upper-case hex digits; the rest of the frame is its body.
std::optional<int> TakeAddress(std::string_view& rest) {
    if (rest.size() < 6 || !rest.starts_with("<ID") || rest[5] != '>') {
        return std::nullopt;
    }
    const auto high = HexDigit(rest[3]);
    const auto low = HexDigit(rest[4]);
    if (!high || !low) {
        return std::nullopt;
    }
    rest.remove_prefix(6);
    // The high digit counts sixteens: "<ID1F>" gives 1 * 16 + 15 = 31.
    return *high * 16 + *low;
}

// The text is kept exactly as received beside the number, because "007" and "7" share the number 7
// and a page such as "X" has none. A page that is no number does not make the frame malformed.
void SetPage(DecodedFrame& frame, std::string_view text) {
    frame.pageText = std::string(text);
    frame.page = Number(text);
}

bool DecodePoll(std::string_view body, DecodedFrame&) { return body == "<?>"; }

bool DecodeDeleteAll(std::string_view body, DecodedFrame&) { return body == "<D*>"; }

bool DecodeDeletePage(std::string_view body, DecodedFrame& frame) {
    // The body must be used up by the tag; anything after the ">" rejects this form.
    const auto page = TakeTag(body, "<D");
    if (!page || !body.empty()) {
        return false;
    }
    SetPage(frame, *page);
    return true;
}

bool DecodeRunPage(std::string_view body, DecodedFrame& frame) {
    const auto page = TakeTag(body, "<RP");
    if (!page || !body.empty()) {
        return false;
    }
    SetPage(frame, *page);
    return true;
}

// "<T" and 13 digits: yy mm dd w hh mm ss.
bool DecodeClock(std::string_view body, DecodedFrame& frame) {
    const auto digits = TakeTag(body, "<T");
    if (!digits || !body.empty() || digits->size() != 13 || !AllDigits(*digits)) {
        return false;
    }
    const auto field = [&](std::size_t at, std::size_t size) {
        // The dereference relies on the check above: each piece is one or two digits, which Number
        // always accepts.
        return *Number(digits->substr(at, size));
    };
    // "2612185140530" splits into 26 12 18 5 14 05 30, which is 2026-12-18, weekday 5, 14:05:30.
    // The values are not checked against the calendar, so weekday digits 7 to 9 arrive here too.
    frame.clock = {2000 + field(0, 2), field(2, 2), field(4, 2), field(6, 1),
                   field(7, 2),        field(9, 2), field(11, 2)};
    return true;
}

bool IsTimeField(std::string_view text) { return text == "**" || AllDigits(text); }

// Page as three digits, the delay in seconds, the feature letter last.
std::optional<ScheduleStep> DecodeScheduleStep(std::string_view item) {
    // Three page digits, at least one delay digit and the feature letter make five characters the
    // minimum. In "00110A" the page is 1, the delay takes the 6 - 4 = 2 characters "10", and the
    // feature is A.
    if (item.size() < 5) {
        return std::nullopt;
    }
    const auto page = Number(item.substr(0, 3));
    const auto delay = Number(item.substr(3, item.size() - 4));
    if (!page || !delay) {
        return std::nullopt;
    }
    return ScheduleStep{*page, *delay, item.back()};
}

// "<T" letter ">", week, hour, minute, then the steps separated by commas.
bool DecodeSchedule(std::string_view body, DecodedFrame& frame) {
    const auto letter = TakeTag(body, "<T");
    // The single letter separates this form from a clock frame, which opens with the same "<T".
    // The five characters required after the tag are week, hour and minute, so the fixed positions
    // read below exist.
    if (!letter || letter->size() != 1 || (*letter)[0] < 'A' || (*letter)[0] > 'J' ||
        body.size() < 5) {
        return false;
    }
    PanelSchedule schedule{
        body[0], std::string(body.substr(1, 2)), std::string(body.substr(3, 2)), {}};
    // WeekText turns the week into an array index, so nothing but "*" and 0 to 6 may pass. Hour
    // and minute stay text, since "**" has no number.
    if ((schedule.week != '*' && (schedule.week < '0' || schedule.week > '6')) ||
        !IsTimeField(schedule.hour) || !IsTimeField(schedule.minute)) {
        return false;
    }
    const auto items = body.substr(5);
    // For "00110A,00205B" the first pass reads up to the comma at 6 and goes on at 7; the second
    // finds no comma, takes the rest and ends the loop. Without any items the schedule is accepted
    // with no steps.
    for (std::size_t start = 0; start < items.size();) {
        const auto comma = items.find(',', start);
        const auto step = DecodeScheduleStep(items.substr(start, comma - start));
        // A last comma needs its own test: start would land on the end of items and the loop would
        // stop without seeing the empty step.
        if (!step || comma == items.size() - 1) {
            return false;  // a bad step, or an empty one after a last comma
        }
        schedule.steps.push_back(*step);
        start = comma == std::string_view::npos ? items.size() : comma + 1;
    }
    frame.scheduleLetter = (*letter)[0];
    frame.schedule = std::move(schedule);
    return true;
}

// "<L" two digits ">", "<P" page ">", the content and the blank that ends every line.
bool DecodePageLine(std::string_view body, DecodedFrame& frame) {
    const auto line = TakeTag(body, "<L");
    if (!line || line->size() != 2 || !AllDigits(*line)) {
        return false;
    }
    const auto page = TakeTag(body, "<P");
    if (!page) {
        return false;
    }
    // Just one blank goes, the one the sender adds, so blanks that belong to the content survive.
    if (body.ends_with(' ')) {
        body.remove_suffix(1);
    }
    frame.line = *Number(*line);
    SetPage(frame, *page);
    frame.content = std::string(body);
    return true;
}

// A row is written without leading zeros, which tells a page line that lost its
// page tag ("<L01>...") from a scrolling frame.
bool IsRowNumber(std::string_view text) {
    // "0", "10" and "-3" pass, while "01" and "-05" do not. An empty text passes here and is
    // refused by SignedNumber.
    const auto digits = text.starts_with('-') ? text.substr(1) : text;
    return digits == "0" || !digits.starts_with('0');
}

// "<L" row ">" and the content; the row may carry a minus sign.
bool DecodeScroll(std::string_view body, DecodedFrame& frame) {
    const auto row = TakeTag(body, "<L");
    const auto number = row && IsRowNumber(*row) ? SignedNumber(*row) : std::nullopt;
    if (!number) {
        return false;
    }
    frame.line = *number;
    frame.content = std::string(body);
    return true;
}

using BodyDecoder = bool (*)(std::string_view body, DecodedFrame& frame);

// Tried in this order: the first form that fits the body decides the kind.
constexpr struct {
    // The order matters where forms overlap. "<D*>" would also fit the delete-page form with the
    // page text "*", and "<L12><P1>HI" would also fit the scroll form as row 12 with "<P1>HI" as
    // content.
    FrameKind kind;
    BodyDecoder decode;
} kBodyForms[] = {
    {FrameKind::Poll, DecodePoll},
    {FrameKind::DeleteAll, DecodeDeleteAll},
    {FrameKind::DeletePage, DecodeDeletePage},
    {FrameKind::RunPage, DecodeRunPage},
    {FrameKind::SetClock, DecodeClock},
    {FrameKind::Schedule, DecodeSchedule},
    {FrameKind::PageLine, DecodePageLine},
    {FrameKind::Scroll, DecodeScroll},
};

std::string Quoted(std::string_view bytes) { return '"' + EscapeFrame(bytes) + '"'; }

std::string PageLabel(const DecodedFrame& frame) {
    // A page without a number is shown as its quoted text, so the summary still tells what was
    // received.
    return frame.page ? std::to_string(*frame.page) : Quoted(frame.pageText);
}

std::string PageLineText(const std::string& pageLabel, int line, std::string_view content) {
    return "page " + pageLabel + " line " + std::to_string(line) + ": " + Quoted(content);
}

// Needs "*" or a digit from 0 to 6; any other character would index outside the names.
// DecodeSchedule lets no other through, and other callers of DescribeSchedule must keep to this as
// well.
std::string WeekText(char week) {
    return week == '*' ? "daily" : kWeekdayNames[static_cast<std::size_t>(week - '0')];
}

}  // namespace

DecodedFrame DecodeFrame(std::string_view frame) {
    DecodedFrame decoded;
    // The address is read before the line end is checked, so an Unknown frame still carries its
    // display ID if it had one. A missing address does not stop the decoding.
    decoded.displayId = TakeAddress(frame);
    if (!frame.ends_with(kFrameEnd)) {
        return decoded;
    }
    frame.remove_suffix(kFrameEnd.size());
    for (const auto& form : kBodyForms) {
        // Each decoder gets a fresh copy and its own view of the body, so nothing a failed attempt
        // wrote or consumed reaches the next one.
        DecodedFrame candidate = decoded;
        if (form.decode(frame, candidate)) {
            candidate.kind = form.kind;
            return candidate;
        }
    }
    return decoded;
}

std::string DescribeClock(const PanelClock& clock) {
    // The weekday digit may be up to 9, so it is checked before it is used as an index.
    const char* weekday = clock.weekday >= 0 && clock.weekday <= 6
                              ? kWeekdayNames[static_cast<std::size_t>(clock.weekday)]
                              : "?";
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d (%s) %02d:%02d:%02d", clock.year, clock.month,
                  clock.day, weekday, clock.hour, clock.minute, clock.second);
    return text;
}

std::string DescribePageLine(int page, int line, std::string_view content) {
    return PageLineText(std::to_string(page), line, content);
}

std::string DescribeSchedule(char letter, const PanelSchedule& schedule) {
    // Gives, for example, "schedule A daily 14:30: page 1 10s A, page 2 5s B".
    std::string text = std::string("schedule ") + letter + ' ' + WeekText(schedule.week) + ' ' +
                       schedule.hour + ':' + schedule.minute + ':';
    for (std::size_t i = 0; i < schedule.steps.size(); ++i) {
        const auto& step = schedule.steps[i];
        text += (i == 0 ? " page " : ", page ") + std::to_string(step.page) + ' ' +
                std::to_string(step.delay) + "s " + step.feature;
    }
    return text;
}

std::string DescribeScrollRow(int row, std::string_view content) {
    return "scroll row " + std::to_string(row) + ": " + Quoted(content);
}

std::string SummariseFrame(const DecodedFrame& frame) {
    switch (frame.kind) {
        case FrameKind::Poll:
            return "poll";
        case FrameKind::DeleteAll:
            return "delete all";
        case FrameKind::DeletePage:
            return "delete page " + PageLabel(frame);
        case FrameKind::RunPage:
            return "run page " + PageLabel(frame);
        case FrameKind::SetClock:
            return "set clock " + DescribeClock(frame.clock);
        case FrameKind::PageLine:
            return PageLineText(PageLabel(frame), frame.line, frame.content);
        case FrameKind::Schedule:
            return DescribeSchedule(frame.scheduleLetter, frame.schedule);
        case FrameKind::Scroll:
            return DescribeScrollRow(frame.line, frame.content);
        // Unknown leaves the switch, so the return below also covers a value outside the
        // enumeration.
        case FrameKind::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace pavrix
