#include "transfer/transfer_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "core/settings.h"
#include "platform/file_name.h"

namespace pavrix {

namespace {

// "status" is no longer written (status polls stay out of the log); older
// logs hold it, and still read.
constexpr auto kKindTexts = std::to_array<const char*>({
    "poll",
    "clock",
    "delete-all",
    "delete-page",
    "run-page",
    "page",
    "schedule",
    "scroll",
    "status",
});
constexpr auto kResultTexts =
    std::to_array<const char*>({"ok", "failed", "refused", "cancelled", "sent"});
constexpr int kFieldCount = 10;

// A text field keeps at most this many characters, so that a record stays
// well below kRecordSlack once escaped.
constexpr qsizetype kMaxFieldChars = 2000;
// What a reader reads beyond the limit: room for the lines that writers
// appended together just before a rotation.
constexpr qint64 kRecordSlack = 256 * 1024;
// How long an append waits for another writer's lock: a rotation holds it
// for a rename, far less than this.
constexpr std::chrono::milliseconds kLockWait{1000};
constexpr std::chrono::microseconds kLockRetry{200};

constexpr char kHexDigits[] = "0123456789ABCDEF";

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

// Digits, and a point and digits after them: the form that is written (an
// exponent or "inf" would not write back as read).
std::optional<double> ReadSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.size() <= 12 &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(fraction)) {
        return std::nullopt;
    }
    return QByteArray(text.data(), qsizetype(text.size())).toDouble();
}

std::optional<int> HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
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

// The log this process writes: one descriptor, opened before the transfers
// take the rest (a fleet may use every descriptor the process has) and kept.
struct HeldLog {
    std::mutex mutex;
    QByteArray path;
    int fd = -1;
    // Whether the operator was told that a record was not written.
    bool told = false;
    // Another program held the lock past the wait: later appends do not wait.
    bool lockStuck = false;
};

HeldLog& Held() {
    static HeldLog held;
    return held;
}

// The first record of a log that could not be written is said on standard
// error; the later ones are not, so that a fleet does not repeat it.
void Tell(HeldLog& held, const std::string& cause) {
    if (held.told) {
        return;
    }
    held.told = true;
    const QString program = QCoreApplication::applicationName();
    std::cerr << (program.isEmpty() ? std::string("pavrix") : program.toStdString())
              << ": transfer log " << EscapeLogField(held.path.toStdString())
              << " not written: " << cause << '\n'
              << std::flush;
}

// Why `path`, which could not be opened with `error`, is no log.
std::string OpenFailureCause(const QByteArray& path, int error) {
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            return "it is a symbolic link";
        }
        if (!S_ISREG(info.st_mode)) {
            return "it is not a regular file";
        }
    }
    return std::strerror(error);
}

