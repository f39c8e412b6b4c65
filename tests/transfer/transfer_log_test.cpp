// The transfer log file: its lines, rotation, readers and writers at once.
#include "transfer/transfer_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "core/settings.h"
#include "tests/support/file_size_limit.h"

namespace pavrix {
namespace {

const QString kLogWriter = QStringLiteral(PAVRIX_BIN_DIR "/log_writer");

TransferRecord SampleRecord(const QString& message = QStringLiteral("Transmission finished!")) {
    TransferRecord record;
    record.time =
        QDateTime::fromString(QStringLiteral("2026-12-19T10:15:02.481+01:00"), Qt::ISODateWithMs)
            .toLocalTime();
    record.display = 12;
    record.address = QStringLiteral("127.0.0.1:4012");
    record.kind = TransferKind::Page;
    record.item = QStringLiteral("/home/op/pages/Sale.msg");
    record.attempts = 2;
    record.result = TransferResult::Succeeded;
    record.seconds = 1.25;
    record.message = message;
    return record;
}

std::string ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void WriteAll(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

class TransferLogFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name = QStringLiteral("pavrix-transfers.log")) const {
        return m_dir.filePath(name);
    }
    QTemporaryDir m_dir;
};

TEST(TransferLogLine, WritesTheDocumentedFields) {
    TransferRecord record = SampleRecord();
    record.time = QDateTime::fromString(QStringLiteral("2026-12-19T10:15:02.481"),
                                        Qt::ISODateWithMs);  // local time
    record.detail = QStringLiteral("a\tb");
    const std::string line = FormatTransferRecord(record);
    const QString offset = record.time.toOffsetFromUtc(record.time.offsetFromUtc())
                               .toString(Qt::ISODateWithMs)
                               .mid(23);
    EXPECT_EQ(line, "2026-12-19T10:15:02.481" + offset.toStdString() +
                        "\t12\t127.0.0.1:4012\tpage\t/home/op/pages/Sale.msg\t2\tok\t1.250\t"
                        "Transmission finished!\ta\\tb\n");
    EXPECT_FALSE(offset.isEmpty());
}

// Every text field reads back as written, whatever it holds.
TEST(TransferLogLine, TextFieldsRoundTrip) {
    const QString texts[] = {
        QString(),
        QStringLiteral("tab\there"),
        QStringLiteral("line\r\nend\rcr\nlf"),
        QStringLiteral("C:\\pages\\new\\t.msg"),
        QStringLiteral("\\t is not a tab, \\\\ two backslashes"),
        QStringLiteral("ends in a backslash\\"),
        QStringLiteral("Anzeige \u00fc\u00df \u20ac \U0001F600"),
        QStringLiteral("\x1b[31mred\x1b[0m \a bell \x7f del \u009b csi \\x41"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("after"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        TransferRecord record = SampleRecord(text);
        record.address = text;
        record.item = text;
        record.detail = text;
        const std::string line = FormatTransferRecord(record);
        ASSERT_EQ(line.back(), '\n');
        const std::string body = line.substr(0, line.size() - 1);
        EXPECT_EQ(body.find_first_of("\r\n"), std::string::npos);
        const std::optional<TransferRecord> back = ParseTransferRecord(body);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, record);
    }
}

// No control character reaches the file raw: a NUL would make the log a
// binary file to grep, an ESC would recolour the terminal that shows it.
TEST(TransferLogLine, ControlCharactersAreWrittenAsHexEscapes) {
    QString every;
    for (char16_t c = 0; c <= 0x9F; ++c) {
        every += QChar(c);
    }
    TransferRecord record = SampleRecord(every);
    record.address = QStringLiteral("a") + QChar(0) + QStringLiteral("b\x1b[2Jc\x7f");
    std::string line = FormatTransferRecord(record);
    ASSERT_EQ(line.back(), '\n');
    line.pop_back();
    EXPECT_NE(line.find("\ta\\x00b\\x1B[2Jc\\x7F\t"), std::string::npos) << line;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        ASSERT_TRUE((byte >= 0x20 && byte != 0x7F) || byte == '\t') << i << ": " << int(byte);
        // U+0080 to U+009F in UTF-8: C2 80 to C2 9F.
        ASSERT_FALSE(byte == 0xC2 && i + 1 < line.size() &&
                     static_cast<unsigned char>(line[i + 1]) <= 0x9F)
            << i;
    }
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 9);
    EXPECT_EQ(ParseTransferRecord(line), record);
}

