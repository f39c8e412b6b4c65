// The scrolling message and its file (.srl): one attributed line that a panel
// scrolls across one of its rows.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pages/message_file.h"
#include "platform/file_errors.h"

namespace pavrix {

// The four strings of equal length of one attributed line, as a page line has them.
using ShiftMessage = PageLine;

inline constexpr std::string_view kSrlFileHeader = "*** Pavrix Shift Message File ***";

// Characters the editor lets a message grow to.
inline constexpr std::size_t kMaxShiftChars = 1000;

// A scrolling file is read no further than its content line, and one whose
// header and content line (line ends included) take more bytes than this is
// refused: the editor writes at most 1000 characters with two tags each, and a
// panel takes the whole line as one frame.
inline constexpr std::size_t kMaxSrlFileBytes = 64 * 1024;

// The file's two lines: header and content. Nothing for fewer than 30 bytes,
// a trimmed first line other than the header, no content line, or more than
// kMaxSrlFileBytes up to the end of the content line.
struct SrlFileLines {
    std::string_view content;  // into the bytes, without its line end
};
std::optional<SrlFileLines> SplitSrlFile(std::string_view bytes);

// True when the file has at least 30 bytes and its trimmed first line is the
// header. `error` is FileError::None unless the file system failed.
bool CheckSrlFileHeader(const QString& path, FileError* error = nullptr);

// Reads the message; false for a file that SplitSrlFile refuses, and
// `message` is then unchanged. Characters before the first tag of their kind are size A,
// colour A, steady.
bool ReadSrlFile(const QString& path, ShiftMessage& message, FileError* error = nullptr);
bool ParseSrlFileText(std::string_view bytes, ShiftMessage& message);

// The bytes of the file: the header and the content line, each ended by CR LF.
std::string SrlFileText(const ShiftMessage& message);

// Replaces the file atomically; FileError::None when written.
FileError WriteSrlFile(const ShiftMessage& message, const QString& path);

// The bytes of a scrolling file as far as its content line reaches, at most
// kMaxSrlFileBytes + 1; nothing for a file shorter than 30 bytes (it is not
// opened) or one that cannot be read, which `error` then tells.
std::optional<std::string> ReadSrlFileHead(const QString& path, FileError* error = nullptr);

}  // namespace pavrix