// Opens the log for appending: only a regular file of this user, never
// through a link (planted in a shared folder, it would make the append
// write to a file of the link's choosing) nor into a pipe or a device.
// -1, with `cause` set, when it is no such file or cannot be opened.
int OpenForAppend(const QByteArray& path, std::string& cause) {
    constexpr int kFlags = O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    // Read access lets the append see whether the file ends inside a line.
    int fd = ::open(path.constData(), O_RDWR | kFlags, 0644);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(path.constData(), O_WRONLY | kFlags, 0644);
    }
    if (fd < 0) {
        cause = OpenFailureCause(path, errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        cause = "it is not a regular file";
    } else if (info.st_uid != ::geteuid()) {
        cause = "it belongs to another user";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Whether the log's name still names the file of `fd`: not after a rotation
// (of this writer or another) or after the file was moved or removed.
bool StillNamed(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Takes the lock of the file, waiting a little for another writer. A file
// system without locks gives the writer the file as it is.
bool Lock(HeldLog& held) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (::flock(held.fd, LOCK_EX | LOCK_NB) == 0) {
            held.lockStuck = false;
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            return true;
        }
        if (held.lockStuck || std::chrono::steady_clock::now() >= deadline) {
            held.lockStuck = true;
            return false;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

void Release(HeldLog& held) {
    if (held.fd >= 0) {
        ::close(held.fd);
        held.fd = -1;
    }
}

// A file whose last line was cut (a crash while it was written) gets the
// next record on a line of its own: the cut line alone is lost. Asked under
// the lock, so that no other writer's append is half seen.
bool EndsInsideLine(int fd, off_t size) {
    char last = '\n';
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

// The held log, open on the file that the log's name names now, and locked;
// a full log is renamed to the previous file first (by the one writer that
// holds the lock, and only while the name still names it). Closing before
// opening keeps to the one descriptor. False, with `cause` set, when there
// is no such file to write.
bool LockedForAppend(HeldLog& held, const QByteArray& previous, qint64 bytes, qint64 limit,
                     std::string& cause) {
    // A few rounds: each follows one rotation or move of the file.
    for (int round = 0; round < 8; ++round) {
        if (held.fd >= 0 && !StillNamed(held.fd, held.path)) {
            Release(held);
        }
        if (held.fd < 0) {
            held.fd = OpenForAppend(held.path, cause);
            if (held.fd < 0) {
                return false;
            }
        }
        if (!Lock(held)) {
            cause = "another program holds its lock";
            return false;
        }
        // Renamed by another writer while this one waited for the lock.
        if (!StillNamed(held.fd, held.path)) {
            Release(held);
            continue;
        }
        struct stat info {};
        const bool full =
            ::fstat(held.fd, &info) == 0 && info.st_size > 0 &&
            info.st_size + bytes + (EndsInsideLine(held.fd, info.st_size) ? 1 : 0) > limit;
        if (full && ::rename(held.path.constData(), previous.constData()) == 0) {
            Release(held);
            continue;
        }
        return true;
    }
    cause = "it is renamed faster than it is written";
    return false;
}

// Writes the line at the end of the locked file in one write; a write cut
// short (a full disk) is taken back to where the record began.
bool WriteLocked(int fd, std::string line, std::string& cause) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        cause = std::strerror(errno);
        return false;
    }
    if (EndsInsideLine(fd, info.st_size)) {
        line.insert(line.begin(), '\n');
    }
    ssize_t written = -1;
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written == ssize_t(line.size())) {
        return true;
    }
    cause = written < 0 ? std::strerror(errno) : "the write was cut short (is the disk full?)";
    if (written > 0 && ::ftruncate(fd, info.st_size) != 0) {
        cause += ", and the half record stays";
    }
    return false;
}

// Opens a regular file, never through a link, for reading; -1 when not.
int OpenForReading(const QString& path) {
    const QByteArray name = FileNameBytes(path);
    const int fd =
        ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The whole lines of the last `limit` bytes (and the slack) of a regular
// file; the first is dropped when the read began inside it, the last when
// it lacks its LF.
std::string ReadTail(const QString& path, qint64 limit) {
    const int fd = OpenForReading(path);
    if (fd < 0) {
        return {};
    }
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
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
    const auto hex = [&escaped](unsigned char byte) {
        escaped += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xFu]};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte == '\t') {
            escaped += "\\t";
        } else if (byte == '\r') {
            escaped += "\\r";
        } else if (byte == '\n') {
            escaped += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            hex(byte);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the controls that some terminals obey in UTF-8.
            hex(byte);
            hex(static_cast<unsigned char>(text[++i]));
        } else {
            escaped += char(byte);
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
            case 'x': {
                const std::optional<int> high =
                    i + 1 < text.size() ? HexValue(text[i + 1]) : std::nullopt;
                const std::optional<int> low =
                    i + 2 < text.size() ? HexValue(text[i + 2]) : std::nullopt;
                if (!high || !low) {
                    return std::nullopt;
                }
                plain += char(*high * 16 + *low);
                i += 2;
                break;
            }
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
    const std::optional<double> seconds = ReadSeconds(fields[7]);
    std::optional<QString> address = ReadText(fields[2]);
    std::optional<QString> item = ReadText(fields[4]);
    std::optional<QString> message = ReadText(fields[8]);
    std::optional<QString> detail = ReadText(fields[9]);
    if (!kind || !attempts || !result || !seconds || !address || !item || !message || !detail) {
        return std::nullopt;
    }
    record.address = std::move(*address);
    record.kind = *kind;
    record.item = std::move(*item);
    record.attempts = *attempts;
    record.result = *result;
    record.seconds = *seconds;
    record.message = std::move(*message);
    record.detail = std::move(*detail);
    return record;
}

QString TransferLogPath() { return QFileInfo(SettingsFilePath()).dir().filePath(kLogFileName); }

QString PreviousTransferLogPath(const QString& logPath) { return logPath + QStringLiteral(".1"); }

namespace {

// The held log for `path`, opened when it is not yet: a log of another path
// is let go, and the operator may be told again about this one.
void HoldFor(HeldLog& held, const QByteArray& path) {
    if (held.path != path) {
        Release(held);
        held.path = path;
        held.told = false;
        held.lockStuck = false;
    }
}

}  // namespace

void PrepareTransferLog(const QString& logPath) {
    HeldLog& held = Held();
    const std::lock_guard guard(held.mutex);
    HoldFor(held, FileNameBytes(logPath));
    if (held.fd >= 0 && StillNamed(held.fd, held.path)) {
        return;
    }
    Release(held);
    std::string cause;
    held.fd = OpenForAppend(held.path, cause);
}

bool AppendTransferRecord(const TransferRecord& record, const QString& logPath, qint64 limit) {
    const std::string line = FormatTransferRecord(record);
    HeldLog& held = Held();
    const std::lock_guard guard(held.mutex);
    HoldFor(held, FileNameBytes(logPath));
    std::string cause;
    bool written = false;
    if (LockedForAppend(held, FileNameBytes(PreviousTransferLogPath(logPath)), qint64(line.size()),
                        limit, cause)) {
        written = WriteLocked(held.fd, line, cause);
        ::flock(held.fd, LOCK_UN);
    }
    if (!written) {
        Tell(held, cause);
    }
    return written;
}

std::vector<TransferRecord> TransferRecordsNewestFirst(std::string_view bytes, std::size_t count) {
    std::vector<TransferRecord> records;
    // Only whole lines: what follows the last LF is a line still being written.
    const std::size_t lastEnd = bytes.rfind('\n');
    std::size_t end = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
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
    return records;
}

std::vector<TransferRecord> ReadTransferLog(std::size_t count, const QString& logPath,
                                            qint64 limit) {
    std::vector<TransferRecord> records;
    for (const QString& path : {logPath, PreviousTransferLogPath(logPath)}) {
        if (records.size() >= count) {
            break;
        }
        std::vector<TransferRecord> more =
            TransferRecordsNewestFirst(ReadTail(path, limit), count - records.size());
        std::move(more.begin(), more.end(), std::back_inserter(records));
    }
    return records;
}

}  // namespace pavrix
