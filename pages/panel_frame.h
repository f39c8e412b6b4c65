// What a panel makes of one received frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pavrix {

enum class FrameKind {
    Poll,
    DeleteAll,
    DeletePage,
    RunPage,
    SetClock,
    PageLine,
    Schedule,
    Scroll,
    Unknown,
};

// The date and time of a clock frame, as its 13 digits give them.
struct PanelClock {
    int year = 0;  // 2000 + the two digits of the year of the century
    int month = 0;
    int day = 0;
    int weekday = 0;  // 0 Sunday to 6 Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One step of a schedule: show page for delay seconds with a display feature.
struct ScheduleStep {
    int page = 0;
    int delay = 0;
    char feature = 'A';
};

// When a schedule runs and what it shows. Week "*" is every day, hour and minute
// "**" every hour and minute.
struct PanelSchedule {
    char week = '*';
    std::string hour;
    std::string minute;
    std::vector<ScheduleStep> steps;
};

struct DecodedFrame {
    FrameKind kind = FrameKind::Unknown;
    std::optional<int> displayId;  // absent when the frame carries no address prefix
    // Delete page, run page, page line: the page text, and its number when it is one.
    std::string pageText;
    std::optional<int> page;
    int line = 0;         // page line number, or the scrolling row
    std::string content;  // page line or scrolling content, tags included
    PanelClock clock;
    char scheduleLetter = 0;
    PanelSchedule schedule;
};

// Decodes one frame, CR LF included. Anything that is not a well-formed frame,
// including one without its CR LF, comes back as FrameKind::Unknown.
DecodedFrame DecodeFrame(std::string_view frame);

// One line for people: "poll", "delete page 7", "page 1 line 2: \"<SA>HI\"" ...
std::string SummariseFrame(const DecodedFrame& frame);

// The pieces of a summary that the state dump shares.
std::string DescribeClock(const PanelClock& clock);
std::string DescribePageLine(int page, int line, std::string_view content);
std::string DescribeSchedule(char letter, const PanelSchedule& schedule);
std::string DescribeScrollRow(int row, std::string_view content);

}  // namespace pavrix
