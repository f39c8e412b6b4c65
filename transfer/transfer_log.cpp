#include "transfer/transfer_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "core/settings.h"

namespace pavrix {

namespace {

constexpr std::array<const char*, 9> kKindTexts = {
    "poll", "clock",    "delete-all", "delete-page", "run-page",
    "page", "schedule", "scroll",     "status",
};
constexpr std::array<const char*, 5> kResultTexts = {"ok", "failed", "refused", "cancelled",
                                                     "sent"};
constexpr int kFieldCount = 10;

// A text field keeps at most this many characters, so that a record stays
// well below kRecordSlack once escaped.
constexpr qsizetype kMaxFieldChars = 2000;
// What a reader reads beyond the limit: room for the lines that writers
// appended together just before a rotation.
constexpr qint64 kRecordSlack = 256 * 1024;

const QString kLogFileName = QStringLiteral("pavrix-transfers.log");

template <typename Enum, std::size_t N>
std::optional<Enum> FromText(const std::array<const char*, N>& texts, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == texts[i]) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

std::string Utf8Field(const QString& text) {
    QString cut = text.left(kMaxFieldChars);
    // A cut between the halves of a surrogate pair would leave half a character.
    if (!cut.isEmpty() && cut.back().isHighSurrogate()) {
        cut.chop(1);
    }
    return EscapeLogField(cut.toUtf8().toStdString());
}

// Digits only, at most `maxValue`.
std::optional<int> ReadCount(std::string_view text, int maxValue) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
    }
    return value <= maxValue ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> ReadText(std::string_view field) {
    if (field.find_first_of("\\\r") == std::string_view::npos) {
        return QString::fromUtf8(field.data(), qsizetype(field.size()));
    }
    const std::optional<std::string> bytes = UnescapeLogField(field);
    if (!bytes) {
        return std::nullopt;
    }
    return QString::fromUtf8(bytes->data(), qsizetype(bytes->size()));
}

// The fields of a line; none when it has another number of them.
std::optional<std::array<std::string_view, kFieldCount>> SplitFields(std::string_view line) {
    std::array<std::string_view, kFieldCount> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t tab = line.find('\t', start);
        const bool last = i + 1 == fields.size();
        if ((tab == std::string_view::npos) != last) {
            return std::nullopt;
        }
        fields[i] = line.substr(start, tab - start);
        start = tab + 1;
    }
    return fields;
}

// Opens the log for appending without following it into a pipe or a device:
// only a regular file is written. -1 when it cannot be opened.
int OpenForAppend(const QByteArray& path) {
    constexpr int kFlags = O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // Read access lets the append see whether the file ends inside a line.
    int fd = ::open(path.constData(), O_RDWR | kFlags, 0644);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(path.constData(), O_WRONLY | kFlags, 0644);
    }
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor to append `bytes` to: `fd` itself, or a fresh log after
// `fd`'s file was renamed to the previous file. The rename happens under a
// lock on the file, and only while the name still points at it, so that two
// writers rotating at once rename it once; a writer that finds the lock taken
// appends where it is rather than wait.
int RotatedForAppend(int fd, const QByteArray& path, const QByteArray& previous, qint64 bytes,
                     qint64 limit) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_size == 0 || opened.st_size + bytes <= limit) {
        return fd;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return fd;
    }
    struct stat named {};
    const bool stillNamed = ::stat(path.constData(), &named) == 0 && SameFile(opened, named);
    // The size again: another writer may have appended before the lock.
    if (stillNamed && (::fstat(fd, &opened) != 0 || opened.st_size + bytes <= limit ||
                       ::rename(path.constData(), previous.constData()) != 0)) {
        ::flock(fd, LOCK_UN);
        return fd;
    }
    // Renamed now, or by another writer before the lock: the log is a new file.
    const int fresh = OpenForAppend(path);
    if (fresh < 0) {
        ::flock(fd, LOCK_UN);
        return fd;
    }
    ::close(fd);
    return fresh;
}

// A file whose last line was cut (a full disk, a crash) gets the next record
// on a line of its own: the cut line alone is lost.
bool EndsInsideLine(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) {
        return false;
    }
    char last = '\n';
    return ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

// The whole lines of the last `limit` bytes (and the slack) of a regular
// file; the first is dropped when the read began inside it, the last when
// it lacks its LF.
std::string ReadTail(const QString& path, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const qint64 start = std::max<qint64>(0, qint64(info.st_size) - limit - kRecordSlack);
        bytes.resize(std::size_t(info.st_size - start));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got =
                ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(start + qint64(done)));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += std::size_t(got);
        }
        bytes.resize(done);
        if (start > 0) {
            const std::size_t firstEnd = bytes.find('\n');
            bytes.erase(0, firstEnd == std::string::npos ? bytes.size() : firstEnd + 1);
        }
        const std::size_t lastEnd = bytes.rfind('\n');
        bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    ::close(fd);
    return bytes;
}

