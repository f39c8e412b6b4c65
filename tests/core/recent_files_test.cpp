/*
 * These tests exercise the recent-file lists kept in pavrix.ini, one list for each kind of file.
 * Names are noted or dropped, and the outcome is read back either through RecentFiles or as the
 * raw bytes of the file. The settings file is the state the calls share, and the fixture writes it
 * afresh for each test.
 */
#include "core/recent_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

// The foreign key inside [Recent Files] and the section after it show whether new keys land at the
// end of their own section without disturbing their surroundings.
constexpr const char* kSettings =
    "; a comment\r\n"
    "[Dimension Config]\r\n"
    "ID001=2x080,Mono\r\n"
    "[Recent Files]\r\n"
    "Other=kept\r\n"
    "[Communication]\r\n"
    "ComPort=1\r\n";

class RecentFilesTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteFile("pavrix.ini", kSettings);
    }
    QString File(int n) const { return Path(QStringLiteral("f%1.msg").arg(n)); }
};

TEST_F(RecentFilesTest, TheLastEightOfEachKindLatestFirstEachOnce) {
    // Ten names leave 10 down to 3. Noting 5 again moves it to the front without adding an entry,
    // so 3 must stay as the eighth.
    for (int n = 1; n <= 10; ++n) {
        ASSERT_TRUE(NoteRecentFile(RecentKind::Message, File(n)));
    }
    ASSERT_TRUE(NoteRecentFile(RecentKind::Message, File(5)));
    ASSERT_TRUE(NoteRecentFile(RecentKind::Scrolling, File(1)));
    EXPECT_EQ(RecentFiles(RecentKind::Message), (QStringList{File(5), File(10), File(9), File(8),
                                                             File(7), File(6), File(4), File(3)}));
    EXPECT_EQ(RecentFiles(RecentKind::Scrolling), QStringList{File(1)});
    EXPECT_TRUE(RecentFiles(RecentKind::Schedule).isEmpty());

    ASSERT_TRUE(DropRecentFile(RecentKind::Message, File(10)));
    EXPECT_EQ(RecentFiles(RecentKind::Message).size(), 7);
    EXPECT_FALSE(RecentFiles(RecentKind::Message).contains(File(10)));
}

// The list's keys go into its section; every other line keeps its bytes.
TEST_F(RecentFilesTest, OnlyTheListsKeysChange) {
    ASSERT_TRUE(NoteRecentFile(RecentKind::Schedule, File(1)));
    const std::string written = ReadFile("pavrix.ini");
    const std::string before =
        "; a comment\r\n[Dimension Config]\r\nID001=2x080,Mono\r\n"
        "[Recent Files]\r\nOther=kept\r\n";
    const std::string after = "[Communication]\r\nComPort=1\r\n";
    ASSERT_TRUE(written.starts_with(before));
    ASSERT_TRUE(written.ends_with(after));
    // The two assertions above must hold first, otherwise the start or length given to substr
    // could be out of range.
    const std::string keys =
        written.substr(before.size(), written.size() - before.size() - after.size());
    EXPECT_EQ(keys.substr(0, keys.find("\r\n")),
              "Schedule1=\"" + QFile::encodeName(File(1)).toStdString() + "\"");
    // Eight lines are written although only one name was noted, which matches the limit of eight
    // names.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), '\n'), 8);
}

// Names as the file system has them: blanks at either end, quotes, letters
// beyond Windows-1252; a name with a line break would break the file.
TEST_F(RecentFilesTest, NamesComeBackAsTheyWere) {
    // The second name has quotes of its own, which must survive inside the quotes put round the
    // value in the file.
    const QStringList names = {Path(" spaced .msg"), Path("\"quoted\""), Path("\u0436\u4e2d.msg")};
    for (const QString& name : names) {
        ASSERT_TRUE(NoteRecentFile(RecentKind::Message, name));
    }
    EXPECT_EQ(RecentFiles(RecentKind::Message), (QStringList{names[2], names[1], names[0]}));
    EXPECT_FALSE(NoteRecentFile(RecentKind::Message, Path("two\nlines")));
    EXPECT_EQ(RecentFiles(RecentKind::Message).size(), 3);
}

// The configuration makes the settings file; the list does not.
TEST_F(RecentFilesTest, NoSettingsFileNoList) {
    // SetUp has already written the file, so it has to be removed to get this case.
    ASSERT_TRUE(QFile::remove(Path("pavrix.ini")));
    EXPECT_FALSE(NoteRecentFile(RecentKind::Message, File(1)));
    EXPECT_FALSE(QFile::exists(Path("pavrix.ini")));
    EXPECT_TRUE(RecentFiles(RecentKind::Message).isEmpty());
}

}  // namespace
}  // namespace pavrix