TEST(TransferLogLine, EveryKindResultAndNoDisplayRoundTrip) {
    for (int kind = 0; kind <= int(TransferKind::Status); ++kind) {
        for (int result = 0; result <= int(TransferResult::Cancelled); ++result) {
            TransferRecord record = SampleRecord();
            record.kind = TransferKind(kind);
            record.result = TransferResult(result);
            record.display = kind == 0 ? -1 : 255;
            std::string line = FormatTransferRecord(record);
            line.pop_back();
            EXPECT_EQ(ParseTransferRecord(line), record) << line;
        }
    }
}

// A long text is cut so that a record stays bounded, never inside a character.
TEST(TransferLogLine, LongTextIsCutWholeCharacters) {
    TransferRecord record = SampleRecord(QString(5000, QChar(0x20AC)));
    record.item = QStringLiteral("x") + QStringLiteral("\U0001F600").repeated(1500);
    std::string line = FormatTransferRecord(record);
    EXPECT_LT(line.size(), 20000u);
    line.pop_back();
    const std::optional<TransferRecord> back = ParseTransferRecord(line);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(record.message.startsWith(back->message));
    EXPECT_GT(back->message.size(), 1000);
    EXPECT_TRUE(record.item.startsWith(back->item));
    EXPECT_FALSE(back->item.back().isHighSurrogate());
}

TEST(TransferLogLine, DamagedLinesReadAsNothing) {
    std::string good = FormatTransferRecord(SampleRecord());
    good.pop_back();
    ASSERT_TRUE(ParseTransferRecord(good));
    const auto replaced = [&](std::size_t field, const std::string& text) {
        std::string line;
        std::size_t start = 0;
        for (std::size_t i = 0; i < 10; ++i) {
            const std::size_t tab = good.find('\t', start);
            line += i == field ? text : good.substr(start, tab - start);
            if (i < 9) {
                line += '\t';
            }
            start = tab + 1;
        }
        return line;
    };
    const std::string damaged[] = {
        "",
        good.substr(0, good.size() / 2),  // cut
        good + "\tname\textra",
        good.substr(0, good.rfind('\t')),  // a field short
        replaced(0, "yesterday"),
        replaced(1, "256"),
        replaced(1, "-1"),
        replaced(1, "12a"),
        replaced(3, "Page"),
        replaced(5, "x"),
        replaced(6, "succeeded"),
        replaced(7, "-1.000"),
        replaced(7, "fast"),
        replaced(7, "2e102"),
        replaced(7, "inf"),
        replaced(7, "1."),
        replaced(8, "unknown \\q escape"),
        replaced(8, "lone backslash\\"),
        replaced(9, "raw\rCR"),
        replaced(9, "short \\x4"),
        replaced(9, "not hex \\xG0"),
    };
    for (const std::string& line : damaged) {
        EXPECT_FALSE(ParseTransferRecord(line)) << line;
    }
}

