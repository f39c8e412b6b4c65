/*
 * Turns a schedule into the text of its file and back, and keeps the entry list and the list of
 * different message files within their limits. The file has seven head lines, then a path, a delay
 * and a feature name for each entry. SplitSchFile checks the layout and cuts out the fields, and
 * ParseSchFileText makes a Schedule of them. CheckSchFileHeader reads only the head, for callers
 * that need just the dimension. Paths and feature names are held at fixed width, so equal paths
 * compare equal byte by byte.
 */
#include "schedules/schedule_file.h"

#include <algorithm>
#include <limits>

#include "core/numeric_value.h"
#include "pages/message_file.h"
#include "platform/blanks.h"

namespace pavrix {

namespace {

// Lines 1 to 7 before the entries, then three lines per entry.
constexpr std::size_t kHeadLineCount = 7;
constexpr std::size_t kEntryLineCount = 3;

// The header check needs lines 1 to 6, and reads no more of a file than a
// schedule file can hold.
constexpr std::size_t kCheckedHeadLines = 6;

// A line break inside a field would shift every line after it and leave a
// file that no reader takes; it is written as a blank.
std::string OneLine(std::string_view text) {
    // Each break character becomes one blank, so the length stays the same and a fixed-width field
    // keeps its width.
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

bool TimeRefused(std::string_view text, int highest) {
    const std::string_view trimmed = TrimBlanks(text);
    // Two asterisks are accepted in place of a number. Otherwise 0 and the highest value are both
    // allowed: with 23 as the highest, 23 passes and 24 is refused.
    if (trimmed == "**") {
        return false;
    }
    const int value = NumericValue(trimmed);
    return value < 0 || value > highest;
}

}  // namespace

// Longer text is cut and shorter text filled with blanks, so the result has exactly width bytes.
// At width 5, "Ab" gets three blanks. Applying it twice changes nothing.
std::string FixedWidth(std::string_view text, std::size_t width) {
    std::string fixed(text.substr(0, width));
    fixed.resize(width, ' ');
    return fixed;
}

ScheduleEntry MakeScheduleEntry(std::string_view msgFile, std::int16_t delaySeconds,
                                std::string_view featureName) {
    return {FixedWidth(msgFile, kMsgFileWidth), delaySeconds,
            FixedWidth(featureName, kFeatureNameWidth)};
}

// The result says whether the path is in the list afterwards. A known path succeeds even when the
// list is full. The comparison is by bytes, so two spellings that differ only in case count as two
// files.
bool AddDistinctMsgFile(MsgFileList& list, std::string_view path) {
    const std::string text = FixedWidth(path, kMsgFileWidth);
    if (std::find(list.begin(), list.end(), text) != list.end()) {
        return true;
    }
    if (list.size() >= kMaxMsgFiles) {
        return false;
    }
    list.push_back(text);
    return true;
}

void ClearMsgFileList(MsgFileList& list) { list.clear(); }

// Gives up at the first file that does not fit, so a caller gets the full list or none.
std::optional<MsgFileList> MsgFileListOf(const std::vector<ScheduleEntry>& entries) {
    MsgFileList list;
    for (const ScheduleEntry& entry : entries) {
        if (!AddDistinctMsgFile(list, entry.MsgFile)) {
            return std::nullopt;
        }
    }
    return list;
}

// The hour is tested before the minute and only the first refusal is returned; no value means that
// both are accepted.
std::optional<const char*> ScheduleTimeRefusal(const Schedule& schedule) {
    if (TimeRefused(schedule.HourText, 23)) {
        return "Hour Format Wrong!";
    }
    if (TimeRefused(schedule.MinuteText, 59)) {
        return "Minute Format Wrong!";
    }
    return std::nullopt;
}

std::string SchFileText(const Schedule& schedule) {
    std::string text;
    const auto addLine = [&text](std::string_view line) {
        text += OneLine(line);
        text += "\r\n";
    };
    addLine(kSchFileHeader);
    addLine("Week =" + SignPositionText(schedule.WeekIndex));
    // Breaks become blanks before the trimming, so one at either end disappears. In the other
    // order it could remain as a blank.
    addLine("Hour =" + std::string(TrimBlanks(OneLine(schedule.HourText))));
    addLine("Min =" + std::string(TrimBlanks(OneLine(schedule.MinuteText))));
    addLine("Row =" + SignPositionText(schedule.Rows));
    addLine("Col =" + SignPositionText(schedule.Columns));
    // The reader takes exactly this many groups of three lines, so the count must come from the
    // entries themselves.
    addLine("No of Sequence =" + SignPositionText(static_cast<long long>(schedule.Entries.size())));
    for (const ScheduleEntry& entry : schedule.Entries) {
        // Padded again because entries are plain data and may have been filled without
        // MakeScheduleEntry.
        addLine(FixedWidth(entry.MsgFile, kMsgFileWidth));
        addLine(std::to_string(entry.DelaySeconds));
        addLine(FixedWidth(entry.FeatureName, kFeatureNameWidth));
    }
    return text;
}

// No ranges are tested here; a caller that wants the time checked must call ScheduleTimeRefusal
// first.
FileError WriteSchFile(const Schedule& schedule, const QString& path) {
    return SaveWholeFile(path, SchFileText(schedule));
}

bool ReadSchFile(const QString& path, Schedule& schedule, MsgFileList& msgFiles, FileError* error) {
    // One byte more than the cap tells a file at the cap from a larger one.
    const std::optional<std::string> bytes = ReadContentFileHead(
        path, std::numeric_limits<std::size_t>::max(), kMaxSchFileBytes + 1, error);
    return bytes && ParseSchFileText(*bytes, schedule, msgFiles);
}

std::optional<SchFileLines> SplitSchFile(std::string_view bytes) {
    if (std::int64_t(bytes.size()) < kMinContentFileBytes || bytes.size() > kMaxSchFileBytes) {
        return std::nullopt;
    }
    const std::vector<std::string_view> lines = SplitLines(bytes);
    if (lines.size() < kHeadLineCount || TrimBlanks(lines[0]) != kSchFileHeader) {
        return std::nullopt;
    }
    SchFileLines file;
    file.weekIndex = HeaderNumber(lines[1]);
    file.hour = HeaderValue(lines[2]);
    file.minute = HeaderValue(lines[3]);
    file.rows = HeaderNumber(lines[4]);
    file.columns = HeaderNumber(lines[5]);
    const int count = HeaderNumber(lines[6]);
    // At least one entry is required, so a file that states zero entries is refused.
    if (file.weekIndex < 0 || file.weekIndex > 7 || count < 1 || count > kMaxFileEntries) {
        return std::nullopt;
    }
    // Two entries need 7 + 2 * 3 = 13 lines. Further lines are allowed and ignored. The loop below
    // indexes lines without a test of its own and depends on this one.
    if (lines.size() < kHeadLineCount + std::size_t(count) * kEntryLineCount) {
        return std::nullopt;  // the file ends before the last entry's lines
    }
    for (std::size_t first = kHeadLineCount; file.entries.size() < std::size_t(count);
         first += kEntryLineCount) {
        file.entries.push_back({lines[first], lines[first + 1], lines[first + 2]});
    }
    return file;
}

bool ParseSchFileText(std::string_view bytes, Schedule& schedule, MsgFileList& msgFiles) {
    const std::optional<SchFileLines> file = SplitSchFile(bytes);
    // SplitSchFile lets a zero dimension through; it is refused here.
    if (!file || file->rows == 0 || file->columns == 0) {
        return false;
    }
    // Everything is collected in local objects and moved out at the end, so a failed read leaves
    // the caller's schedule and file list unchanged.
    Schedule read;
    read.WeekIndex = file->weekIndex;
    read.HourText = file->hour;
    read.MinuteText = file->minute;
    read.Rows = file->rows;
    read.Columns = file->columns;
    MsgFileList readFiles;
    for (const SchFileLines::Entry& lines : file->entries) {
        const ScheduleEntry entry =
            MakeScheduleEntry(lines.path, NumericValue(lines.delay), lines.feature);
        // A 27th different file would not fit the editor's list nor the panel's block.
        if (!AddDistinctMsgFile(readFiles, entry.MsgFile)) {
            return false;
        }
        read.Entries.push_back(entry);
    }
    schedule = std::move(read);
    msgFiles = std::move(readFiles);
    return true;
}

// Sets rows and columns only on success. A true result vouches for the first line and the number
// of lines, not for the dimension, the count or the entries.
bool CheckSchFileHeader(const QString& path, std::int16_t& rows, std::int16_t& columns,
                        FileError* error) {
    const std::optional<std::string> head =
        ReadContentFileHead(path, kCheckedHeadLines, kMaxSchFileBytes, error);
    if (!head) {
        return false;
    }
    // A head cut at the byte limit may have cut the Col line short.
    if (head->size() >= kMaxSchFileBytes &&
        std::size_t(std::count(head->begin(), head->end(), '\n')) < kCheckedHeadLines) {
        return false;
    }
    const std::vector<std::string_view> lines = SplitLines(*head);
    if (lines.size() < kCheckedHeadLines || TrimBlanks(lines[0]) != kSchFileHeader) {
        return false;
    }
    rows = HeaderNumber(lines[4]);
    columns = HeaderNumber(lines[5]);
    return true;
}

// The position counts from 1 and the entry goes in front of it. With three entries, 4 appends and
// 5 is ignored. An empty list takes the entry at any position, and a full one is left unchanged
// without notice.
void InsertEntry(std::vector<ScheduleEntry>& entries, int position, ScheduleEntry entry) {
    const int count = int(entries.size());
    if (count >= kMaxFileEntries) {
        return;
    }
    if (count == 0) {
        position = 1;
    }
    if (position < 1 || position > count + 1) {
        return;
    }
    // Brings the texts to their fixed widths, whatever the caller passed.
    entry = MakeScheduleEntry(entry.MsgFile, entry.DelaySeconds, entry.FeatureName);
    entries.insert(entries.begin() + (position - 1), std::move(entry));
}

// The position counts from 1, as in InsertEntry, and one outside the list is ignored. The message
// file list is not touched, so the caller must rebuild it.
void DeleteEntry(std::vector<ScheduleEntry>& entries, int position) {
    if (position < 1 || position > int(entries.size())) {
        return;
    }
    entries.erase(entries.begin() + (position - 1));
}

}  // namespace pavrix
