// The schedule and its file (.sch): when a page sequence runs, for which panel
// dimension, and its entries (message file, delay, display feature).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_errors.h"

namespace pavrix {

inline constexpr std::string_view kSchFileHeader = "*** Pavrix Schedule File ***";

inline constexpr std::size_t kMsgFileWidth = 100;     // characters of an entry's path
inline constexpr std::size_t kFeatureNameWidth = 20;  // characters of an entry's feature
inline constexpr int kMaxEditorEntries = 12;          // the editor makes at most these
inline constexpr int kMaxFileEntries = 32;            // a file holds at most these
inline constexpr std::size_t kMaxMsgFiles = 26;       // different message files of a schedule

// A schedule file is a few kilobytes; one larger than this is none.
inline constexpr std::size_t kMaxSchFileBytes = 64 * 1024;

struct ScheduleEntry {
    std::string MsgFile;  // exactly kMsgFileWidth characters, Windows-1252
    std::int16_t DelaySeconds = 1;
    std::string FeatureName;  // exactly kFeatureNameWidth characters, Windows-1252

    bool operator==(const ScheduleEntry&) const = default;
};

struct Schedule {
    std::int16_t WeekIndex = 0;  // 0 every day, 1 Sunday ... 7 Saturday
    std::string HourText;        // "**" or 0 to 23, as typed
    std::string MinuteText;      // "**" or 0 to 59, as typed
    std::int16_t Rows = 0;
    std::int16_t Columns = 0;
    std::vector<ScheduleEntry> Entries;  // entry 1 is Entries[0]

    bool operator==(const Schedule&) const = default;
};

// The different message-file paths of a schedule's entries, in order of first
// use; two paths are the same when their 100 characters are equal.
using MsgFileList = std::vector<std::string>;

// The text cut or padded with blanks to exactly `width` characters.
std::string FixedWidth(std::string_view text, std::size_t width);

// An entry with its path and feature cut or padded to their widths.
ScheduleEntry MakeScheduleEntry(std::string_view msgFile, std::int16_t delaySeconds,
                                std::string_view featureName);

// True when the path (as its 100-character text) is listed or was appended;
// false, leaving the list unchanged, when it is new and 26 are listed.
bool AddDistinctMsgFile(MsgFileList& list, std::string_view path);
void ClearMsgFileList(MsgFileList& list);

// The list of every entry's path, in entry order; nothing when more than 26 differ.
std::optional<MsgFileList> MsgFileListOf(const std::vector<ScheduleEntry>& entries);

// The English message of the hour or minute check that refuses the schedule
// ("Hour Format Wrong!", "Minute Format Wrong!"), or nothing when both pass.
std::optional<const char*> ScheduleTimeRefusal(const Schedule& schedule);

// The bytes of the file: 7 lines and 3 per entry, CR LF after each.
std::string SchFileText(const Schedule& schedule);

// Replaces the file atomically with SchFileText; FileError::None when written.
// The time check is the caller's (SeqTableText).
FileError WriteSchFile(const Schedule& schedule, const QString& path);

// A schedule file's bytes read as its layout: the numbers after the first "="
// of the Week, Row and Col lines, the texts after it of the Hour and Min lines
// (unchanged), and the three lines of each entry. The editor and the download
// each read the times and entries their own way.
struct SchFileLines {
    std::int16_t weekIndex = 0;
    std::string_view hour;
    std::string_view minute;
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    struct Entry {
        std::string_view path;
        std::string_view delay;
        std::string_view feature;
    };
    std::vector<Entry> entries;  // into the bytes
};

// Nothing for fewer than 30 or more than 64 KiB, a wrong header, a weekday
// index outside 0 to 7, an entry count outside 1 to 32, or a file that ends
// before the last entry's lines. Rows and columns are the readers' to check.
std::optional<SchFileLines> SplitSchFile(std::string_view bytes);

// Reads the whole file. On success `schedule` and `msgFiles` are replaced; on
// failure both are left as they were. False for a short or large file, a wrong
// header, a file that ends early, a weekday index outside 0 to 7, rows or
// columns of 0, an entry count outside 1 to 32, or more than 26 different
// message files. `error` is FileError::None unless the file system failed.
bool ReadSchFile(const QString& path, Schedule& schedule, MsgFileList& msgFiles,
                 FileError* error = nullptr);
bool ParseSchFileText(std::string_view bytes, Schedule& schedule, MsgFileList& msgFiles);

// True, with the numbers of the Row and Col lines, when the file has at least
// 30 bytes and its trimmed first line is the header; the entries are not read.
bool CheckSchFileHeader(const QString& path, std::int16_t& rows, std::int16_t& columns,
                        FileError* error = nullptr);

// Insert at `position` (from 1; n + 1 appends; with no entries the entry is the
// first whatever the position); nothing with 32 entries or a position outside 1 to n + 1.
void InsertEntry(std::vector<ScheduleEntry>& entries, int position, ScheduleEntry entry);
// Removes entry `position` (from 1); nothing outside 1 to n.
void DeleteEntry(std::vector<ScheduleEntry>& entries, int position);

}  // namespace pavrix
