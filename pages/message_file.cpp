/*
 * Reads and writes message files, turning tagged text lines into a PageMessage and back. Reading
 * splits the bytes into views of lines, checks the header, takes the Row and Col numbers and then
 * parses one record per row; the size, colour and blink set by one record carry on into the next.
 * Writing goes the other way and emits a tag only where an attribute changes. The line views point
 * into the bytes that were read, so those bytes must outlive them. For the header check alone,
 * just the head of the file is loaded.
 */
#include "pages/message_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "core/numeric_value.h"
#include "platform/blanks.h"
#include "platform/file_name.h"

namespace pavrix {

namespace {

// The header check looks no further than the Row and Col lines, and no further
// than this many bytes.
constexpr std::size_t kHeadBytes = 64 * 1024;

// True when the file is at least the minimum size; a file that cannot be
// looked at reports its error.
bool LongEnough(const QString& path, FileError* error) {
    struct stat info {};
    // An empty path fails before any system call, so errno would be stale; ENOENT is reported for
    // it instead.
    if (path.isEmpty() || !StatFileName(path, &info)) {
        if (error) {
            *error = FileErrorFromErrno(path.isEmpty() ? ENOENT : errno, path);
        }
        return false;
    }
    // A file that is merely too short gives false without touching the error, which the callers
    // have already set to None.
    return std::int64_t(info.st_size) >= kMinContentFileBytes;
}

// Code strings shorter than the text read as '\0' at the missing positions instead of running past
// the end.
char CodeAt(const std::string& codes, std::size_t i) { return i < codes.size() ? codes[i] : '\0'; }

// The size-and-blink tag: the size letter, moved on by four for a blinking A-D.
std::string SizeTag(char size, char blink) {
    // Only A to D have a blinking form: 'B' with blink 'B' becomes "<SF>", while any other size
    // letter is written unchanged.
    const bool blinking = blink == 'B' && size >= 'A' && size <= 'D';
    return std::string("<S") + char(blinking ? size + 4 : size) + '>';
}

// The lines, the header check and the Row and Col numbers, whatever the size.
std::optional<MsgFileLines> SplitMsgLines(std::string_view bytes) {
    MsgFileLines file;
    file.lines = SplitLines(bytes);
    // Three lines are required because the header, Row and Col lines are indexed directly below.
    if (file.lines.size() < 3 || TrimBlanks(file.lines[0]) != kMsgFileHeader) {
        return std::nullopt;
    }
    file.rows = HeaderNumber(file.lines[1]);
    file.columns = HeaderNumber(file.lines[2]);
    return file;
}

// Applies a size-and-blink tag letter: A-D steady, E-H blinking A-D, others nothing.
void ApplySizeLetter(char letter, TagAttributes& current) {
    if (letter >= 'A' && letter <= 'D') {
        current.size = letter;
        current.blink = 'N';
    } else if (letter >= 'E' && letter <= 'H') {
        // Undoes the shift made by SizeTag: 'F' gives size 'B', blinking.
        current.size = char(letter - 4);
        current.blink = 'B';
    }
}

}  // namespace

// Each pass removes at least one character, so the loop ends. When it returns false, the line
// keeps what was appended so far.
bool ParseTaggedText(std::string_view work, TagAttributes& current, PageLine& line,
                     int lineNumber) {
    while (!work.empty()) {
        // The shortest tag has four characters, so this test makes work[1] to work[3] readable.
        if (work.size() >= 4 && work[0] == '<') {
            if (lineNumber > 0 && work[1] == 'L' && work[3] == '>') {
                if (NumericValue(work.substr(2, 1)) != lineNumber) {
                    return false;
                }
                work.remove_prefix(4);
                continue;
            }
            // The two-digit form needs a fifth character: in "<L07>" the digits are at 2 and 3 and
            // the '>' at 4.
            if (lineNumber > 0 && work[1] == 'L' && work.size() >= 5 && work[4] == '>') {
                if (NumericValue(work.substr(2, 2)) != lineNumber) {
                    return false;
                }
                work.remove_prefix(5);
                continue;
            }
            if (work[1] == 'S' && work[3] == '>') {
                // The tag is removed even when its letter changes nothing, so it never shows up as
                // text.
                ApplySizeLetter(work[2], current);
                work.remove_prefix(4);
                continue;
            }
            if (work[1] == 'C' && work[3] == '>') {
                current.color = work[2];
                work.remove_prefix(4);
                continue;
            }
        }
        // All four strings grow together, which keeps them at equal length.
        line.Text += work[0];
        line.SizeCodes += current.size;
        line.ColorCodes += current.color;
        line.BlinkFlags += current.blink;
        work.remove_prefix(1);
    }
    return true;
}

std::string TaggedLineText(const PageLine& line) {
    std::string text;
    char size = '\0';
    char blink = '\0';
    char color = '\0';
    for (std::size_t i = 0; i < line.Text.size(); ++i) {
        const char nextSize = CodeAt(line.SizeCodes, i);
        const char nextBlink = CodeAt(line.BlinkFlags, i);
        const char nextColor = CodeAt(line.ColorCodes, i);
        // The first character always gets both tags: a hand-edited file may
        // give a colour any letter.
        const bool first = i == 0;
        // Size and blink share one tag, so a change in either writes it again. Text "XY" with
        // sizes "AA", blinks "NN" and colours "AB" becomes "<SA><CA>X<CB>Y".
        if (first || nextSize != size || nextBlink != blink) {
            text += SizeTag(nextSize, nextBlink);
            size = nextSize;
            blink = nextBlink;
        }
        if (first || nextColor != color) {
            text += std::string("<C") + nextColor + '>';
            color = nextColor;
        }
        text += line.Text[i];
    }
    return text;
}

std::string LineRecord(const PageLine& line, int number) {
    std::string record = "<L";
    record += char('0' + number / 10);
    record += char('0' + number % 10);
    record += '>';
    return record + TaggedLineText(line);
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // Without a line feed the rest is the last line. A line feed at the very end adds no empty
        // line after it.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

std::string_view HeaderValue(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

// "Row = 2" passes " 2" to NumericValue, with the blank still in front.
std::int16_t HeaderNumber(std::string_view line) { return NumericValue(HeaderValue(line)); }

std::optional<std::string> ReadContentFileHead(const QString& path, std::size_t lineCount,
                                               std::size_t maxBytes, FileError* error) {
    if (error) {
        *error = FileError::None;
    }
    if (!LongEnough(path, error)) {
        return std::nullopt;
    }
    const auto fail = [&](int code) -> std::optional<std::string> {
        if (error) {
            *error = FileErrorFromErrno(code, path);
        }
        return std::nullopt;
    };
    const int fd = OpenFileName(path, O_RDONLY);
    if (fd < 0) {
        return fail(errno);
    }
    std::string head;
    std::size_t lineEnds = 0;
    char chunk[4096];
    while (lineEnds < lineCount && head.size() < maxBytes) {
        // The smaller of the two limits keeps the head from growing past maxBytes.
        ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, maxBytes - head.size()));
        // A read interrupted by a signal has failed at nothing and is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int code = errno;
            ::close(fd);
            return fail(code);
        }
        // The file may end before the wanted lines; that is no error here, and the caller sees
        // that lines are missing.
        if (n == 0) {
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            // The count rises only on a line feed. At the last wanted one, n is cut so that
            // nothing after it is appended: with lineCount 3, "a\nb\nc\nd" yields "a\nb\nc\n".
            if (chunk[i] == '\n' && ++lineEnds == lineCount) {
                n = i + 1;
                break;
            }
        }
        head.append(chunk, std::size_t(n));
    }
    ::close(fd);
    return head;
}