// The name is an eleventh field, written only for a named display: a record
// of an unnamed one is the ten fields that readers know.
TEST(TransferLogLine, TheNameFollowsTheTenFieldsWhenThereIsOne) {
    TransferRecord record = SampleRecord();
    const std::string unnamed = FormatTransferRecord(record);
    EXPECT_EQ(std::count(unnamed.begin(), unnamed.end(), '\t'), 9);
    record.name = QStringLiteral("Gleis 3\tS\u00fcd \\ Ost");
    const std::string named = FormatTransferRecord(record);
    EXPECT_EQ(named, unnamed.substr(0, unnamed.size() - 1) +
                         "\tGleis 3\\tS\xC3\xBC"
                         "d \\\\ Ost\n");
    EXPECT_EQ(ParseTransferRecord(named.substr(0, named.size() - 1)), record);
    const std::optional<TransferRecord> old =
        ParseTransferRecord(unnamed.substr(0, unnamed.size() - 1));
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->name.isEmpty());
    // A damaged name damages the record, as any other text field does.
    EXPECT_FALSE(ParseTransferRecord(unnamed.substr(0, unnamed.size() - 1) + "\tbad \\q"));
}

TEST(TransferLogPathTest, LiesBesideTheSettingsFile) {
    QTemporaryDir dir;
    SetSettingsFilePath(dir.filePath(QStringLiteral("elsewhere/pavrix.ini")));
    EXPECT_EQ(QDir::cleanPath(TransferLogPath()),
              QDir::cleanPath(dir.filePath(QStringLiteral("elsewhere/pavrix-transfers.log"))));
    SetSettingsFilePath(QString());
}

TEST_F(TransferLogFileTest, AppendsOneLinePerRecordAndReadsNewestFirst) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(AppendTransferRecord(SampleRecord(QString::number(i)), Path()));
    }
    const std::vector<TransferRecord> latest = ReadTransferLog(3, Path());
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest[0].message, QStringLiteral("4"));
    EXPECT_EQ(latest[1].message, QStringLiteral("3"));
    EXPECT_EQ(latest[2].message, QStringLiteral("2"));
    EXPECT_EQ(ReadTransferLog(100, Path()).size(), 5u);
}

TEST_F(TransferLogFileTest, ReadsAcrossThePreviousFileAndSkipsDamagedLines) {
    const auto line = [](const char* message) {
        return FormatTransferRecord(SampleRecord(message));
    };
    std::string cut = line("cut");
    cut.resize(cut.size() / 2);
    WriteAll(PreviousTransferLogPath(Path()),
             line("old 1") + "garbage\n" + line("old 2") + "\n" + line("old 3"));
    // The last line lacks its end: cut off while written.
    WriteAll(Path(), line("new 1") + "bad\tline\n" + line("new 2") + cut);
    std::vector<QString> messages;
    for (const TransferRecord& record : ReadTransferLog(100, Path())) {
        messages.push_back(record.message);
    }
    EXPECT_EQ(messages, (std::vector<QString>{"new 2", "new 1", "old 3", "old 2", "old 1"}));
    ASSERT_EQ(ReadTransferLog(3, Path()).size(), 3u);
    EXPECT_EQ(ReadTransferLog(3, Path()).back().message, QStringLiteral("old 3"));
}

// A record after a cut line starts a line of its own: only the cut one is lost.
TEST_F(TransferLogFileTest, AnAppendAfterACutLineKeepsItsOwnLine) {
    std::string cut = FormatTransferRecord(SampleRecord(QStringLiteral("cut")));
    cut.resize(cut.size() - 5);
    WriteAll(Path(), cut);
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("after")), Path()));
    const std::vector<TransferRecord> records = ReadTransferLog(10, Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, QStringLiteral("after"));
}

// The reader looks at no more than the limit (and a little slack) of each
// file: the head of a file far beyond it is not read.
TEST_F(TransferLogFileTest, ReadingIsBoundedToTheTailOfEachFile) {
    const std::string old = FormatTransferRecord(SampleRecord(QStringLiteral("head")));
    const std::string recent = FormatTransferRecord(SampleRecord(QStringLiteral("tail")));
    std::string bytes;
    while (bytes.size() < std::size_t(3 * kTransferLogLimit)) {
        bytes += old;
    }
    while (bytes.size() < std::size_t(5 * kTransferLogLimit)) {
        bytes += recent;
    }
    WriteAll(Path(), bytes);
    const std::vector<TransferRecord> records = ReadTransferLog(1000000, Path());
    ASSERT_FALSE(records.empty());
    EXPECT_LT(records.size() * recent.size(), std::size_t(2 * kTransferLogLimit));
    for (const TransferRecord& record : records) {
        ASSERT_EQ(record.message, QStringLiteral("tail"));
    }
}

