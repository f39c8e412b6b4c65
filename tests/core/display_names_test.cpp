/*
 * Checks that display names and groups survive the way from the settings file into a DisplayNaming
 * and back. The tests write a file, load the naming, perhaps change it, save it and then compare
 * either the raw bytes or a second load. What the naming does not touch, such as comments and
 * other sections, has to stay as it was.
 */
#include "core/display_names.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "tests/support/shared_state.h"

namespace pavrix {
namespace {

class DisplayNamesTest : public testing::ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        SetSettingsFilePath(Path(QStringLiteral("pavrix.ini")));
    }
    std::string Settings() const { return ReadFile(QStringLiteral("pavrix.ini")); }
    // Loads before saving so that DisplayTable holds what the file says and is written back with
    // it. A null naming leaves the name and group sections alone. A failed ASSERT leaves this
    // helper, not the calling test.
    void Save(const DisplayNaming* naming) {
        ASSERT_TRUE(LoadSettings());
        ASSERT_TRUE(SaveSettings(DisplayTable, 1, 9600, 1, naming));
    }
};

// Mixes spellings on purpose: a lower-case key, blanks around the equals sign, a trailing blank
// and comments. The names and groups come before [Dimension Config] because the first test
// compares the bytes up to that heading.
constexpr std::string_view kHandMade =
    "; kept by hand\r\n"
    "[Display Names]\r\n"
    "ID007=Platform 3 north\r\n"
    "; the far end\r\n"
    "id010 = Platform 3 south \r\n"
    "[Serial Devices]\r\n"
    "COM1=/dev/ttyUSB0\r\n"
    "[Display Groups]\r\n"
    "Platform 3=7,8,10-12\r\n"
    "Entrance=200\r\n"
    "[Dimension Config]\r\n"
    "ID007=2x080,Tri,127.0.0.1:5000\r\n";

TEST_F(DisplayNamesTest, ReadsNamesAndGroupsAndEverySaveKeepsThem) {
    WriteFile(QStringLiteral("pavrix.ini"), kHandMade);
    const DisplayNaming naming = LoadDisplayNaming();
    EXPECT_EQ(naming.names[7], QStringLiteral("Platform 3 north"));
    EXPECT_EQ(naming.names[10], QStringLiteral("Platform 3 south"));
    EXPECT_TRUE(naming.names[8].isEmpty());
    ASSERT_EQ(naming.groups.size(), 2u);
    EXPECT_EQ(naming.groups[0].name, QStringLiteral("Platform 3"));
    EXPECT_EQ(naming.groups[0].ids, (std::vector<int>{7, 8, 10, 11, 12}));
    // Display 200 is not configured: the group keeps it all the same.
    EXPECT_EQ(naming.groups[1].ids, (std::vector<int>{200}));
    EXPECT_EQ(naming.GroupsOf(10), QStringList{QStringLiteral("Platform 3")});
    // The search ignores case and returns a pointer into the naming's own groups, which lasts no
    // longer than that element.
    EXPECT_EQ(naming.FindGroup(QStringLiteral("platform 3")), &naming.groups[0]);

    // A save without names leaves both sections as they were, byte for byte.
    Save(nullptr);
    const std::string saved = Settings();
    EXPECT_NE(saved.find(std::string(kHandMade.substr(0, kHandMade.find("[Dimension Config]")))),
              std::string::npos)
        << saved;
    // So does one with the names as read.
    Save(&naming);
    EXPECT_EQ(Settings(), saved);
    EXPECT_EQ(LoadDisplayNaming(), naming);
}

TEST_F(DisplayNamesTest, AFileWithoutThemHasNoneAndGetsNone) {
    WriteFile(QStringLiteral("pavrix.ini"), "[Communication]\r\nSendMode=TCPIP\r\n");
    const DisplayNaming naming = LoadDisplayNaming();
    EXPECT_EQ(naming, DisplayNaming{});
    Save(&naming);
    EXPECT_EQ(Settings().find("[Display"), std::string::npos) << Settings();
    // Nor does an absent file.
    QFile::remove(Path(QStringLiteral("pavrix.ini")));
    EXPECT_EQ(LoadDisplayNaming(), DisplayNaming{});
}

