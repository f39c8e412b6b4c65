/*
 * Checks how failed file access is sorted into FileError kinds, and what SaveWholeFile does to a
 * target that exists, is a symbolic link or lies in a missing folder. The errno table feeds
 * FileErrorFromErrno directly, while the read and save tests provoke failures with real paths in
 * the fixture's folder.
 */
#include "platform/file_errors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

class FileErrors : public testing::ProgramDirTest {};

// ENOENT alone does not tell whether the file or its folder is missing, so the path decides: with
// the folder present the result is NotFound, without it PathNotValid.
TEST_F(FileErrors, ErrnoTable) {
    const QString inFolder = Path("absent.msg");
    const QString inMissingFolder = Path("no such folder/absent.msg");
    const struct {
        int error;
        QString path;
        FileError expected;
    } cases[] = {
        {0, inFolder, FileError::None},
        {ENOENT, inFolder, FileError::NotFound},
        {ENOENT, inMissingFolder, FileError::PathNotValid},
        {ENOTDIR, inFolder, FileError::PathNotValid},
        {ENAMETOOLONG, inFolder, FileError::PathNotValid},
        {ENODEV, inFolder, FileError::DriveNotReady},
        {ENXIO, inFolder, FileError::DriveNotReady},
        {ENOMEDIUM, inFolder, FileError::DriveNotReady},
        {EIO, inFolder, FileError::DriveNotReady},
        {EACCES, inFolder, FileError::Other},
        {ENOSPC, inFolder, FileError::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileErrorFromErrno(c.error, c.path), c.expected)
            << c.error << " " << c.path.toStdString();
    }
}

// The limit is inclusive: ten bytes pass a limit of 10 and fail one of 9. The FIFO has no writer,
// so a plain blocking open would hang the test, and /dev/urandom has no end to read up to; both
// must be refused by their type.
TEST_F(FileErrors, ReadRegularFileTakesOnlyARegularFileUpToItsLimit) {
    WriteFile("ten.ini", "0123456789");
    const QString fifo = Path("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const struct {
        QString path;
        std::size_t limit;
        std::optional<std::string> bytes;
        bool absent;
        QString reason;
    } cases[] = {
        {Path("ten.ini"), 10, "0123456789", false, ""},
        {Path("ten.ini"), 9, std::nullopt, false, "it is larger than 9 bytes"},
        {Path("absent.ini"), 10, std::nullopt, true, "No such file or directory"},
        {Path("missing/absent.ini"), 10, std::nullopt, true, "No such file or directory"},
        {m_dir.path(), 10, std::nullopt, false, "it is not a regular file"},
        {fifo, 10, std::nullopt, false, "it is not a regular file"},
        {"/dev/urandom", 1 << 20, std::nullopt, false, "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FileReadFailure failure;
        EXPECT_EQ(ReadRegularFile(c.path, c.limit, &failure), c.bytes);
        EXPECT_EQ(failure.absent, c.absent);
        EXPECT_EQ(failure.reason, c.reason);
    }
    EXPECT_EQ(ByteCountText(1 << 20), "1 MiB");
    EXPECT_EQ(ByteCountText(64 << 10), "64 KiB");
}

TEST_F(FileErrors, ReadWholeFileReportsTheKindOfFailure) {
    // The length is given because a string built from the literal alone would stop at the NUL and
    // hold just "a".
    WriteFile("plain.msg", std::string("a\0b", 3));
    const struct {
        QString path;
        FileError expected;
    } cases[] = {
        {Path("absent.msg"), FileError::NotFound},
        {Path("missing/absent.msg"), FileError::PathNotValid},
        {Path("plain.msg/below"), FileError::PathNotValid},
        {m_dir.path(), FileError::Other},
    };
    for (const auto& c : cases) {
        FileError error = FileError::None;
        EXPECT_EQ(ReadWholeFile(c.path, &error), std::nullopt) << c.path.toStdString();
        EXPECT_EQ(error, c.expected) << c.path.toStdString();
    }
    // Starts as a failure, so the check below proves that a successful read resets it to None.
    FileError error = FileError::Other;
    EXPECT_EQ(ReadWholeFile(Path("plain.msg"), &error), std::string("a\0b", 3));
    EXPECT_EQ(error, FileError::None);
}

TEST_F(FileErrors, SaveKeepsThePermissionsOfAnExistingFile) {
    WriteFile("pavrix.ini", "old");
    const QByteArray path = QFile::encodeName(Path("pavrix.ini"));
    // A new file usually gets 0644 under a umask of 022, so 0604 shows whether the mode was really
    // carried over.
    ASSERT_EQ(::chmod(path.constData(), 0604), 0);
    ASSERT_EQ(SaveWholeFile(Path("pavrix.ini"), "new"), FileError::None);
    struct stat saved {};
    ASSERT_EQ(::stat(path.constData(), &saved), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(saved.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadFile("pavrix.ini"), "new");
}

TEST_F(FileErrors, SaveWritesThroughASymbolicLink) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("real"));
    WriteFile("real/pavrix.ini", "old");
    // The link's target is relative to the folder the link stands in, not to the working
    // directory. Renaming a new file onto the link's own path would replace the link and leave the
    // real file old.
    ASSERT_EQ(::symlink("real/pavrix.ini", QFile::encodeName(Path("pavrix.ini")).constData()), 0);
    ASSERT_EQ(SaveWholeFile(Path("pavrix.ini"), "new"), FileError::None);
    EXPECT_TRUE(QFileInfo(Path("pavrix.ini")).isSymLink());
    EXPECT_EQ(ReadFile("real/pavrix.ini"), "new");
    // Both folders are listed with hidden entries, so a temporary file left beside the link or
    // beside its target would show.
    EXPECT_EQ(QDir(m_dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"pavrix.ini", "real"}));
    EXPECT_EQ(QDir(Path("real"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"pavrix.ini"});
}

// A save must not create the folder it lacks.
TEST_F(FileErrors, SaveToAMissingFolderIsPathNotValid) {
    EXPECT_EQ(SaveWholeFile(Path("missing/pavrix.ini"), "x"), FileError::PathNotValid);
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
}

}  // namespace
}  // namespace pavrix