// At 1 MiB the log becomes the previous file; a later rotation replaces that.
TEST_F(TransferLogFileTest, RotatesAtTheLimitKeepingExactlyOnePreviousFile) {
    const std::string line = FormatTransferRecord(SampleRecord(QStringLiteral("filler")));
    const TransferRecord next = SampleRecord(QStringLiteral("next"));
    const qint64 nextSize = qint64(FormatTransferRecord(next).size());
    // Exactly at the limit after the next append: no rotation yet.
    std::string bytes;
    while (qint64(bytes.size() + line.size()) <= kTransferLogLimit - nextSize) {
        bytes += line;
    }
    bytes.append(std::size_t(kTransferLogLimit - nextSize) - bytes.size() - 1, 'x');
    bytes += '\n';
    WriteAll(Path(), bytes);
    ASSERT_TRUE(AppendTransferRecord(next, Path()));
    EXPECT_EQ(QFileInfo(Path()).size(), kTransferLogLimit);
    EXPECT_FALSE(QFile::exists(PreviousTransferLogPath(Path())));

    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("first after")), Path()));
    EXPECT_EQ(QFileInfo(PreviousTransferLogPath(Path())).size(), kTransferLogLimit);
    EXPECT_EQ(ReadAll(Path()), FormatTransferRecord(SampleRecord(QStringLiteral("first after"))));

    // Fill the new file past the limit: the previous file is replaced.
    while (QFileInfo(Path()).size() + qint64(line.size()) <= kTransferLogLimit) {
        ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("filler")), Path()));
    }
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("second after")), Path()));
    const std::vector<TransferRecord> previous =
        ReadTransferLog(100000, PreviousTransferLogPath(Path()));
    ASSERT_FALSE(previous.empty());
    EXPECT_EQ(previous.back().message, QStringLiteral("first after"));
    EXPECT_EQ(ReadTransferLog(1, Path())[0].message, QStringLiteral("second after"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
}

// A writer that finds the lock taken waits for the other one's rotation, but
// never appends to the file being renamed; a lock held past the wait (not a
// rotation of ours) costs the record, once said, and no wait after it.
TEST_F(TransferLogFileTest, AWriterNeverAppendsToALockedLog) {
    const std::string line = FormatTransferRecord(SampleRecord(QStringLiteral("filler")));
    std::string bytes;
    while (qint64(bytes.size()) < kTransferLogLimit) {
        bytes += line;
    }
    WriteAll(Path(), bytes);
    const int other = ::open(QFile::encodeName(Path()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(AppendTransferRecord(SampleRecord(QStringLiteral("beside")), Path()));
    EXPECT_FALSE(AppendTransferRecord(SampleRecord(QStringLiteral("beside")), Path()));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ReadAll(Path()) == bytes) << "the locked log was written";
    EXPECT_FALSE(QFile::exists(PreviousTransferLogPath(Path())));
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("lock"), std::string::npos) << told;
    ::close(other);
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("rotated")), Path()));
    EXPECT_TRUE(ReadAll(PreviousTransferLogPath(Path())) == bytes);
    EXPECT_EQ(ReadAll(Path()), FormatTransferRecord(SampleRecord(QStringLiteral("rotated"))));
}

