// Every writer replaces its file whole: a writer killed at any moment of a
// save leaves the old file or the new one, and its temporary file never
// stands where the program reads the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_errors.h"

namespace pavrix {
namespace {

const QString kSaveWriter = QStringLiteral(PAVRIX_BIN_DIR "/save_writer");

constexpr int kKillsPerWriter = 40;

std::string ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// The names in the folder, hidden ones too, sorted.
std::vector<std::string> FolderEntries(const QString& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(folder).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        names.push_back(name.toStdString());
    }
    return names;
}

// Waits until the writer has reported so many more saves.
bool WaitForLines(QProcess& writer, int lines) {
    while (lines > 0) {
        if (writer.canReadLine()) {
            writer.readLine();
            --lines;
        } else if (!writer.waitForReadyRead(60000)) {
            return false;
        }
    }
    return true;
}

struct WriterCase {
    const char* kind;
    const char* fileName;
};

void PrintTo(const WriterCase& writer, std::ostream* out) { *out << writer.kind; }

std::string CaseName(const ::testing::TestParamInfo<WriterCase>& info) { return info.param.kind; }

class KilledSave : public ::testing::TestWithParam<WriterCase> {
protected:
    QString Path() const { return m_dir.filePath(GetParam().fileName); }

    // One whole save of a version; the stderr of a failed one.
    std::string SaveOnce(const char* version) const {
        QProcess writer;
        writer.start(kSaveWriter, {GetParam().kind, Path(), "once", version});
        if (!writer.waitForFinished(60000)) {
            writer.kill();
            writer.waitForFinished();
            return "did not end";
        }
        if (writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0) {
            return "failed: " + writer.readAllStandardError().toStdString();
        }
        return {};
    }

    // How long one save of the writer's loop takes, in microseconds; 0 when it fails.
    long SaveMicroseconds() const {
        constexpr int kSaves = 6;
        QProcess writer;
        writer.start(kSaveWriter, {GetParam().kind, Path(), "loop"});
        long microseconds = 0;
        if (WaitForLines(writer, 1)) {
            QElapsedTimer timer;
            timer.start();
            if (WaitForLines(writer, kSaves)) {
                microseconds = std::max<long>(long(timer.nsecsElapsed() / 1000 / kSaves), 1);
            }
        }
        writer.kill();
        writer.waitForFinished(30000);
        return microseconds;
    }

    QTemporaryDir m_dir;
};

// The writer saves A, B, A, ... without pause and is killed after a random
// time of up to three saves; each kill is checked at once.
TEST_P(KilledSave, LeavesTheOldFileOrTheNewOneWhole) {
    ASSERT_TRUE(m_dir.isValid());
    const std::string fileName = GetParam().fileName;
    // Lines edited by hand must survive the settings writer too.
    WriteBytes(Path(),
               "; kept\r\n[Communication]\r\nDelay Period=250\r\n"
               "[Serial Devices]\r\nCOM1=/dev/ttyUSB0\r\n");
    ASSERT_EQ(SaveOnce("A"), "");
    const std::string versionA = ReadBytes(Path());
    ASSERT_EQ(SaveOnce("B"), "");
    const std::string versionB = ReadBytes(Path());
    ASSERT_EQ(SaveOnce("A"), "");
    ASSERT_EQ(ReadBytes(Path()), versionA) << "a save of A over B gives other bytes than over A";
    ASSERT_NE(versionA, versionB);

    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const long saveMicroseconds = SaveMicroseconds();
    ASSERT_GT(saveMicroseconds, 0);
    std::uniform_int_distribution<long> moment(0, 3 * saveMicroseconds);

    int midSave = 0;  // kills that left a temporary file: the save was cut short
    int leftA = 0;
    int leftB = 0;
    for (int kill = 0; kill < kKillsPerWriter; ++kill) {
        QProcess writer;
        writer.start(kSaveWriter, {GetParam().kind, Path(), "loop"});
        // Past the start-up, the kill falls anywhere in the next three saves.
        ASSERT_TRUE(WaitForLines(writer, 1)) << writer.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << "the writer ended by itself: " << writer.readAllStandardError().toStdString();

        const std::string left = ReadBytes(Path());
        leftA += left == versionA;
        leftB += left == versionB;
        ASSERT_TRUE(left == versionA || left == versionB)
            << "kill " << kill << " left " << left.size() << " bytes; version A has "
            << versionA.size() << ", B " << versionB.size();
        bool temporaryLeft = false;
        for (const std::string& entry : FolderEntries(m_dir.path())) {
            if (entry == fileName) {
                continue;
            }
            temporaryLeft = true;
            // Hidden, and not of the file's own extension, so no file dialog lists it.
            EXPECT_TRUE(entry.starts_with("." + fileName + ".") && entry.ends_with(".tmp"))
                << entry;
        }
        midSave += temporaryLeft;
    }
    EXPECT_GT(midSave, 0) << "no kill fell within a save";
    EXPECT_GT(leftA, 0);
    EXPECT_GT(leftB, 0);

    // The next save clears what the killed ones left.
    ASSERT_EQ(SaveOnce("B"), "");
    EXPECT_EQ(ReadBytes(Path()), versionB);
    EXPECT_EQ(FolderEntries(m_dir.path()), std::vector<std::string>{fileName});
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, KilledSave,
    ::testing::Values(WriterCase{"whole", "plain.txt"}, WriterCase{"ini", "langSetting.INI"},
                      WriterCase{"msg", "page.msg"}, WriterCase{"sch", "week.sch"},
                      WriterCase{"srl", "banner.srl"}, WriterCase{"settings", "pavrix.ini"}),
    CaseName);

// A process id that no process has now: one of a program that has ended.
qint64 EndedProcessId() {
    QProcess ended;
    ended.start(kSaveWriter, {});
    if (!ended.waitForStarted(30000)) {
        return 0;
    }
    const qint64 pid = ended.processId();
    ended.waitForFinished(30000);
    return pid;
}

TEST(StaleTemporaries, ASaveRemovesOnlyThoseOfItsFileWhoseProcessHasEnded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 ended = EndedProcessId();
    ASSERT_GT(ended, 0);
    const QString dead = QString::number(ended);
    const QString running = QString::number(::getppid());
    const QStringList removed = {
        ".page.msg." + dead + "-0.tmp",
        ".page.msg." + dead + "-12.tmp",
    };
    const QStringList kept = {
        ".page.msg." + running + "-0.tmp",  // a save in progress elsewhere
        ".other.msg." + dead + "-0.tmp",    // of another file
        ".page.msg." + dead + ".tmp",
        ".page.msg." + dead + "-.tmp",
        ".page.msg.-" + dead + "-0.tmp",
        ".page.msg.x" + dead + "-0.tmp",
        ".page.msg." + dead + "-0.tmp.bak",
        ".page.msg.0-0.tmp",
        ".page.msg.99999999999999999999-0.tmp",
        "page.msg." + dead + "-0.tmp",
        ".page.msg.tmp",
    };
    for (const QString& name : removed + kept) {
        WriteBytes(dir.filePath(name), "left");
    }
    ASSERT_EQ(SaveWholeFile(dir.filePath("page.msg"), "new"), FileError::None);
    QStringList expected = kept;
    expected << "page.msg";
    expected.sort();
    std::vector<std::string> expectedNames;
    for (const QString& name : expected) {
        expectedNames.push_back(name.toStdString());
    }
    EXPECT_EQ(FolderEntries(dir.path()), expectedNames);
    EXPECT_EQ(ReadBytes(dir.filePath("page.msg")), "new");
}

}  // namespace
}  // namespace pavrix
