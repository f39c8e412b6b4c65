/*
 * Checks which folder the program uses for its settings, its language file, file dialogs and new
 * documents, both for a copy with pavrix.ini beside the program and for an installed one. The
 * first test hands the folders straight to SettingsDirFor. The fixture's tests instead point the
 * program folder and XDG_CONFIG_HOME into a test tree, then call functions that find the paths
 * themselves. Creating a file partway through a test changes the later answers, so the order of
 * steps matters. LoadSettings puts its results in the globals DisplayTable and LinkSettings, where
 * the tests read them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

using testing::ProgramDirTest;

TEST(SettingsDirFor, BesideTheProgramWinsElseTheXdgFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString xdg = root.filePath(QStringLiteral("xdg"));
    const struct {
        QString xdgConfigHome;
        QString expected;
    } cases[] = {
        {xdg, xdg + "/pavrix"},
        {QString(), home + "/.config/pavrix"},
        // A relative XDG_CONFIG_HOME is ignored, as the base directory rule says.
        {QStringLiteral("relative/cfg"), home + "/.config/pavrix"},
    };
    // This loop has to run before pavrix.ini is created below, while the XDG and home arguments
    // still decide the folder.
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsDirFor(bin, c.xdgConfigHome, home), c.expected)
            << c.xdgConfigHome.toStdString();
    }
    // A pavrix.ini beside the program: a portable copy keeps its files there.
    QFile beside(bin + "/pavrix.ini");
    // Opening for writing creates the file. It stays empty, because its presence alone is enough.
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    // The same three cases now all give bin: the file beside the program outranks even an absolute
    // XDG_CONFIG_HOME.
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsDirFor(bin, c.xdgConfigHome, home), bin) << c.xdgConfigHome.toStdString();
    }
    // A folder named pavrix.ini is no settings file.
    const QString other = root.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other + "/pavrix.ini"));
    EXPECT_EQ(SettingsDirFor(other, xdg, home), xdg + "/pavrix");
}

// An installed program: no pavrix.ini beside it.
class InstalledSettingsTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        m_savedXdg = qgetenv("XDG_CONFIG_HOME");
        // qgetenv gives an empty array both for an unset variable and for an empty one, so this
        // flag is needed to restore the right state. It is set before the assertion below because
        // googletest runs TearDown even when SetUp fails.
        m_hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("usr/bin"))));
        SetProgramDir(Path(QStringLiteral("usr/bin")), false);
        // The config folder is named here but not created, so a test can see whether the program
        // makes it.
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toLocal8Bit());
    }
    // The environment belongs to the whole process, so a changed XDG_CONFIG_HOME would carry over
    // into later tests.
    void TearDown() override {
        if (m_hadXdg) {
            qputenv("XDG_CONFIG_HOME", m_savedXdg);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        ProgramDirTest::TearDown();
    }

    QByteArray m_savedXdg;
    bool m_hadXdg = false;
};

TEST_F(InstalledSettingsTest, TheUserFolderAppearsWithTheFirstSave) {
    const QString folder = Path(QStringLiteral("config/pavrix"));
    EXPECT_EQ(SettingsFilePath(), QDir::toNativeSeparators(folder + "/pavrix.ini"));
    EXPECT_EQ(LanguageFilePath(), QDir::toNativeSeparators(folder + "/langSetting.INI"));
    EXPECT_FALSE(SettingsBesideProgram());

    // Starting reads nothing and creates nothing.
    LoadSettings();
    // With no file to read the rate is 9600, which is why the test saves a different one, 4800.
    EXPECT_EQ(LinkSettings.Baudrate, 9600);
    EXPECT_FALSE(QFileInfo::exists(folder));

    DisplayTableType table{};
    table[1] = {2, 80, 1, "127.0.0.1:2000"};
    ASSERT_TRUE(SaveSettings(table, 1, 4800, 1));
    // Entry 1 becomes the key ID001, and its 80 columns are written with three digits as 080.
    EXPECT_NE(ReadFile(QStringLiteral("config/pavrix/pavrix.ini")).find("ID001=2x080,Tri"),
              std::string::npos);
    // A pavrix.ini here would turn the installed program into one that keeps its files beside
    // itself.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("usr/bin/pavrix.ini"))));

    // Emptied first, so that the 80 columns checked below must come from the saved file.
    DisplayTable = {};
    LoadSettings();
    EXPECT_EQ(DisplayTable[1].Columns, 80);
    EXPECT_EQ(LinkSettings.Baudrate, 4800);
}

TEST_F(InstalledSettingsTest, APavrixIniBesideTheProgramKeepsEveryFileThere) {
    WriteFile(QStringLiteral("usr/bin/pavrix.ini"),
              "[Communication]\r\nBaudrate=2400\r\n[Language]\r\nLanguage=2\r\n");
    WriteFile(QStringLiteral("usr/bin/langSetting.INI"), "[Main]\r\nCaption=Beside\r\n");
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("config/pavrix"))));
    // A competing user file with another rate: reading 2400 below shows that the two files are
    // neither mixed nor taken in the wrong order.
    WriteFile(QStringLiteral("config/pavrix/pavrix.ini"), "[Communication]\r\nBaudrate=1200\r\n");
    EXPECT_TRUE(SettingsBesideProgram());
    EXPECT_EQ(SettingsFilePath(),
              QDir::toNativeSeparators(Path(QStringLiteral("usr/bin/pavrix.ini"))));
    EXPECT_EQ(LanguageFilePath(),
              QDir::toNativeSeparators(Path(QStringLiteral("usr/bin/langSetting.INI"))));
    LoadSettings();
    EXPECT_EQ(LinkSettings.Baudrate, 2400);
    EXPECT_EQ(LangRead(QStringLiteral("Main"), QStringLiteral("Caption"), QString()),
              QStringLiteral("Beside"));
}

TEST_F(InstalledSettingsTest, TheInstalledLanguageFileServesWhenTheUserHasNone) {
    const QString user = Path(QStringLiteral("config/pavrix/langSetting.INI"));
    const QString installed = Path(QStringLiteral("usr/share/pavrix/langSetting.INI"));
    const QString caption = QStringLiteral("Caption");
    // While neither file exists, the answer is the user's path, not the installed one.
    EXPECT_EQ(LanguageFilePath(), QDir::toNativeSeparators(user));

    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("usr/share/pavrix"))));
    WriteFile(QStringLiteral("usr/share/pavrix/langSetting.INI"), "[Main]\r\nCaption=Paket\r\n");
    EXPECT_EQ(LanguageFilePath(), QDir::toNativeSeparators(installed));
    EXPECT_EQ(LangRead(QStringLiteral("Main"), caption, QString()), QStringLiteral("Paket"));

    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("config/pavrix"))));
    WriteFile(QStringLiteral("config/pavrix/langSetting.INI"), "[Main]\r\nCaption=Eigen\r\n");
    // The installed file is still there, but the user's wins, and LangRead returns the new text
    // without a separate reload call.
    EXPECT_EQ(LangRead(QStringLiteral("Main"), caption, QString()), QStringLiteral("Eigen"));

    // A refused file of the user's is reported, not passed over for the package's.
    QFile::remove(user);
    // A folder now stands under the file's name, so the path exists but cannot be read as a
    // language file.
    ASSERT_TRUE(QDir().mkpath(user));
    EXPECT_EQ(LanguageFilePath(), QDir::toNativeSeparators(user));
    EXPECT_FALSE(CheckLanguageFile());
}

TEST_F(InstalledSettingsTest, FileDialogsStartInTheDocumentsThenWhereTheKindWasLastChosen) {
    // Both requests name the program folder as their start, which an installed program replaces
    // with a better one. Any other folder counts as an explicit wish, as the "x" case below shows.
    const FileDialogRequest message{"Open", ProgramDir(), {}, "All|*.*|Message File|*.msg", 2};
    const FileDialogRequest schedule{"Open", ProgramDir(), {}, "All|*.*|Schedule|*.sch", 2};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(FileDialogStartDir(message), documents);
    // Only the folder of the chosen file is remembered; NEWS.MSG itself is never created here.
    RememberFileDialogChoice(message, Path(QStringLiteral("work/NEWS.MSG")));
    EXPECT_EQ(FileDialogStartDir(message), Path(QStringLiteral("work")));
    // A Save As of the same kind, another title: the same folder.
    EXPECT_EQ(FileDialogStartDir({"Save As", ProgramDir(), {}, message.filter, 1}),
              Path(QStringLiteral("work")));
    // The choice made for messages leaves schedules alone, since their filter differs.
    EXPECT_EQ(FileDialogStartDir(schedule), documents);
    // A folder asked for explicitly is kept.
    EXPECT_EQ(FileDialogStartDir({"Open", Path(QStringLiteral("x")), {}, message.filter, 1}),
              Path(QStringLiteral("x")));

    // Beside the program: the program folder, as ever.
    WriteFile(QStringLiteral("usr/bin/pavrix.ini"), "");
    // An empty pavrix.ini is enough to outrank the folder remembered for messages.
    EXPECT_EQ(FileDialogStartDir(message), ProgramDir());
}

TEST_F(InstalledSettingsTest, NewDocumentsStartInTheUsersFoldersNotThePrograms) {
    const QByteArray savedHome = qgetenv("HOME");
    // Qt derives the home and documents folders from HOME, so this keeps the test out of the real
    // user's folders.
    qputenv("HOME", Path(QStringLiteral("home")).toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("home"))));
    // No documents folder: the home folder.
    EXPECT_EQ(NewDocumentFilePath(QStringLiteral("NEW.MSG")),
              QDir::toNativeSeparators(Path(QStringLiteral("home/NEW.MSG"))));
    // Documents is used only once it exists; until then the path fell back to its parent.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("home/Documents"))));
    EXPECT_EQ(NewDocumentFilePath(QStringLiteral("NEW.SRL")),
              QDir::toNativeSeparators(Path(QStringLiteral("home/Documents/NEW.SRL"))));
    // Beside the program: the program folder, as ever.
    WriteFile(QStringLiteral("usr/bin/pavrix.ini"), "");
    EXPECT_EQ(NewDocumentFilePath(QStringLiteral("NEW.SCH")),
              QDir::toNativeSeparators(Path(QStringLiteral("usr/bin/NEW.SCH"))));
    qputenv("HOME", savedHome);
}

TEST_F(InstalledSettingsTest, AnUnusableUserFolderFailsTheSaveAndLeavesNoFile) {
    // A file where the folder should be: the save fails, as any unwritable file does.
    WriteFile(QStringLiteral("config"), "not a folder");
    DisplayTableType table{};
    EXPECT_FALSE(SaveSettings(table, 0, 9600, 1));
    // The failed save must not delete or overwrite what stood in its way.
    EXPECT_EQ(ReadFile(QStringLiteral("config")), "not a folder");
}

}  // namespace
}  // namespace pavrix
