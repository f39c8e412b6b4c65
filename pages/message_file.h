// The page message and its file (.msg): header, dimension and one line record
// per page line, each character with its size, colour and blink flag.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_errors.h"

namespace pavrix {

// Four strings of equal length: one position per character of the line.
struct PageLine {
    std::string Text;
    std::string SizeCodes;   // "A" to "D"
    std::string ColorCodes;  // "A" to "P"
    std::string BlinkFlags;  // "N" steady, "B" blinking

    std::size_t size() const { return Text.size(); }
    bool operator==(const PageLine&) const = default;
};

inline constexpr int kPageLineCount = 12;

struct PageMessage {
    std::int16_t Rows = 0;                       // at most kPageLineCount
    std::int16_t Columns = 0;                    // dot-columns of the panel
    std::array<PageLine, kPageLineCount> Lines;  // Lines[0] is line 1

    // Line L, counted from 1.
    PageLine& Line(int number) { return Lines[number - 1]; }
    const PageLine& Line(int number) const { return Lines[number - 1]; }
    bool operator==(const PageMessage&) const = default;
};

// The attributes that the tags read so far set; '\0' before the first tag of its kind.
struct TagAttributes {
    char size = '\0';
    char color = '\0';
    char blink = '\0';
};

// Appends the characters of tagged text to `line`, each with the attributes
// that the "<S?>" and "<C?>" tags before it set ("<SA>"-"<SD>" steady,
// "<SE>"-"<SH>" blinking A-D, another letter changes nothing); a "<" that
// starts no whole tag is a character. With a `lineNumber` above 0 the line
// tags "<Ln>" and "<Lnn>" are dropped too, and false is returned for one that
// names another line.
bool ParseTaggedText(std::string_view text, TagAttributes& current, PageLine& line,
                     int lineNumber = 0);

// The characters of the line with tags only where an attribute changes: the
// size-and-blink tag before the colour tag, both before the first character.
std::string TaggedLineText(const PageLine& line);

// The record of line `number` in the file: "<L" and two digits ">", the tagged text.
std::string LineRecord(const PageLine& line, int number);

inline constexpr std::string_view kMsgFileHeader = "*** Pavrix Message File ***";

// Every reader of a content file refuses one shorter than this without opening it.
inline constexpr std::int64_t kMinContentFileBytes = 30;

// Characters a line of a panel of `columns` dot-columns holds.
inline constexpr int LineCapacity(int columns) { return columns / 5; }

// True when the file has at least 30 bytes, its trimmed first line is the
// header and the Row and Col lines follow; rows and columns are then their
// numbers, unchecked. Nothing after the Col line is read. `error` is
// FileError::None unless the file system failed.
bool CheckMsgFileHeader(const QString& path, std::int16_t& rows, std::int16_t& columns,
                        FileError* error = nullptr);

// Reads the whole page. False for a short file, a wrong header, a dimension of
// neither a row nor ten columns, more than 12 rows, fewer line records than
// rows, or a line tag naming another line; `page` is then to be thrown away.
bool ReadMsgFile(const QString& path, PageMessage& page, FileError* error = nullptr);
bool ParseMsgFileText(std::string_view bytes, PageMessage& page);

// The bytes of the file of a page: lines 1 to Rows, tags only where an attribute changes.
std::string MsgFileText(const PageMessage& page);

// A message file's bytes as lines (CR LF or a bare LF ends one), with the
// numbers after the first "=" of its Row and Col lines.
struct MsgFileLines {
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    std::vector<std::string_view> lines;  // into the bytes: the header first, records from [3]
};

// Nothing for fewer than 30 bytes, a wrong header, or a file that ends before its Col line.
std::optional<MsgFileLines> SplitMsgFile(std::string_view bytes);

// The largest message file that is read. The editor writes at most twelve
// lines of 600 characters (a 3000-column panel), each character with its two
// tags: under 70 KB. A larger file is none of its making and is not read whole.
inline constexpr std::size_t kMaxMsgFileBytes = 1024 * 1024;

// The bytes of a message file; nothing for a file shorter than 30 bytes (it
// is not opened), one larger than kMaxMsgFileBytes or anything but a regular
// file (refused, with `error` FileError::None) or one that cannot be read,
// which `error` then tells; `reason` says why for the operator, when it can.
std::optional<std::string> ReadMsgFileBytes(const QString& path, FileError* error = nullptr,
                                            QString* reason = nullptr);

// The first `lineCount` lines of a content file, read no further than
// `maxBytes`; nothing for a file shorter than 30 bytes (it is not opened) or
// one that cannot be read, which `error` then tells.
std::optional<std::string> ReadContentFileHead(const QString& path, std::size_t lineCount,
                                               std::size_t maxBytes, FileError* error = nullptr);

// The lines of a content file: CR LF or a bare LF ends a line; a last line needs neither.
std::vector<std::string_view> SplitLines(std::string_view bytes);

// The text after the first "=" of a header line (the whole line when it has
// none), and its number.
std::string_view HeaderValue(std::string_view line);
std::int16_t HeaderNumber(std::string_view line);

// Replaces the file atomically; FileError::None when written.
FileError WriteMsgFile(const PageMessage& page, const QString& path);

}  // namespace pavrix
