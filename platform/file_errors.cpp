/*
 * Reads whole files, replaces files through a rename and reduces errno values to the few kinds of
 * FileError. The regular-file reader opens first, judges the open descriptor and hands a ReadFault
 * up, which becomes the caller's FileReadFailure. A save runs in a fixed order: link target,
 * temporary file, write, fsync, rename, fsync of the folder, clean-up. Until the rename the old
 * content is untouched, so an error before it only costs the temporary file. Since errno lasts
 * only until the next failing call, it is copied before any close or unlink.
 */
#include "platform/file_errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/file_name.h"

namespace pavrix {

namespace {

// ENOENT is the same for a missing file and a missing folder, so the folder is looked at
// separately: for "/a/b.txt" that is "/a".
bool ParentFolderExists(const QString& path) {
    struct stat info {};
    return StatFileName(QFileInfo(path).absolutePath(), &info) && S_ISDIR(info.st_mode);
}

// write may take fewer bytes than it is given: if it takes 4 of 10, the next round offers the
// other 6. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A symbolic link is kept: the file it points to is replaced.
QString ResolvedTarget(const QString& path) {
    struct stat link {};
    if (::lstat(FileNameBytes(path).constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // realpath allocates the result when given a null buffer, hence the free below. If it
        // fails, as for a link to nothing, the save works on the link's own name.
        if (char* const target = ::realpath(FileNameBytes(path).constData(), nullptr)) {
            const QString resolved = FileNameFromBytes(target);
            std::free(target);
            return resolved;
        }
    }
    return path;
}

// The temporary file of a save of `fileName`: ".<name>.<pid>-<attempt>.tmp".
QString TemporaryName(const QString& folder, const QString& fileName, int attempt) {
    return folder + QStringLiteral("/.%1.%2-%3.tmp").arg(fileName).arg(::getpid()).arg(attempt);
}

// The process that made the temporary file `name`, of a save whose temporary
// names start with `prefix` (".<file name>."); 0 when `name` is none of them.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix) {
    constexpr std::string_view kSuffix = ".tmp";
    // The prefix ends and the suffix starts with a dot, so ".a.tmp" matches both ".a." and ".tmp"
    // by sharing one. The size test refuses it; otherwise the length of the middle, 6 - 3 - 4,
    // would wrap around.
    if (!name.starts_with(prefix) || !name.ends_with(kSuffix) ||
        name.size() <= prefix.size() + kSuffix.size()) {
        return 0;
    }
    const std::string_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    const char* const end = middle.data() + middle.size();
    long pid = 0;
    const auto [afterPid, pidError] = std::from_chars(middle.data(), end, pid);
    // The end is tested before the character is read. With prefix ".a.", the name ".a.812-0.tmp"
    // leaves "812-0" and gives 812, while ".a.b.812-0.tmp", a temporary of the file "a.b", leaves
    // "b.812-0" and gives 0.
    if (pidError != std::errc() || afterPid == end || *afterPid != '-' ||
        afterPid == middle.data()) {
        return 0;
    }
    unsigned attempt = 0;
    const auto [afterAttempt, attemptError] = std::from_chars(afterPid + 1, end, attempt);
    if (attemptError != std::errc() || afterAttempt != end || afterAttempt == afterPid + 1) {
        return 0;
    }
    // from_chars accepts a minus sign, and kill takes zero and negative numbers for process
    // groups, so only a positive number that fits pid_t is an owner.
    return pid > 0 && pid == static_cast<pid_t>(pid) ? static_cast<pid_t>(pid) : 0;
}

// A save killed before its rename leaves its temporary file behind. The next
// save of the same file removes those of processes that no longer run; one
// of a running process may be a save in progress and stays.
void RemoveStaleTemporaries(const QString& folder, const QString& fileName) {
    // Directory entries are bytes, so the prefix is compared as bytes too, which also matches
    // names that are not UTF-8.
    const QByteArray prefix = FileNameBytes(QLatin1Char('.') + fileName + QLatin1Char('.'));
    DIR* const dir = ::opendir(FileNameBytes(folder).constData());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner =
            TemporaryOwner(entry->d_name, std::string_view(prefix.constData(), prefix.size()));
        if (owner == 0 || owner == ::getpid()) {
            continue;
        }
        // Signal 0 is not delivered; it only asks whether the process exists. Another failure,
        // such as EPERM for another user's process, means that it runs, so only ESRCH permits the
        // removal.
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace

// The path is used for ENOENT alone. Codes without a case of their own, such as EACCES or ENOSPC,
// become Other.
FileError FileErrorFromErrno(int error, const QString& path) {
    switch (error) {
        case 0:
            return FileError::None;
        case ENOENT:
            return ParentFolderExists(path) ? FileError::NotFound : FileError::PathNotValid;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
            return FileError::PathNotValid;
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM:
        case EIO:
            return FileError::DriveNotReady;
        default:
            return FileError::Other;
    }
}

// Unlike ReadRegularFile, this sets no size limit and does not check what kind of file it opens.
// When `error` is given it is set on success as well, so an old value does not linger.
std::optional<std::string> ReadWholeFile(const QString& path, FileError* error) {
    const auto fail = [&](int code) -> std::optional<std::string> {
        if (error) {
            *error = FileErrorFromErrno(code, path);
        }
        return std::nullopt;
    };
    if (path.isEmpty()) {
        return fail(ENOENT);
    }
    const int fd = OpenFileName(path, O_RDONLY);
    if (fd < 0) {
        return fail(errno);
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // close may change errno, so the read's own code is kept first.
            const int code = errno;
            ::close(fd);
            return fail(code);
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (error) {
        *error = FileError::None;
    }
    return bytes;
}

namespace {

// Why a read of a regular file failed: the system's error (0: none) and the
// reason for the operator.
struct ReadFault {
    int code = 0;
    QString reason;
};

// The reason is the system's message, in the encoding of the locale.
ReadFault ErrnoFault(int code) { return {code, QString::fromLocal8Bit(std::strerror(code))}; }

ReadFault TooLargeFault(std::size_t maxBytes) {
    return {0, QStringLiteral("it is larger than %1").arg(ByteCountText(maxBytes))};
}

// The open file `fd`, `size` bytes as it was opened, read to its end; a file
// that grew past maxBytes is refused.
std::optional<std::string> ReadToEnd(int fd, std::size_t size, std::size_t maxBytes,
                                     ReadFault& fault) {
    // The size from fstat is only a first guess. A file of 10 bytes fills the buffer, which then
    // grows so that one more read can report the end by returning 0.
    std::string bytes(size, '\0');
    std::size_t filled = 0;
    // One byte more than allowed tells a file that grew past the limit.
    for (;;) {
        if (filled == bytes.size()) {
            // The buffer never exceeds maxBytes + 1. With a limit of 100 and a file of 100 bytes
            // it grows to 101: a read of 0 accepts the file, a read of 1 makes 101 and refuses it.
            bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(2 * filled, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fault = ErrnoFault(errno);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        filled += std::size_t(n);
        if (filled > maxBytes) {
            fault = TooLargeFault(maxBytes);
            return std::nullopt;
        }
    }
    // Cuts off the zero bytes of the buffer that no read filled.
    bytes.resize(filled);
    return bytes;
}

// What is at a path that is not empty, when it is a regular file of at most maxBytes.
std::optional<std::string> ReadRegularFileAt(const QString& path, std::size_t maxBytes,
                                             ReadFault& fault) {
    // Without O_NONBLOCK a FIFO would hold the open until a writer comes.
    const int fd = OpenFileName(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        fault = ErrnoFault(errno);
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    struct stat info {};
    // The check is made on the descriptor, not the path, so what is judged is what is then read,
    // even if the path is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        fault = {0, QStringLiteral("it is not a regular file")};
    } else if (std::uint64_t(info.st_size) > maxBytes) {
        fault = TooLargeFault(maxBytes);
    } else {
        bytes = ReadToEnd(fd, std::size_t(info.st_size), maxBytes, fault);
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const QString& path, std::size_t maxBytes,
                                           FileReadFailure* failure) {
    ReadFault fault;
    std::optional<std::string> bytes;
    if (path.isEmpty()) {
        fault = ErrnoFault(ENOENT);
    } else {
        bytes = ReadRegularFileAt(path, maxBytes, fault);
    }
    if (failure && bytes) {
        *failure = {};
    } else if (failure) {
        // ENOTDIR counts as absent as well: when a part of the path is no folder, no file can be
        // there.
        failure->absent = path.isEmpty() || fault.code == ENOENT || fault.code == ENOTDIR;
        // A file refused for its kind or size has code 0, so `error` is None although nothing was
        // read; the reason and the empty result tell of the refusal.
        failure->error = FileErrorFromErrno(path.isEmpty() ? ENOENT : fault.code, path);
        failure->reason = std::move(fault.reason);
    }
    return bytes;
}

QString NotAFileReason(const QString& path) {
    struct stat info {};
    if (path.isEmpty()) {
        return QString();
    }
    if (!StatFileName(path, &info)) {
        // stat follows links, so a link whose target is gone also counts as nothing there.
        const int code = errno;
        return code == ENOENT || code == ENOTDIR ? QString()
                                                 : QString::fromLocal8Bit(std::strerror(code));
    }
    return S_ISREG(info.st_mode) ? QString() : QStringLiteral("it is not a regular file");
}

// A larger unit is used only when it divides evenly, so no figure is rounded: 1048576 gives "1
// MiB", 1572864 gives "1536 KiB" and 1500 gives "1500 bytes".
QString ByteCountText(std::size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    }
    return QStringLiteral("%1 bytes").arg(bytes);
}

FileError SaveWholeFile(const QString& path, std::string_view bytes) {
    if (path.isEmpty()) {
        return FileError::PathNotValid;
    }
    // From here on the link's target is the file being saved, so the temporary file lies in the
    // target's folder and the rename stays within one directory.
    const QString target = ResolvedTarget(path);
    const QFileInfo info(target);
    if (struct stat existing{}; StatFileName(target, &existing) && S_ISDIR(existing.st_mode)) {
        return FileError::Other;
    }
    const QString folder = info.absolutePath();
    int fd = -1;
    QString temporary;
    // O_EXCL refuses a name that exists, such as one left by a dead process that had the same
    // number; the next attempt number is then tried. Any other error ends the save at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryName(folder, info.fileName(), attempt);
        fd = OpenFileName(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) {
            return FileErrorFromErrno(errno, target);
        }
    }
    if (fd < 0) {
        return FileError::Other;
    }
    const QByteArray temporaryName = FileNameBytes(temporary);
    // An existing file keeps its permissions.
    struct stat old {};
    if (StatFileName(target, &old)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    // The data must be on disk before the rename, or a power cut could leave the new name with
    // incomplete content.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    // close stands first in the condition so that it also runs after a failed write. If only close
    // fails, the error is reported as EIO, which gives DriveNotReady.
    if (::close(fd) != 0 || !written) {
        ::unlink(temporaryName.constData());
        return FileErrorFromErrno(written ? EIO : writeError, target);
    }
    if (::rename(temporaryName.constData(), FileNameBytes(target).constData()) != 0) {
        const int code = errno;
        ::unlink(temporaryName.constData());
        return FileErrorFromErrno(code, target);
    }
    // The rename itself survives a power cut once the folder is on disk.
    const int folderFd = OpenFileName(folder, O_RDONLY | O_DIRECTORY);
    // The new file is already in place, so a folder that cannot be opened or synced does not make
    // the save fail.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    RemoveStaleTemporaries(folder, info.fileName());
    return FileError::None;
}

}  // namespace pavrix