// Adds the records of `bytes`, the last line first, until `records` holds `count`.
void TakeNewestFirst(std::string_view bytes, std::size_t count,
                     std::vector<TransferRecord>& records) {
    std::size_t end = bytes.size();
    while (end > 0 && records.size() < count) {
        // The line ends with the LF at end - 1.
        const std::size_t lineEnd = end - 1;
        const std::size_t previous =
            lineEnd == 0 ? std::string_view::npos : bytes.rfind('\n', lineEnd - 1);
        const std::size_t start = previous == std::string_view::npos ? 0 : previous + 1;
        std::string_view line = bytes.substr(start, lineEnd - start);
        // A file that an editor saved with CR LF still reads.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (std::optional<TransferRecord> record = ParseTransferRecord(line)) {
            records.push_back(std::move(*record));
        }
        end = start;
    }
}

}  // namespace

const char* TransferKindText(TransferKind kind) { return kKindTexts[std::size_t(kind)]; }

std::optional<TransferKind> TransferKindFromText(std::string_view text) {
    return FromText<TransferKind>(kKindTexts, text);
}

const char* TransferResultText(TransferResult result) { return kResultTexts[std::size_t(result)]; }

std::optional<TransferResult> TransferResultFromText(std::string_view text) {
    return FromText<TransferResult>(kResultTexts, text);
}

std::string EscapeLogField(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> UnescapeLogField(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            return std::nullopt;
        }
        if (c != '\\') {
            plain += c;
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
                plain += '\\';
                break;
            case 't':
                plain += '\t';
                break;
            case 'r':
                plain += '\r';
                break;
            case 'n':
                plain += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return plain;
}

std::string FormatTransferRecord(const TransferRecord& record) {
    const QDateTime local = record.time.toLocalTime();
    const QString time = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", std::max(record.seconds, 0.0));
    std::string line = time.toStdString();
    line += '\t';
    if (record.display >= 0) {
        line += std::to_string(record.display);
    }
    line += '\t';
    line += Utf8Field(record.address);
    line += '\t';
    line += TransferKindText(record.kind);
    line += '\t';
    line += Utf8Field(record.item);
    line += '\t';
    line += std::to_string(std::max(record.attempts, 0));
    line += '\t';
    line += TransferResultText(record.result);
    line += '\t';
    line += seconds;
    line += '\t';
    line += Utf8Field(record.message);
    line += '\t';
    line += Utf8Field(record.detail);
    line += '\n';
    return line;
}

std::optional<TransferRecord> ParseTransferRecord(std::string_view line) {
    const std::optional<std::array<std::string_view, kFieldCount>> split = SplitFields(line);
    if (!split) {
        return std::nullopt;
    }
    const std::array<std::string_view, kFieldCount>& fields = *split;
    TransferRecord record;
    record.time = QDateTime::fromString(
        QString::fromLatin1(fields[0].data(), qsizetype(fields[0].size())), Qt::ISODateWithMs);
    if (!record.time.isValid()) {
        return std::nullopt;
    }
    if (!fields[1].empty()) {
        const std::optional<int> display = ReadCount(fields[1], kDisplayCount - 1);
        if (!display) {
            return std::nullopt;
        }
        record.display = *display;
    }
    const std::optional<TransferKind> kind = TransferKindFromText(fields[3]);
    const std::optional<int> attempts = ReadCount(fields[5], 1000000);
    const std::optional<TransferResult> result = TransferResultFromText(fields[6]);
    bool secondsRead = false;
    const double seconds =
        QByteArray(fields[7].data(), qsizetype(fields[7].size())).toDouble(&secondsRead);
    std::optional<QString> address = ReadText(fields[2]);
    std::optional<QString> item = ReadText(fields[4]);
    std::optional<QString> message = ReadText(fields[8]);
    std::optional<QString> detail = ReadText(fields[9]);
    if (!kind || !attempts || !result || !secondsRead || !(seconds >= 0) || !address || !item ||
        !message || !detail) {
        return std::nullopt;
    }
    record.address = std::move(*address);
    record.kind = *kind;
    record.item = std::move(*item);
    record.attempts = *attempts;
    record.result = *result;
    record.seconds = seconds;
    record.message = std::move(*message);
    record.detail = std::move(*detail);
    return record;
}

QString TransferLogPath() { return QFileInfo(SettingsFilePath()).dir().filePath(kLogFileName); }

QString PreviousTransferLogPath(const QString& logPath) { return logPath + QStringLiteral(".1"); }

bool AppendTransferRecord(const TransferRecord& record, const QString& logPath, qint64 limit) {
    std::string line = FormatTransferRecord(record);
    const QByteArray path = QFile::encodeName(logPath);
    int fd = OpenForAppend(path);
    if (fd < 0) {
        return false;
    }
    fd = RotatedForAppend(fd, path, QFile::encodeName(PreviousTransferLogPath(logPath)),
                          qint64(line.size()), limit);
    if (EndsInsideLine(fd)) {
        line.insert(line.begin(), '\n');
    }
    // One write of the whole line: appends of other writers go before or after it.
    ssize_t written = -1;
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    ::close(fd);
    return written == ssize_t(line.size());
}

std::vector<TransferRecord> ReadTransferLog(std::size_t count, const QString& logPath,
                                            qint64 limit) {
    std::vector<TransferRecord> records;
    for (const QString& path : {logPath, PreviousTransferLogPath(logPath)}) {
        if (records.size() >= count) {
            break;
        }
        TakeNewestFirst(ReadTail(path, limit), count, records);
    }
    return records;
}

}  // namespace pavrix
