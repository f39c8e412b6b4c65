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

// Replaces (or creates) a file with the bytes, through a temporary file in the
// same folder and a rename: a failed or interrupted save leaves the previous
// file whole. The temporary file is hidden (".<name>.<pid>-<n>.tmp"); a save
// removes those of earlier saves of the same file whose process no longer runs.
// Returns FileError::None on success.
FileError SaveWholeFile(const QString& path, std::string_view bytes);

}  // namespace pavrix
