/*
 * Reads and writes a scrolling message as a header line and one content line. SplitSrlFile judges
 * bytes already in memory, and the view it returns points into them, so the bytes must outlive the
 * result. ReadSrlFile chains the bounded read, that split and the tag parser; WriteSrlFile goes
 * the other way through SrlFileText.
 */
#include "scrolling/shift_file.h"

#include "platform/blanks.h"

namespace pavrix {

std::optional<SrlFileLines> SplitSrlFile(std::string_view bytes) {
    if (bytes.size() < std::size_t(kMinContentFileBytes)) {
        return std::nullopt;
    }
    // Without a line feed this is npos and the header takes all the bytes; the test below refuses
    // such a file before headerEnd + 1 could wrap round to 0.
    const std::size_t headerEnd = bytes.find('\n');
    std::string_view header = bytes.substr(0, headerEnd);
    if (header.ends_with('\r')) {
        header.remove_suffix(1);
    }
    if (TrimBlanks(header) != kSrlFileHeader || headerEnd == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = bytes.substr(headerEnd + 1);
    if (rest.empty()) {
        return std::nullopt;  // the header line and nothing after it
    }
    // Only the content line counts; whatever follows it is ignored.
    const std::size_t contentEnd = rest.find('\n');
    // The 33 characters of the header and CR LF put headerEnd at 34; a content line "AB" with CR
    // LF has contentEnd 3, so 34 + 1 + 3 + 1 gives 39 bytes used.
    const std::size_t used =
        headerEnd + 1 + (contentEnd == std::string_view::npos ? rest.size() : contentEnd + 1);
    if (used > kMaxSrlFileBytes) {
        return std::nullopt;
    }
    std::string_view content = rest.substr(0, contentEnd);
    if (content.ends_with('\r')) {
        content.remove_suffix(1);
    }
    return SrlFileLines{content};
}

std::optional<std::string> ReadSrlFileHead(const QString& path, FileError* error) {
    // One byte more than a file may use, so that a cut content line shows.
    return ReadContentFileHead(path, 2, kMaxSrlFileBytes + 1, error);
}

bool CheckSrlFileHeader(const QString& path, FileError* error) {
    const std::optional<std::string> head = ReadContentFileHead(path, 1, kMaxSrlFileBytes, error);
    if (!head) {
        return false;
    }
    std::string_view header = *head;
    header = header.substr(0, header.find('\n'));
    if (header.ends_with('\r')) {
        header.remove_suffix(1);
    }
    return TrimBlanks(header) == kSrlFileHeader;
}

bool ParseSrlFileText(std::string_view bytes, ShiftMessage& message) {
    const std::optional<SrlFileLines> file = SplitSrlFile(bytes);
    if (!file) {
        return false;
    }
    // The tags are parsed into a fresh message that replaces the caller's at the end, so nothing
    // of the old text is left in front of the new.
    ShiftMessage read;
    TagAttributes current{'A', 'A', 'N'};
    ParseTaggedText(file->content, current, read);
    message = std::move(read);
    return true;
}

bool ReadSrlFile(const QString& path, ShiftMessage& message, FileError* error) {
    const std::optional<std::string> bytes = ReadSrlFileHead(path, error);
    return bytes && ParseSrlFileText(*bytes, message);
}

std::string SrlFileText(const ShiftMessage& message) {
    std::string text(kSrlFileHeader);
    text += "\r\n";
    text += TaggedLineText(message);
    text += "\r\n";
    return text;
}

FileError WriteSrlFile(const ShiftMessage& message, const QString& path) {
    return SaveWholeFile(path, SrlFileText(message));
}

}  // namespace pavrix