// Another writer's rotation, or an operator who moves or removes the log:
// the next record goes to the file of that name, never to the old one.
TEST_F(TransferLogFileTest, AppendsFollowTheLogWhenItIsRenamedOrRemoved) {
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("one")), Path()));
    ASSERT_TRUE(QFile::rename(Path(), PreviousTransferLogPath(Path())));
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("two")), Path()));
    ASSERT_TRUE(QFile::remove(PreviousTransferLogPath(Path())));
    ASSERT_TRUE(QFile::copy(Path(), Path(QStringLiteral("copy"))));
    ASSERT_TRUE(QFile::remove(Path()));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("copy")), Path()));
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("three")), Path()));
    EXPECT_EQ(ReadAll(Path()), FormatTransferRecord(SampleRecord(QStringLiteral("two"))) +
                                   FormatTransferRecord(SampleRecord(QStringLiteral("three"))));
}

// Holds every free descriptor of the process (under a lowered limit) while it lives.
class DescriptorsTaken {
public:
    DescriptorsTaken() {
        getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit low = m_old;
        low.rlim_cur = std::min<rlim_t>(m_old.rlim_cur, 512);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) {
            m_taken.push_back(fd);
        }
        m_exhausted = errno == EMFILE;
    }
    ~DescriptorsTaken() {
        for (const int fd : m_taken) {
            ::close(fd);
        }
        setrlimit(RLIMIT_NOFILE, &m_old);
    }
    DescriptorsTaken(const DescriptorsTaken&) = delete;
    DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;
    bool exhausted() const { return m_exhausted; }

private:
    rlimit m_old{};
    std::vector<int> m_taken;
    bool m_exhausted = false;
};

// The log keeps its descriptor: with none left in the process (a fleet whose
// links took them all), records are still written, a rotation included.
TEST_F(TransferLogFileTest, RecordsAreWrittenWhenDescriptorsRunOut) {
    const std::string line = FormatTransferRecord(SampleRecord(QStringLiteral("first")));
    const qint64 limit = qint64(line.size()) * 3;
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("first")), Path(), limit));
    bool written[5] = {};
    {
        const DescriptorsTaken taken;
        ASSERT_TRUE(taken.exhausted());
        ASSERT_LT(::dup(0), 0);
        for (int i = 0; i < 5; ++i) {
            written[i] = AppendTransferRecord(SampleRecord(QString::number(i)), Path(), limit);
        }
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(written[i]) << i;
    }
    std::vector<QString> messages;
    for (const TransferRecord& record : ReadTransferLog(100, Path(), limit)) {
        messages.push_back(record.message);
    }
    EXPECT_EQ(messages, (std::vector<QString>{"4", "3", "2", "1", "0", "first"}));
}

// A write cut short (a full disk, a file size limit) is taken back: the file
// ends with the last whole record, and the next one that fits is whole.
TEST_F(TransferLogFileTest, AShortWriteLeavesNoHalfRecord) {
    const std::string first = FormatTransferRecord(SampleRecord(QStringLiteral("first")));
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("first")), Path()));
    {
        const testing::FileSizeLimit full(rlim_t(first.size() + first.size() / 2));
        ASSERT_TRUE(full.active());
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(AppendTransferRecord(SampleRecord(QStringLiteral("cut")), Path()));
        EXPECT_FALSE(AppendTransferRecord(SampleRecord(QStringLiteral("cut")), Path()));
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_EQ(ReadAll(Path()), first);
    }
    ASSERT_TRUE(AppendTransferRecord(SampleRecord(QStringLiteral("after")), Path()));
    EXPECT_EQ(ReadAll(Path()), first + FormatTransferRecord(SampleRecord(QStringLiteral("after"))));
}

