// The schedule download: every message file of the schedule into its own page
// of the schedule letter's block, then the schedule frame.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/async_link.h"
#include "link/transfer_task.h"
#include "pages/page_transmission.h"

namespace pavrix {

// What the operator is told by a download besides its status texts: a message
// box in the dialog, a line of pavrix-send. The text is translated.
using SendNotice = std::function<void(const QString&)>;

inline constexpr int kPagesPerSchedule = 12;
inline constexpr int kScheduleItemsInFrame = 12;

// A schedule letter A to J (either case) and the first page of its block.
struct ScheduleBlock {
    char letter = 'A';  // upper case
    int firstPage = 1;  // A 1, B 13, ... J 109
};

// The block of a schedule number text: exactly one letter A to J.
std::optional<ScheduleBlock> ScheduleBlockOf(std::string_view scheduleNumber);

// The letter of a display feature name (trimmed), whichever language is on:
// that of the language file's feature of that name (LangFeatureLetter), else
// that of the English name in any case, else "A" (Appear).
char FeatureLetter(std::string_view featureName);

// The hour or minute text as the frame carries it: "**" (blanks around it
// removed) stays, any other text is its number with at least two digits
// ("8" -> "08", "" -> "00", "5x" -> "05").
std::string ScheduleTimeDigits(std::string_view text);

// "<page, 3 digits><delay, at least 2 digits><feature letter>": "01305A".
std::string ScheduleItem(int page, int delaySeconds, char featureLetter);

// What a download reads from a schedule file.
struct SchedulePlan {
    char week = '*';     // "*" every day, "0" Sunday ... "6" Saturday
    std::string hour;    // as the frame carries it
    std::string minute;  // as the frame carries it
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    // The different message files, trimmed and compared without regard to case,
    // in order of first use; file j goes to page firstPage + j.
    std::vector<std::string> msgFiles;
    struct Item {
        int file = 0;  // index into msgFiles
        std::int16_t delaySeconds = 0;
        char feature = 'A';
    };
    std::vector<Item> items;  // one per entry, at most 32
};

// Nothing for a file that SplitSchFile refuses, with rows or columns below 1,
// or with more than 26 different message files.
std::optional<SchedulePlan> ReadSchedulePlan(std::string_view bytes);

// The frame: address, "<T" letter ">", week, hour, minute, the items of the
// first 12 entries joined by ",", CR LF.
std::string ScheduleFrame(int displayId, const ScheduleBlock& block, const SchedulePlan& plan);

enum class ScheduleSendResult {
    Sent,     // every page and the schedule frame acknowledged
    Refused,  // a check failed before anything was sent
    Failed,   // a page or the schedule frame was not acknowledged
};

// The whole download over an open link: the letter, the schedule file, every
// message file (existence, header, dimension) checked before the first frame;
// then the pages, three pauses, the schedule frame (five attempts), four pauses.
// A message of its own (a wrong letter, a message file that does not fit, a
// page that failed) goes to `notice` before the result; `failedStep` names
// the page line or frame that was not acknowledged, and `refusal` why a
// schedule file that no message names was refused.
Task<ScheduleSendResult> SendSchFile(AsyncLink& link, SendStatus status, SendNotice notice,
                                     QString path, int displayId, std::string scheduleNumber,
                                     QString* failedStep = nullptr, QString* refusal = nullptr);

}  // namespace pavrix
