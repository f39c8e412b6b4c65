// File-system errors as the operator is told of them.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace pavrix {

enum class FileError {
    None,
    NotFound,       // "File not found"
    PathNotValid,   // a folder of the path is missing, or the name is invalid
    DriveNotReady,  // the device or medium does not answer
    Other,          // any other error: the operation ends without a message
};

// The kind of an errno value; `path` tells a missing file from a missing folder.
FileError FileErrorFromErrno(int error, const QString& path);

// Reads a whole file as bytes.
std::optional<std::string> ReadWholeFile(const QString& path, FileError* error = nullptr);

// Why a file was not read by ReadRegularFile.
struct FileReadFailure {
    bool absent = false;  // nothing is at the path: no file to keep
    FileError error = FileError::None;
    QString reason;  // for the operator, e.g. "it is not a regular file"
};

// Reads a regular file of at most maxBytes bytes whole. Anything else at the
// path (a folder, a FIFO, a device) is refused without waiting for a writer,
// and so is a larger file, without reading more than maxBytes + 1 bytes.
std::optional<std::string> ReadRegularFile(const QString& path, std::size_t maxBytes,
                                           FileReadFailure* failure = nullptr);

// Why what is at `path` is no file to read, for the operator: "it is not a
// regular file" (a folder, a FIFO, a device) or the system's reason; empty
// when nothing is there or it is a regular file. Never opens the path.
QString NotAFileReason(const QString& path);

// "1 MiB", "64 KiB" or "100 bytes".
QString ByteCountText(std::size_t bytes);

// Replaces (or creates) a file with the bytes, through a temporary file in the
// same folder and a rename: a failed or interrupted save leaves the previous
// file whole. The temporary file is hidden (".<name>.<pid>-<n>.tmp"); a save
// removes those of earlier saves of the same file whose process no longer runs.
// Returns FileError::None on success.
FileError SaveWholeFile(const QString& path, std::string_view bytes);

}  // namespace pavrix