// A log planted as a link (in a shared folder, to a file of the user's) is
// neither followed nor created through; nor is another user's file written.
// Each is said once on standard error, and the append only fails.
TEST_F(TransferLogFileTest, ALinkOrAnotherUsersFileIsRefusedAndSaidOnce) {
    WriteAll(Path(QStringLiteral("target")), "mine\n");
    struct Case {
        const char* name;
        std::function<void(const QString&)> plant;
        const char* cause;
    };
    const Case cases[] = {
        {"link to a file",
         [&](const QString& log) { QFile::link(Path(QStringLiteral("target")), log); },
         "symbolic link"},
        {"dangling link",
         [&](const QString& log) { QFile::link(Path(QStringLiteral("made")), log); },
         "symbolic link"},
        {"another user's file",
         [&](const QString& log) {
             WriteAll(log, "theirs\n");
             ASSERT_EQ(::chown(QFile::encodeName(log).constData(), ::geteuid() + 1, ::getegid()),
                       0);
         },
         "another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = Path(QString::fromLatin1(c.name) + QStringLiteral(".log"));
        c.plant(log);
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(log).constData(), &info), 0);
        if (!S_ISLNK(info.st_mode) && info.st_uid == ::geteuid()) {
            GTEST_SKIP() << "cannot give a file to another user";
        }
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(AppendTransferRecord(SampleRecord(), log));
        EXPECT_FALSE(AppendTransferRecord(SampleRecord(), log));
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find(c.cause), std::string::npos) << told;
        EXPECT_NE(told.find(QFile::encodeName(log).toStdString()), std::string::npos) << told;
        EXPECT_TRUE(ReadTransferLog(10, log).empty());
    }
    EXPECT_EQ(ReadAll(Path(QStringLiteral("target"))), "mine\n");
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("made"))));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("another user's file.log"))), "theirs\n");
}

// A log that is no regular file, or whose folder is missing, is not written
// and does not hang (a pipe without reader would block an ordinary open).
TEST_F(TransferLogFileTest, AnUnwritableLogIsSkipped) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("dir.log")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("fifo.log"))).constData(), 0600), 0);
    for (const QString& path : {Path(QStringLiteral("dir.log")), Path(QStringLiteral("fifo.log")),
                                Path(QStringLiteral("missing/pavrix-transfers.log"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(AppendTransferRecord(SampleRecord(), path));
        EXPECT_TRUE(ReadTransferLog(10, path).empty());
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("missing"))));
}

// Two processes appending at once: every line whole, none lost, none twice,
// no empty line between them; then again with rotations between them: every
// line still whole, and no file past the limit (nothing appended to a file
// after it was renamed).
TEST_F(TransferLogFileTest, TwoWritersNeverMixLines) {
    constexpr int kCount = 10000;
    for (const qint64 limit : {qint64(1) << 40, qint64(64 * 1024)}) {
        SCOPED_TRACE(limit);
        QFile::remove(Path());
        QFile::remove(PreviousTransferLogPath(Path()));
        QProcess a;
        QProcess b;
        for (auto [process, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            process->start(kLogWriter, {Path(), QLatin1String(name), QString::number(kCount),
                                        QString::number(limit)});
        }
        for (QProcess* process : {&a, &b}) {
            ASSERT_TRUE(process->waitForFinished(60000));
            EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process->exitCode(), 0);
        }
        std::set<QString> seen;
        std::size_t lines = 0;
        for (const QString& path : {Path(), PreviousTransferLogPath(Path())}) {
            const std::string bytes = ReadAll(path);
            std::size_t start = 0;
            while (start < bytes.size()) {
                const std::size_t end = bytes.find('\n', start);
                ASSERT_NE(end, std::string::npos) << "the file ends inside a line";
                const std::optional<TransferRecord> record =
                    ParseTransferRecord(std::string_view(bytes).substr(start, end - start));
                ASSERT_TRUE(record) << "not one record: " << bytes.substr(start, end - start);
                EXPECT_TRUE(seen.insert(record->message).second) << "twice";
                ++lines;
                start = end + 1;
            }
            EXPECT_LE(QFileInfo(path).size(), limit) << "past the limit";
        }
        if (limit > kTransferLogLimit) {
            EXPECT_EQ(lines, std::size_t(2 * kCount));
            EXPECT_FALSE(QFile::exists(PreviousTransferLogPath(Path())));
        } else {
            EXPECT_TRUE(QFile::exists(PreviousTransferLogPath(Path())));
        }
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(),
                  limit > kTransferLogLimit ? 1 : 2);
    }
}

}  // namespace
}  // namespace pavrix