std::optional<MsgFileLines> SplitMsgFile(std::string_view bytes) {
    if (std::int64_t(bytes.size()) < kMinContentFileBytes) {
        return std::nullopt;
    }
    return SplitMsgLines(bytes);
}

std::optional<std::string> ReadMsgFileBytes(const QString& path, FileError* error,
                                            QString* reason) {
    if (error) {
        *error = FileError::None;
    }
    if (!LongEnough(path, error)) {
        return std::nullopt;
    }
    FileReadFailure failure;
    std::optional<std::string> bytes = ReadRegularFile(path, kMaxMsgFileBytes, &failure);
    if (error) {
        *error = failure.error;
    }
    if (reason) {
        *reason = failure.reason;
    }
    return bytes;
}

bool CheckMsgFileHeader(const QString& path, std::int16_t& rows, std::int16_t& columns,
                        FileError* error) {
    // A large file chosen by mistake is never read whole.
    const std::optional<std::string> bytes = ReadContentFileHead(path, 3, kHeadBytes, error);
    // A head cut off at the byte limit before its third line has too few lines and is refused.
    const std::optional<MsgFileLines> head = bytes ? SplitMsgLines(*bytes) : std::nullopt;
    if (!head) {
        return false;
    }
    rows = head->rows;
    columns = head->columns;
    return true;
}

bool ReadMsgFile(const QString& path, PageMessage& page, FileError* error) {
    const std::optional<std::string> bytes = ReadMsgFileBytes(path, error);
    return bytes && ParseMsgFileText(*bytes, page);
}

bool ParseMsgFileText(std::string_view bytes, PageMessage& page) {
    const std::optional<MsgFileLines> head = SplitMsgFile(bytes);
    if (!head) {
        return false;
    }
    // Both must be too small: 0 rows with 80 columns passes and reads no records, 0 rows with 9
    // columns does not.
    if (head->rows < 1 && head->columns < 10) {
        return false;
    }
    // Twelve line slots: a larger page cannot be held, a negative one is nonsense.
    if (head->rows < 0 || head->rows > kPageLineCount) {
        return false;
    }
    page.Rows = head->rows;
    page.Columns = head->columns;
    // Cleared because ParseTaggedText appends. From here on a failure leaves the page partly
    // filled.
    page.Lines = {};
    // Declared outside the loop so that a record without tags of its own takes the attributes left
    // by the one before.
    TagAttributes current;
    for (int number = 1; number <= head->rows; ++number) {
        const std::size_t index = 2 + std::size_t(number);
        if (index >= head->lines.size()) {
            return false;  // fewer line records than the Row line announces
        }
        if (!ParseTaggedText(head->lines[index], current, page.Line(number), number)) {
            return false;
        }
    }
    return true;
}

std::string MsgFileText(const PageMessage& page) {
    std::string text;
    const auto addLine = [&text](std::string_view line) {
        text += line;
        text += "\r\n";
    };
    addLine(kMsgFileHeader);
    addLine("Row = " + std::to_string(page.Rows));
    addLine("Col = " + std::to_string(page.Columns));
    // The second bound keeps Line within its twelve slots, whatever Rows says.
    for (int number = 1; number <= page.Rows && number <= kPageLineCount; ++number) {
        addLine(LineRecord(page.Line(number), number));
    }
    return text;
}

FileError WriteMsgFile(const PageMessage& page, const QString& path) {
    return SaveWholeFile(path, MsgFileText(page));
}

}  // namespace pavrix
