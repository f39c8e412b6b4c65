/*
 * Checks that the ini file and the globals DisplayTable and LinkSettings agree in both directions,
 * and that the display list built from the table shows and parses back correctly. The typical path
 * is to write bytes to the file, spoil the globals with Scramble, call LoadSettings and compare;
 * the save tests then call SaveSettings, look at the raw lines and load again. A save depends on
 * what came before it: after a load has refused the file, saves fail until a later load succeeds.
 * The globals are shared by the whole process, so the order of spoiling, loading and comparing
 * matters within each test.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qt_display_id_list.h"
#include "platform/ini_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/shared_state.h"
#include "tests/support/without_file_override.h"

namespace pavrix {
namespace {

using namespace std::string_literals;

const QString kIni = QStringLiteral("pavrix.ini");

// What an ID without a key reads as: "0x000,Mono".
const DisplayEntry kUnconfigured{0, 0, 0, "Mono"};

// Cuts at LF and takes one CR off the end of each line, so "a\r\n\nb" gives "a", "" and "b". A
// final line end adds no empty line after it, and a CR elsewhere in a line stays in the text.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        // The last line had no LF, so there is nothing left to step over; end + 1 would wrap to 0
        // here, and the loop would never finish.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The lines of the first section of that name, up to the next section.
std::vector<std::string> SectionLines(std::string_view text, std::string_view name) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        // Any line that starts with "[" ends the section being collected. Stopping there keeps a
        // later section of the same name out of the result. Comments and blank lines within the
        // section are kept, so tests can compare the whole section line by line.
        if (!line.empty() && line.front() == '[') {
            if (inside) {
                break;
            }
            inside = line == std::string("[").append(name).append("]");
            continue;
        }
        if (inside) {
            section.push_back(line);
        }
    }
    return section;
}

// Pads to three digits, so 7 gives "ID007". The buffer holds seven characters and the terminator,
// enough for the five of each ID from 0 to 255.
std::string IdKey(int id) {
    char key[8];
    std::snprintf(key, sizeof key, "ID%03d", id);
    return key;
}

class SettingsTest : public testing::ProgramDirTest {
protected:
    // Goes through the real file rather than a parser call, and drops the result of LoadSettings;
    // tests of refused files call LoadSettings themselves.
    void Load(std::string_view bytes) {
        WriteFile(kIni, bytes);
        LoadSettings();
    }

    // Covers all IDs but the given ones, so a value that lands in a neighbour's entry is caught as
    // well as one that is missing. An empty list checks the whole table.
    void ExpectUnconfiguredExcept(std::initializer_list<int> ids) {
        for (int id = 0; id < kDisplayCount; ++id) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                EXPECT_EQ(DisplayTable[id], kUnconfigured) << IdKey(id);
            }
        }
    }

    // Junk in the globals, so that a load must overwrite every field.
    static void Scramble() {
        // None of these values is a default, so a field that a load skips shows up in the
        // comparison.
        for (DisplayEntry& entry : DisplayTable) {
            entry = {7, 77, 1, "junk"};
        }
        LinkSettings = {"JUNK", 1, 1, 1};
    }
};

TEST_F(SettingsTest, MissingOrEmptyFileGivesTheDefaults) {
    // The order matters: the case without a file must come first, because the later cases leave
    // theirs in the folder. The last case has line ends but no section.
    for (const std::optional<std::string>& file :
         {std::optional<std::string>(), std::optional(""s), std::optional("\r\n\r\n"s)}) {
        SCOPED_TRACE(file ? "file of " + std::to_string(file->size()) + " bytes" : "no file");
        if (file) {
            WriteFile(kIni, *file);
        }
        Scramble();
        LoadSettings();
        ExpectUnconfiguredExcept({});
        EXPECT_EQ(LinkSettings.SendMode, "");
        EXPECT_EQ(LinkSettings.Baudrate, 9600);
        EXPECT_EQ(LinkSettings.ComPort, 2);
        EXPECT_EQ(LinkSettings.DelayPeriod, 300);
        EXPECT_TRUE(DisplayIdListEntries(true).empty());
        EXPECT_TRUE(DisplayIdListEntries(false).empty());
    }
}

struct DimensionCase {
    std::string value;
    DisplayEntry entry;
};

// Each value is stored under ID007 and compared with the entry it must become; the third field of
// an entry is 1 for "Tri" and 0 otherwise.
TEST_F(SettingsTest, DimensionValuesAsRead) {
    // Fractions are rounded, so 1.5x95.5 gives 2 and 96, and numbers stop at 32767. The type must
    // be exactly "Tri"; "tri" or a leading blank counts as mono. The address is all that follows
    // the second comma, so it may hold commas itself; with one comma it is the type's own text,
    // and with none it is empty. In the cut cases "2x096,Mono," takes 11 of the 34 characters,
    // which leaves 23 for the address.
    const DimensionCase cases[] = {
        {"12x3000,Tri,192.168.10.200:80", {12, 3000, 1, "192.168.10.200:80"}},
        {"2x096,Mono,10.0.0.7:80", {2, 96, 0, "10.0.0.7:80"}},
        {"2x096,Mono", {2, 96, 0, "Mono"}},
        {"2x096,Tri", {2, 96, 1, "Tri"}},
        {"2x096,tri,10.0.0.7:80", {2, 96, 0, "10.0.0.7:80"}},
        {"2x096,TRI,10.0.0.7:80", {2, 96, 0, "10.0.0.7:80"}},
        {"2x096, Tri,10.0.0.7:80", {2, 96, 0, "10.0.0.7:80"}},
        {"2x096,Mono,  10.0.0.7:80  ", {2, 96, 0, "10.0.0.7:80"}},
        {"2x096,Mono,a,b", {2, 96, 0, "a,b"}},
        {" 3 x 160 ,Mono,h:1", {3, 160, 0, "h:1"}},
        {"1.5x95.5,Mono,h:1", {2, 96, 0, "h:1"}},
        {"99999x99999,Mono,h:1", {32767, 32767, 0, "h:1"}},
        {"0x096,Tri,h:1", {0, 96, 1, "h:1"}},
        {"3x", {3, 0, 0, ""}},
        // Without "x" there is no dimension.
        {"2X096,Tri,h:1", {0, 0, 1, "h:1"}},
        {"12,Mono,h:1", {0, 0, 0, "h:1"}},
        {"2x096", {2, 96, 0, ""}},
        // Only the first 34 characters of a value are read.
        {"12x3000,Tri,192.168.100.200:80801234", {12, 3000, 1, "192.168.100.200:808012"}},
        {"2x" + std::string(32, '0') + "96,Mono,h:1", {2, 0, 0, ""}},
        {"2x096,Mono,1234567890123456789012345", {2, 96, 0, "12345678901234567890123"}},
    };
    for (const DimensionCase& c : cases) {
        SCOPED_TRACE(c.value);
        Scramble();
        Load("[Dimension Config]\r\nID007=" + c.value + "\r\n");
        EXPECT_EQ(DisplayTable[7], c.entry);
        // Both numbers must be non-zero: "3x" gives 3 rows and 0 columns and does not count as
        // configured.
        EXPECT_EQ(DisplayTable[7].configured(), c.entry.Rows != 0 && c.entry.Columns != 0);
        ExpectUnconfiguredExcept({7});
    }
}

// The table must survive a load, a save and another load, including ID018, whose value has no
// address of its own.
TEST_F(SettingsTest, SavedValuesReadBackUnchanged) {
    Load(
        "[Dimension Config]\r\n"
        "ID000=1x080,Mono,1.2.3.4:80\r\n"
        "ID017=12x3000,Tri,192.168.10.200:80\r\n"
        "ID018=2x096,Mono\r\n");
    // A copy, because Scramble overwrites DisplayTable before the final comparison.
    const DisplayTableType loaded = DisplayTable;
    ASSERT_TRUE(SaveSettings(loaded, 2, LinkSettings.Baudrate, LinkSettings.ComPort));

    const std::vector<std::string> section = SectionLines(ReadFile(kIni), "Dimension Config");
    // One line for each ID. The three keys already in the file keep their places at the top, and
    // the 253 others follow in ascending order, which makes ID001 the fourth line.
    ASSERT_EQ(section.size(), 256u);
    EXPECT_EQ(section[0], "ID000=1x080,Mono,1.2.3.4:80");
    EXPECT_EQ(section[1], "ID017=12x3000,Tri,192.168.10.200:80");
    // The value "2x096,Mono" was read with "Mono" as its address, so the save writes the word
    // twice. Reading that back gives the same entry.
    EXPECT_EQ(section[2], "ID018=2x096,Mono,Mono");
    EXPECT_EQ(section[3], "ID001=0x000,Mono,Mono");

    Scramble();
    LoadSettings();
    EXPECT_EQ(DisplayTable, loaded);
    EXPECT_EQ(DisplayTable[18], (DisplayEntry{2, 96, 0, "Mono"}));
}

// A lone CR inside a hand-edited address is no line end when the file is
// read; the save drops it, so that the line stays one line, and the display
// keeps its dimension.
TEST_F(SettingsTest, SaveDropsALineBreakInsideAnAddress) {
    Load("[Dimension Config]\r\nID001=2x080,Tri,Kho\rst:80\r\nID002=1x096,Mono\r\n");
    // Makes sure the CR really reached the table; otherwise the save would have nothing to drop
    // and the test would prove nothing.
    ASSERT_EQ(DisplayTable[1].Address, "Kho\rst:80");
    ASSERT_TRUE(SaveSettings(DisplayTable, 1, LinkSettings.Baudrate, LinkSettings.ComPort));

    const std::vector<std::string> section = SectionLines(ReadFile(kIni), "Dimension Config");
    ASSERT_EQ(section.size(), 256u);
    EXPECT_EQ(section[0], "ID001=2x080,Tri,Khost:80");
    EXPECT_EQ(section[1], "ID002=1x096,Mono,Mono");
    Scramble();
    LoadSettings();
    EXPECT_EQ(DisplayTable[1], (DisplayEntry{2, 80, 1, "Khost:80"}));
    EXPECT_EQ(DisplayTable[2], (DisplayEntry{1, 96, 0, "Mono"}));
}

// The first save may cut an address (the reader sees 34 characters of a
// value, and the save writes the dimension in full); what it then reads is
// what a second save writes: an address loses the blanks that the file's
// reader would take off the end of its line (a form feed, a CR) when it is
// read, also where the reader's 34 characters end inside it.
TEST_F(SettingsTest, ASecondSaveChangesNothing) {
    // A finding of the settings fuzz target, kept as the fuzzer wrote it.
    QFile finding(QStringLiteral(PAVRIX_FUZZ_CORPUS "/load_settings/cut_address.ini"));
    ASSERT_TRUE(finding.open(QIODevice::ReadOnly));
    const std::string cut = finding.readAll().toStdString();
    // The case depends on the exact bytes, so a changed corpus file, for instance one with
    // converted line ends, stops the test here.
    ASSERT_EQ(cut.size(), 111u);
    // Blanks of several kinds surround the address: a form feed and a space before it, a vertical
    // tab, a tab and an extra CR after it.
    const std::string blanks = "[Dimension Config]\r\nID001=2x080,Tri,\f host:80\v\t\r\r\n"s;
    for (const std::string& file : {cut, blanks}) {
        Load(file);
        ASSERT_TRUE(SaveSettings(DisplayTable, 1, LinkSettings.Baudrate, LinkSettings.ComPort));
        // The first save may shorten an address, so the values to hold on to are those read back
        // from the file, not those that were passed to the save.
        LoadSettings();
        const DisplayTableType once = DisplayTable;
        ASSERT_TRUE(SaveSettings(once, 1, LinkSettings.Baudrate, LinkSettings.ComPort));
        Scramble();
        LoadSettings();
        EXPECT_EQ(DisplayTable, once);
    }
    // Looks at the table left by the last pass of the loop, which is why the file with the blanks
    // must come second.
    EXPECT_EQ(DisplayTable[1].Address, "host:80");
}

TEST_F(SettingsTest, SaveWritesEveryIdInOrderAndKeepsHandEdits) {
    const std::string handEdited =
        "; edited by hand\r\n"
        "[Communication]\r\n"
        "Delay Period=1234\r\n"
        "SendMode=RS232\r\n"
        "; keep this comment\r\n"
        "\r\n"
        "[Language]\r\n"
        "Language=2\r\n"
        "[Serial Devices]\r\n"
        "COM1=/dev/ttyUSB0\r\n";
    Load(handEdited);
    DisplayTableType table = DisplayTable;
    // Only the copy is changed, so the later check of DisplayTable shows that the save itself puts
    // the passed table into effect.
    table[42] = {2, 96, 1, "10.0.0.7:80"};
    ASSERT_TRUE(SaveSettings(table, 1, 9600, 2));

    const std::string saved = ReadFile(kIni);
    std::vector<std::string> expected;
    for (int id = 0; id < kDisplayCount; ++id) {
        // The file had no dimension section, so no key holds an earlier place and the new section
        // must run from ID000 to ID255 without a gap.
        expected.push_back(IdKey(id) + (id == 42 ? "=2x096,Tri,10.0.0.7:80" : "=0x000,Mono,Mono"));
    }
    EXPECT_EQ(SectionLines(saved, "Dimension Config"), expected);
    // Looks at the raw bytes, since Lines takes the CR off and could not tell CRLF from a bare LF.
    EXPECT_NE(saved.find("ID255=0x000,Mono,Mono\r\n"), std::string::npos);

    const std::vector<std::string> lines = Lines(saved);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "; edited by hand");
    const std::vector<std::string> communication = SectionLines(saved, "Communication");
    EXPECT_EQ(std::count(communication.begin(), communication.end(), "Delay Period=1234"), 1);
    EXPECT_EQ(std::count(communication.begin(), communication.end(), "SendMode=TCPIP"), 1);
    // A number that is not negative is written with a blank in front, in the place of its sign; a
    // negative one has its minus there, as in "ComPort=-3".
    EXPECT_EQ(std::count(communication.begin(), communication.end(), "Baudrate= 9600"), 1);
    EXPECT_EQ(std::count(communication.begin(), communication.end(), "ComPort= 2"), 1);
    EXPECT_EQ(std::count(communication.begin(), communication.end(), "; keep this comment"), 1);
    // The old value must be gone: a second SendMode line below it would leave the reader with two
    // keys of the same name.
    EXPECT_EQ(std::count(communication.begin(), communication.end(), "SendMode=RS232"), 0);
    // Comparing whole sections also shows that no new key slipped into a section that the save
    // does not own.
    EXPECT_EQ(SectionLines(saved, "Language"), std::vector<std::string>{"Language=2"});
    EXPECT_EQ(SectionLines(saved, "Serial Devices"), std::vector<std::string>{"COM1=/dev/ttyUSB0"});

    EXPECT_EQ(DisplayTable, table);
    Scramble();
    LoadSettings();
    EXPECT_EQ(DisplayTable, table);
    // The delay of 1234 comes from the file, as SaveSettings takes no delay and leaves that line
    // alone.
    EXPECT_EQ(LinkSettings, (LinkSettingsType{"TCPIP", 9600, 2, 1234}));
}

TEST_F(SettingsTest, SaveOverAnEarlierSaveReplacesEachKeyInPlace) {
    Load("[Dimension Config]\r\nID200=1x080,Mono,1.2.3.4:80\r\n");
    DisplayTableType table = DisplayTable;
    ASSERT_TRUE(SaveSettings(table, 0, 9600, 2));
    // A default entry has an empty address, unlike an ID without a key, whose address reads as
    // "Mono". The line therefore ends right after the comma.
    table[200] = {};
    table[3] = {4, 128, 1, "5.6.7.8:90"};
    ASSERT_TRUE(SaveSettings(table, 0, 1200, 1));

    const std::string saved = ReadFile(kIni);
    const std::vector<std::string> section = SectionLines(saved, "Dimension Config");
    ASSERT_EQ(section.size(), 256u);
    EXPECT_EQ(section[0], "ID200=0x000,Mono,");
    // ID200 was in the file first and stays at index 0, so ID000 is at 1 and ID003 at 4.
    EXPECT_EQ(section[4], "ID003=4x128,Tri,5.6.7.8:90");
    EXPECT_EQ(SectionLines(saved, "Communication"),
              (std::vector<std::string>{"Baudrate= 1200", "ComPort= 1", "SendMode=RS232"}));
}

struct SendModeCase {
    std::string before;  // the Communication section before the save
    // Chooses the mode to write: 0 is RS232 and 1 is TCPIP. Any other index, such as 2 or -1,
    // keeps the mode the file already has, or writes an empty one if there is none.
    int index;
    std::int32_t baudrate;
    std::int16_t comPort;
    // The complete section in its expected order, so moved, doubled or stray lines fail too.
    std::vector<std::string> after;
    std::string sendMode;
};

TEST_F(SettingsTest, SaveWritesTheLinkSettings) {
    // Keys already present are replaced where they stand, and absent ones are appended in the
    // order Baudrate, ComPort, SendMode. With "ComPort=9" and "Baudrate=1" in the file, those two
    // keep their order and only SendMode is added at the end.
    const SendModeCase cases[] = {
        {"", 1, 9600, 2, {"Baudrate= 9600", "ComPort= 2", "SendMode=TCPIP"}, "TCPIP"},
        {"", 0, 19200, 1, {"Baudrate= 19200", "ComPort= 1", "SendMode=RS232"}, "RS232"},
        {"", 2, 9600, 2, {"Baudrate= 9600", "ComPort= 2", "SendMode="}, ""},
        {"SendMode=TCPIP\r\n",
         2,
         4800,
         3,
         {"SendMode=TCPIP", "Baudrate= 4800", "ComPort= 3"},
         "TCPIP"},
        {"SendMode=RS232\r\n",
         -1,
         4800,
         3,
         {"SendMode=RS232", "Baudrate= 4800", "ComPort= 3"},
         "RS232"},
        {"SendMode=RS232\r\n",
         1,
         4800,
         -3,
         {"SendMode=TCPIP", "Baudrate= 4800", "ComPort=-3"},
         "TCPIP"},
        {"ComPort=9\r\nBaudrate=1\r\n",
         0,
         2400,
         4,
         {"ComPort= 4", "Baudrate= 2400", "SendMode=RS232"},
         "RS232"},
    };
    for (const SendModeCase& c : cases) {
        SCOPED_TRACE(c.before + " index " + std::to_string(c.index));
        Load("[Communication]\r\n" + c.before);
        ASSERT_TRUE(SaveSettings(DisplayTable, c.index, c.baudrate, c.comPort));
        EXPECT_EQ(SectionLines(ReadFile(kIni), "Communication"), c.after);
        // The globals must match before any load, as the program goes on with the new settings
        // right after the save.
        EXPECT_EQ(LinkSettings.SendMode, c.sendMode);
        EXPECT_EQ(LinkSettings.Baudrate, c.baudrate);
        EXPECT_EQ(LinkSettings.ComPort, c.comPort);
        Scramble();
        LoadSettings();
        EXPECT_EQ(LinkSettings, (LinkSettingsType{c.sendMode, c.baudrate, c.comPort, 300}));
    }
}

struct LinkCase {
    std::string communication;
    LinkSettingsType link;
};

TEST_F(SettingsTest, LinkSettingsAsRead) {
    // The mode is cut to five characters, so "TCPIPX" gives "TCPIP". ComPort is held to the 16-bit
    // range and the delay to 0 to 30000. Text after the digits is ignored, and 4.7 gives 4. A key
    // without a number, as in "Baudrate=abc", reads as 0; the default 9600 is for an absent key.
    // Key names match in any case.
    const LinkCase cases[] = {
        {"SendMode=TCPIP", {"TCPIP", 9600, 2, 300}},
        {"SendMode=TCPIPX", {"TCPIP", 9600, 2, 300}},
        {"SendMode=RS232 and more", {"RS232", 9600, 2, 300}},
        {"SendMode=  rs2  ", {"rs2", 9600, 2, 300}},
        {"SendMode=", {"", 9600, 2, 300}},
        {"Baudrate= 19200 \r\nComPort= 3\r\nDelay Period= 50", {"", 19200, 3, 50}},
        // A bit rate is read in full; one that no int holds is none (0, which no open takes).
        {"Baudrate=70000\r\nComPort=70000\r\nDelay Period=99999", {"", 70000, 32767, 30000}},
        {"Baudrate=-70000\r\nComPort=-70000\r\nDelay Period=-5", {"", -70000, -32768, 0}},
        {"Baudrate= 115200", {"", 115200, 2, 300}},
        {"Baudrate=99999999999", {"", 0, 2, 300}},
        {"Delay Period=30000", {"", 9600, 2, 30000}},
        {"Delay Period=30001", {"", 9600, 2, 30000}},
        {"ComPort=4.7\r\nBaudrate=1200baud", {"", 1200, 4, 300}},
        {"Baudrate=abc", {"", 0, 2, 300}},
        {"sendmode=RS232\r\nBAUDRATE=2400\r\ncomport=5\r\ndelay period=7", {"RS232", 2400, 5, 7}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.communication);
        Scramble();
        Load("[Communication]\r\n" + c.communication + "\r\n");
        EXPECT_EQ(LinkSettings, c.link);
    }
}

// A save that fails halfway must leave the old file byte for byte.
TEST_F(SettingsTest, FailedSaveKeepsThePreviousFile) {
    const std::string previous =
        "[Communication]\r\nSendMode=RS232\r\nDelay Period=10\r\n"
        "[Dimension Config]\r\nID001=2x096,Mono,1.2.3.4:80\r\n";
    Load(previous);
    DisplayTableType table = DisplayTable;
    table[9] = {1, 80, 1, "9.9.9.9:99"};
    bool saved = true;
    {
        // The 256 dimension lines alone need more than this: "ID000=0x000,Mono,Mono" with its line
        // end is 23 bytes, so they come to about 5900. The inner block ends the guard's life
        // before the checks that follow.
        testing::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.active());
        saved = SaveSettings(table, 1, 1200, 1);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(kIni), previous);
    // Hidden names are listed too, so a temporary file left behind by the failed save would be
    // found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{kIni});
    // Takes the values from the file again, because a failed save may still have changed the
    // globals.
    LoadSettings();
    EXPECT_EQ(LinkSettings, (LinkSettingsType{"RS232", 9600, 2, 10}));
    EXPECT_EQ(DisplayTable[1], (DisplayEntry{2, 96, 0, "1.2.3.4:80"}));
    ExpectUnconfiguredExcept({1});
}

// A file that exists but cannot be read is no empty file: a save that
// started from nothing would drop every line of it.
TEST_F(SettingsTest, SaveLeavesAFileItCannotReadAsItIs) {
    const std::string previous =
        "; kept by hand\r\n[Communication]\r\nDelay Period=10\r\n[Language]\r\nLanguage=2\r\n"
        "[Serial Devices]\r\nCOM1=/dev/ttyUSB0\r\n";
    WriteFile(kIni, previous);
    const QByteArray path = QFile::encodeName(Path(kIni));
    // Takes away every permission, so the file exists but opening it fails.
    ASSERT_EQ(::chmod(path.constData(), 0), 0);
    bool saved = true;
    {
        // A privileged user such as root may open a file in spite of its mode. Unless that right
        // is given up for the save, the read would succeed and the case would not be tested.
        testing::WithoutFileOverride unprivileged;
        ASSERT_TRUE(unprivileged.active());
        saved = SaveSettings(DisplayTable, 1, 1200, 1);
    }
    // The permissions must be back before ReadFile can compare the content.
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(kIni), previous);
    EXPECT_EQ(LinkSettings.Baudrate, 1200) << "in effect for this run all the same";
}

// Anything but a regular file of at most 1 MiB is refused at once (a FIFO
// would wait for a writer for ever), said, and kept from every save.
TEST_F(SettingsTest, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    const std::string header = "[Communication]\r\nComPort=3\r\n";
    // The filler makes up exactly one byte more than the limit, header included, and the next
    // string hits the limit exactly. Semicolons make it one long comment line, which adds no keys.
    const std::string tooLarge = header + std::string(kMaxIniFileBytes + 1 - header.size(), ';');
    const std::string largest = header + std::string(kMaxIniFileBytes - header.size(), ';');
    const QByteArray path = QFile::encodeName(Path(kIni));
    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.constData(), 0644), 0); },
         "it is not a regular file"},
        {"a folder", [&] { ASSERT_TRUE(QDir(m_dir.path()).mkdir(kIni)); },
         "it is not a regular file"},
        {"a file of 1 MiB and a byte", [&] { WriteFile(kIni, tooLarge); },
         "it is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a FIFO or a folder. Each of the two calls removes only its
        // own kind, and a failure of the other is expected and ignored.
        QFile::remove(Path(kIni));
        QDir(m_dir.path()).rmdir(kIni);
        c.make();
        struct stat before {};
        // An ASSERT inside one of the lambdas only leaves that lambda, so this also stops the test
        // if the object was not made.
        ASSERT_EQ(::stat(path.constData(), &before), 0);
        Scramble();
        FileReadFailure failure;
        EXPECT_FALSE(LoadSettings(&failure));
        // Tells a refused file from a missing one: there is something at the path that a save must
        // not replace.
        EXPECT_FALSE(failure.absent);
        EXPECT_EQ(SettingsRefusalText(failure),
                  "Cannot read the settings file " + Path(kIni) + ": " + c.reason + ".");
        // A refused load still resets the globals, so no junk from before remains in them.
        EXPECT_EQ(LinkSettings, LinkSettingsType{});
        ExpectUnconfiguredExcept({});
        EXPECT_FALSE(SaveSettings(DisplayTable, 1, 1200, 1));
        struct stat after {};
        ASSERT_EQ(::stat(path.constData(), &after), 0);
        // A save that wrote a new file and renamed it over the old one would change the inode,
        // even if the content looked the same.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    // The oversized file is the last case, so it is the one still in the folder.
    EXPECT_EQ(ReadFile(kIni), tooLarge);

    // Once a load has read the file, saves go ahead again.
    WriteFile(kIni, largest);
    EXPECT_TRUE(LoadSettings());
    EXPECT_EQ(LinkSettings.ComPort, 3);
    // The load was fine, but adding the dimension lines to a file already at the limit would make
    // one that the next load refuses.
    EXPECT_FALSE(SaveSettings(DisplayTable, 1, 1200, 1)) << "the save would pass 1 MiB";
    WriteFile(kIni, header);
    EXPECT_TRUE(LoadSettings());
    EXPECT_TRUE(SaveSettings(DisplayTable, 1, 1200, 1));
    // Read from the file and not from LinkSettings, where the failed save just above may already
    // have put 1200.
    EXPECT_EQ(ReadProfileInt(Path(kIni), "Communication", "Baudrate", 0), 1200);
}

// A refused file that becomes readable before the save is still not the file
// whose table the operator saw: the save leaves it alone until a load reads it.
TEST_F(SettingsTest, AFileRefusedAtLoadIsNotOverwrittenLater) {
    WriteFile(kIni, std::string(kMaxIniFileBytes + 1, ';'));
    EXPECT_FALSE(LoadSettings());
    const std::string fixed = "[Dimension Config]\r\nID001=2x096,Mono,1.2.3.4:80\r\n";
    // The file is now fine, but no load has seen it; the table in memory still holds the defaults
    // of the refused load.
    WriteFile(kIni, fixed);
    EXPECT_FALSE(SaveSettings(DisplayTable, 1, 1200, 1));
    EXPECT_EQ(ReadFile(kIni), fixed);
    EXPECT_TRUE(LoadSettings());
    EXPECT_TRUE(SaveSettings(DisplayTable, 1, 1200, 1));
    // The save that follows the load writes the values just read, so the line is the same as
    // before.
    EXPECT_EQ(ReadProfileString(Path(kIni), "Dimension Config", "ID001", "", 64),
              "2x096,Mono,1.2.3.4:80");
}

TEST_F(SettingsTest, DamagedFilesLoadWithDefaultsWhereAbsent) {
    std::string junk;
    for (int i = 0; i < 8192; ++i) {
        // Since 37 is odd, each run of 256 steps gives every byte value once, among them NUL, LF,
        // "[" and "="; adding i / 256 shifts each of the 32 runs by one, so their order differs.
        junk += static_cast<char>((i * 37 + i / 256) % 256);
    }
    Scramble();
    Load("[Communication]\r\nComPort=7\r\n" + junk);
    // The port stands before the junk and must still be read, while the keys that are absent get
    // their defaults.
    EXPECT_EQ(LinkSettings, (LinkSettingsType{"", 9600, 7, 300}));
    ExpectUnconfiguredExcept({});

    Scramble();
    // The s suffix keeps the NUL bytes; as a plain literal the text would end at the first one and
    // be empty.
    Load("\0\xFF\xFE[Dimension Config]\0\r\nID001=\0\r\n"s + junk + "\r\n[Communication]\r\n");
    EXPECT_EQ(LinkSettings.Baudrate, 9600);
    EXPECT_EQ(LinkSettings.DelayPeriod, 300);

    // Lines of 200 KiB, the file within the reader's limit.
    Scramble();
    // Used five times below, which makes 1,024,000 bytes; with the short parts that stays under
    // the limit of 1,048,576, and a sixth use would not.
    const std::string longText(200 << 10, 'a');
    Load("[" + longText + "]\r\n" + longText + "\r\n[Dimension Config]\r\nID003=2x096,Mono," +
         longText + "\r\n" + longText + "=" + longText + "\r\nID004=1x080,Tri,1.2.3.4:80\r\n");
    EXPECT_EQ(DisplayTable[3], (DisplayEntry{2, 96, 0, std::string(23, 'a')}));
    // Stands after the longest lines, so it shows that the reader finds the next line again behind
    // them.
    EXPECT_EQ(DisplayTable[4], (DisplayEntry{1, 80, 1, "1.2.3.4:80"}));
    ExpectUnconfiguredExcept({3, 4});
    EXPECT_EQ(LinkSettings, LinkSettingsType{});

    // The first of two sections of the same name is the one read.
    Scramble();
    Load(
        "[Communication]\r\nBaudrate=1200\r\n"
        "[Dimension Config]\r\nID001=1x080,Mono,a:1\r\n"
        "[communication]\r\nBaudrate=4800\r\nComPort=5\r\n"
        "[Dimension Config]\r\nID001=2x096,Tri,b:2\r\nID002=3x100,Mono,c:3\r\n");
    // ComPort=5 and ID002 stand only in the later sections, so the default port and an
    // unconfigured ID002 show that sections of one name are not merged.
    EXPECT_EQ(LinkSettings, (LinkSettingsType{"", 1200, 2, 300}));
    EXPECT_EQ(DisplayTable[1], (DisplayEntry{1, 80, 0, "a:1"}));
    ExpectUnconfiguredExcept({1});

    // Lines without "=" are no keys.
    Scramble();
    Load(
        "[Communication]\r\nComPort\r\nBaudrate 1200\r\nDelay Period=100\r\n"
        "[Dimension Config]\r\nID005\r\nID006 2x096,Mono,a:1\r\n=\r\n=2x096,Mono,a:1\r\n");
    EXPECT_EQ(LinkSettings, (LinkSettingsType{"", 9600, 2, 100}));
    ExpectUnconfiguredExcept({});
}

TEST_F(SettingsTest, DisplayIdListHoldsTheConfiguredIdsInOrder) {
    // Set out of order on purpose: the list must go by ID. IDs 11 and 12 each lack one dimension
    // and must not appear.
    DisplayTable[200] = {1, 1000, 0, "192.168.10.200:8080"};
    DisplayTable[3] = {12, 160, 1, "1.2.3.4:80"};
    DisplayTable[0] = {2, 96, 0, "Mono"};
    DisplayTable[10] = {2, 96, 1, "10.0.0.7:80"};
    DisplayTable[11] = {0, 96, 1, "10.0.0.8:80"};
    DisplayTable[12] = {2, 0, 1, "10.0.0.9:80"};
    // The list shows the columns without the zeros the file pads them with: 2x96 here, 2x096
    // there.
    const std::vector<std::string> withAddress = {
        "ID000     2x96     Mono-Color     Mono",
        "ID003     12x160     Tri-Color     1.2.3.4:80",
        "ID010     2x96     Tri-Color     10.0.0.7:80",
        "ID200     1x1000     Mono-Color     192.168.10.200:8080",
    };
    const std::vector<std::string> withoutAddress = {
        "ID000     2x96     Mono-Color",
        "ID003     12x160     Tri-Color",
        "ID010     2x96     Tri-Color",
        "ID200     1x1000     Mono-Color",
    };
    EXPECT_EQ(DisplayIdListEntries(true), withAddress);
    EXPECT_EQ(DisplayIdListEntries(false), withoutAddress);
    // One display's entry alone; none for a half-configured or absent one.
    EXPECT_EQ(DisplayIdListEntry(3, true), withAddress[1]);
    EXPECT_EQ(DisplayIdListEntry(200, false), withoutAddress[3]);
    // No rows, no columns, an ID that was not set, and the two numbers just outside the table on
    // either side; each gives an empty text.
    for (const int id : {11, 12, 4, -1, 256}) {
        EXPECT_EQ(DisplayIdListEntry(id, true), "") << id;
    }

    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        QComboBox list;
        FillDisplayIdList(list, flag);
        const std::vector<std::string>& expected = flag ? withAddress : withoutAddress;
        ASSERT_EQ(list.count(), int(expected.size()));
        for (int i = 0; i < list.count(); ++i) {
            EXPECT_EQ(list.itemText(i).toStdString(), expected[i]);
        }
        // Filling the list also selects its first item, so a window has a chosen display at once.
        EXPECT_EQ(list.currentIndex(), 0);
        EXPECT_EQ(list.currentText().toStdString(), expected[0]);
    }
}

// In the second language an item shows the colour type translated; a window
// reads the display and its entry from the item's values, never its text.
TEST_F(SettingsTest, DisplayIdListItemsHoldTheirIdAndEntryWhateverTheyShow) {
    DisplayTable[3] = {12, 160, 1, "1.2.3.4:80"};
    DisplayTable[10] = {2, 96, 0, "10.0.0.7:80"};
    // The translated type has a blank, dots and digits of its own, so code that searched the shown
    // text for an address could stop at the wrong place.
    WriteFile(QStringLiteral("langSetting.INI"),
              "[Message]\r\nmsgTriColor=Dreifarbig. 1.2\r\nmsgMonoColor=Einfarbig\r\n");
    LanguageOn = true;
    QComboBox list;
    // With no item chosen the ID is -1, since 0 is a real display, and the entry is empty.
    EXPECT_EQ(ChosenDisplayId(list), -1);
    EXPECT_EQ(ChosenDisplayEntry(list), "");
    FillDisplayIdList(list, true);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(0),
              QStringLiteral("ID003     12x160     Dreifarbig. 1.2     1.2.3.4:80"));
    EXPECT_EQ(list.itemText(1), QStringLiteral("ID010     2x96     Einfarbig     10.0.0.7:80"));
    EXPECT_EQ(ChosenDisplayId(list), 3);
    // The stored entry keeps the English type name, which gives the parser one form to read in
    // either language.
    EXPECT_EQ(ChosenDisplayEntry(list), "ID003     12x160     Tri-Color     1.2.3.4:80");
    list.setCurrentIndex(1);
    EXPECT_EQ(ChosenDisplayId(list), 10);
    const DisplayIdEntry parsed = ParseDisplayIdEntry(ChosenDisplayEntry(list));
    EXPECT_EQ(parsed.id, 10);
    EXPECT_EQ(DisplayAddressText(parsed), "10.0.0.7:80");
}

TEST_F(SettingsTest, EmptyDisplayIdListStaysEmpty) {
    // Has columns and an address but no rows, so the list gets no item and the index stays at -1.
    DisplayTable[5] = {0, 96, 1, "10.0.0.7:80"};
    QComboBox list;
    FillDisplayIdList(list, true);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
}

struct EntryCase {
    std::string entry;
    int id;
    std::string host;
    int port;
};

// A plain TEST without the fixture, as parsing depends on the text alone and needs neither a file
// nor the globals.
TEST(ParseDisplayIdEntry, ReadsIdHostAndPort) {
    // A port from 1 to 65535 is taken as it is; a larger, negative or missing number gives 0 while
    // the host is kept. Without a dotted address or without a colon, the host is empty and the
    // port 0. An empty entry gives ID 0, the same number as ID000, so the ID alone does not show
    // that nothing was parsed.
    const EntryCase cases[] = {
        {"ID010     2x96     Tri-Color     10.0.0.7:80", 10, "10.0.0.7", 80},
        {"ID010     2x96     Tri-Color     1.2.3.4:80", 10, "1.2.3.4", 80},
        {"ID000     2x96     Mono-Color     12.2.3.4:80", 0, "12.2.3.4", 80},
        {"ID255     12x3000     Mono-Color     192.168.10.200:8080", 255, "192.168.10.200", 8080},
        {"ID007     2x96     Mono-Color     10.0.0.7:", 7, "10.0.0.7", 0},
        {"ID007     2x96     Mono-Color     10.0.0.7:32767", 7, "10.0.0.7", 32767},
        // Every TCP port, and nothing for a number that is none.
        {"ID007     2x96     Mono-Color     10.0.0.7:32768", 7, "10.0.0.7", 32768},
        {"ID007     2x96     Mono-Color     10.0.0.7:65000", 7, "10.0.0.7", 65000},
        {"ID007     2x96     Mono-Color     10.0.0.7:65535", 7, "10.0.0.7", 65535},
        {"ID007     2x96     Mono-Color     10.0.0.7:65536", 7, "10.0.0.7", 0},
        {"ID007     2x96     Mono-Color     10.0.0.7:99999999999", 7, "10.0.0.7", 0},
        {"ID007     2x96     Mono-Color     10.0.0.7:-80", 7, "10.0.0.7", 0},
        // No usable address.
        {"ID001     2x96     Mono-Color     localhost:80", 1, "", 0},
        {"ID001     2x96     Mono-Color     10.0.0.7", 1, "", 0},
        {"ID002     2x96     Mono-Color     Mono", 2, "", 0},
        {"ID002     2x96     Mono-Color     ", 2, "", 0},
        {"ID002", 2, "", 0},
        {"", 0, "", 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.entry);
        const DisplayIdEntry parsed = ParseDisplayIdEntry(c.entry);
        EXPECT_EQ(parsed.id, c.id);
        EXPECT_EQ(parsed.host, c.host);
        EXPECT_EQ(parsed.port, c.port);
    }
}

// Joins the two halves: what DisplayIdListEntries writes, ParseDisplayIdEntry must read back, with
// address parts of one to three digits.
TEST_F(SettingsTest, ListEntriesParseBackToTheirDisplay) {
    DisplayTable[1] = {1, 80, 0, "1.2.3.4:1"};
    DisplayTable[22] = {2, 96, 1, "10.20.30.40:4001"};
    DisplayTable[255] = {12, 3000, 1, "192.168.100.200:32000"};
    const std::vector<std::string> entries = DisplayIdListEntries(true);
    // Stops the test on a wrong count, as the loop below uses the same index for the expected
    // values.
    ASSERT_EQ(entries.size(), 3u);
    // The entry text is left empty because the loop parses the generated entries and compares only
    // ID, host and port.
    const EntryCase expected[] = {
        {"", 1, "1.2.3.4", 1},
        {"", 22, "10.20.30.40", 4001},
        {"", 255, "192.168.100.200", 32000},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i]);
        const DisplayIdEntry parsed = ParseDisplayIdEntry(entries[i]);
        EXPECT_EQ(parsed.id, expected[i].id);
        EXPECT_EQ(parsed.host, expected[i].host);
        EXPECT_EQ(parsed.port, expected[i].port);
    }
}

}  // namespace
}  // namespace pavrix