TEST_F(DisplayNamesTest, ChangesRemoveWhatIsGoneAndKeepTheRest) {
    WriteFile(QStringLiteral("pavrix.ini"), kHandMade);
    DisplayNaming naming = LoadDisplayNaming();
    naming.names[10].clear();
    naming.names[3] = QStringLiteral("Entrance west");
    naming.groups.erase(naming.groups.begin() + 1);  // Entrance
    // The lower-case name finds the existing group and leaves its spelling, while Kiosk is new and
    // gets created. With 3 added here and 8 taken out below, 7,8,10-12 becomes 3,7,10-12.
    naming.SetGroupsOf(3, {QStringLiteral("platform 3"), QStringLiteral("Kiosk")});
    naming.SetGroupsOf(8, {});
    Save(&naming);

    const std::string saved = Settings();
    EXPECT_EQ(saved.find("Platform 3 south"), std::string::npos) << saved;
    // The equals sign matters: display 3 is now called "Entrance west", so the bare word is still
    // in the file.
    EXPECT_EQ(saved.find("Entrance="), std::string::npos) << saved;
    EXPECT_NE(saved.find("; the far end\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Serial Devices]\r\nCOM1=/dev/ttyUSB0\r\n"), std::string::npos);
    EXPECT_NE(saved.find("Platform 3=3,7,10-12\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Kiosk=3\r\n"), std::string::npos) << saved;
    EXPECT_EQ(LoadDisplayNaming(), naming);
}

TEST_F(DisplayNamesTest, OddNamesReadBackAsTyped) {
    // Texts that an INI reader could cut, unquote, trim or take for a comment or a heading, and
    // one of 3000 characters.
    const QString names[] = {
        QStringLiteral("Bahnsteig 3 S\u00fcd \u2192 \u7ad9\u53f0"),
        QStringLiteral("Gate=A"),
        QStringLiteral("\"Quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("  padded  "),
        QStringLiteral("; not a comment"),
        QStringLiteral("[not a section]"),
        QString(3000, QLatin1Char('x')),
    };
    DisplayNaming naming;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        naming.names[i + 1] = names[i];
    }
    naming.groups.push_back({QStringLiteral("S\u00fcd \u7ad9"), {1, 2}, std::nullopt});
    Save(&naming);
    const DisplayNaming read = LoadDisplayNaming();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(read.names[i + 1], names[i]) << i;
    }
    EXPECT_EQ(read.groups, naming.groups);
}

TEST_F(DisplayNamesTest, HandEditedWindows1252AndUnreadListsSurvive) {
    // The literal is split after \xFC because a hex escape takes in the hex digits that follow,
    // and "d" is one.
    WriteFile(QStringLiteral("pavrix.ini"),
              "[Display Names]\r\nID001=S\xFC"
              "d\r\n[Display Groups]\r\nBroken=1,,x\r\nEmpty=\r\n");
    DisplayNaming naming = LoadDisplayNaming();
    EXPECT_EQ(naming.names[1], QStringLiteral("S\u00fcd"));
    ASSERT_EQ(naming.groups.size(), 2u);
    EXPECT_EQ(naming.groups[0].unreadList, std::optional<std::string>("1,,x"));
    EXPECT_TRUE(naming.groups[1].ids.empty());
    // A list that could not be read keeps its text: adding display 1 must not overwrite "1,,x"
    // with a fresh list.
    naming.SetGroupsOf(1, {QStringLiteral("Broken")});
    Save(&naming);
    EXPECT_NE(Settings().find("Broken=1,,x\r\n"), std::string::npos) << Settings();
    // The unchanged name keeps its single Windows-1252 byte and is not rewritten as UTF-8.
    EXPECT_NE(Settings().find("ID001=S\xFC"
                              "d\r\n"),
              std::string::npos);
}

TEST(DisplayNameFaultTest, NamesThatTheFileCannotKeep) {
    // A display's name is a value, so only line breaks are refused there. A group's name is the
    // key of its line: "=" would end it early, ";" would start a comment, "[" a heading, and a
    // blank one would leave no key.
    const struct {
        QString name;
        bool displayName;  // fine as a display's name
        bool groupName;    // fine as a group's name
    } cases[] = {
        {QStringLiteral("Platform 3"), true, true},   {QStringLiteral("S\u00fcd"), true, true},
        {QStringLiteral("a=b"), true, false},         {QStringLiteral(""), true, false},
        {QStringLiteral("   "), true, false},         {QStringLiteral("; x"), true, false},
        {QStringLiteral("[x]"), true, false},         {QStringLiteral("two\nlines"), false, false},
        {QStringLiteral("two\rlines"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayNameFault(c.name).isEmpty(), c.displayName) << c.name.toStdString();
        EXPECT_EQ(GroupNameFault(c.name).isEmpty(), c.groupName) << c.name.toStdString();
    }
}

}  // namespace
}  // namespace pavrix
