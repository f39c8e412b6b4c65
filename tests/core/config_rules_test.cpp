/*
 * Checks the rules behind the configuration dialog without opening a window: which addresses and
 * ports are accepted, how the display table becomes lines of the ID list, how such a line is taken
 * apart again, and what tool tip a serial port gets. Settings come from a string and tables are
 * built in place, so no file is touched. Where a test loops over cases, a new rule or limit is one
 * more row, and the failure text names the row.
 */
#include "core/config_rules.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"

namespace pavrix {
namespace {

// The rule is looser than a dotted quad: every accepted row has at least three dots, the first
// three parts may go up to 254 and the last up to 255. Only the leading number of a part counts,
// so "1.2.3.4.5" passes with 4 as its last number.
TEST(IsValidIpAddress, ThreePartsBelow255AndALastPartUpTo255) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.168.1.20", true},
        {"  10.0.0.5  ", true},
        {"1.2.3.255", true},
        {"1.2.3.256", false},  // the last part is examined up to 255
        {"1.2.3.999", false},
        {"1.2.3.99999999999", false},
        {"1.2.3.-1", false},
        {"1.2.3.", true},  // there need be no fourth part
        {"1.2.3.4.5", true},
        {"0.0.0.0", true},
        {"254.254.254.1", true},
        {"a.b.c.d", true},      // no leading number counts as 0
        {"1..2.3", true},       // nor does an empty part
        {"192.168.1", false},   // two dots
        {"10.0.255.1", false},  // 255 is the first value refused
        {"1.2.", false},        // nothing left for the third part
        {"", false},
        {"   ", false},
        {"99999999999.1.1.1", false},
        {"-1.2.3.4", false},
        {"1.2.254.7", true},
        {"7 .8 .9 .", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidIpAddress(c.text), c.valid) << '"' << c.text << '"';
    }
}

// An empty optional means the port was refused. Blanks around the port are dropped before it is
// read, but a blank inside it, a sign or a letter refuses it. 32767 and 32768 stand on both sides
// of the signed 16-bit limit.
TEST(BuildDisplayAddress, BlankPortMeansEightyAndOthersMustBeOneTo65535) {
    const struct {
        const char* ip;
        const char* port;
        std::optional<std::string> address;
    } cases[] = {
        {"10.0.0.5", "", "10.0.0.5:80"},
        {"10.0.0.5", "   ", "10.0.0.5:80"},
        {"10.0.0.5", "1", "10.0.0.5:1"},
        {"10.0.0.5", " 8080 ", "10.0.0.5:8080"},
        {"10.0.0.5", "32767", "10.0.0.5:32767"},
        {"10.0.0.5", "32768", "10.0.0.5:32768"},
        {"10.0.0.5", "65535", "10.0.0.5:65535"},
        {" 1.2.3.4", "80", " 1.2.3.4:80"},  // the address as it stands
        {"10.0.0.5", "0", std::nullopt},
        {"10.0.0.5", "65536", std::nullopt},
        {"10.0.0.5", "99999999999999999999", std::nullopt},
        {"10.0.0.5", "8o", std::nullopt},
        {"10.0.0.5", "-80", std::nullopt},
        {"10.0.0.5", "+80", std::nullopt},
        {"10.0.0.5", "8 0", std::nullopt},
        {"10.0.0.5", "80.5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildDisplayAddress(c.ip, c.port), c.address)
            << '"' << c.ip << "\" \"" << c.port << '"';
    }
}

TEST(IdListLines, ConfiguredDisplaysInAscendingOrder) {
    // The braces zero all entries, so only the IDs set below can be listed. They are filled out of
    // order to show that the lines are sorted by ID.
    DisplayTableType table{};
    table[200] = {12, 3000, 1, "192.168.10.200:80"};
    table[5] = {2, 96, 1, "10.0.0.5:80"};
    // The last column is the stored address text as it stands, even where it is the word "Mono"
    // and no address.
    table[0] = {1, 16, 0, "Mono"};
    table[7] = {2, 0, 1, "10.0.0.7:80"};  // no columns: not configured
    // No rows: left out just like an entry without columns.
    table[8] = {0, 80, 0, "10.0.0.8:80"};
    EXPECT_EQ(IdListLines(table), (std::vector<std::string>{
                                      "ID000\t1x16\tMono\tMono",
                                      "ID005\t2x96\tTri\t10.0.0.5:80",
                                      "ID200\t12x3000\tTri\t192.168.10.200:80",
                                  }));
}

TEST(IdLineAddress, ReadsTheAddressBackFromALine) {
    const struct {
        const char* address;
        const char* ip;
        const char* port;
    } cases[] = {
        {"10.0.0.5:80", "10.0.0.5", "80"},
        {"1.2.3.4:8080", "1.2.3.4", "8080"},
        {"192.168.10.200:80", "192.168.10.200", "80"},
        {" 10.0.0.5 : 80", "10.0.0.5", "80"},   // blanks dropped
        {"host-1.lan:80", "1.", "80"},          // only digits, "." and ":" survive
        {"10.0.0.5", "10.0.0.5", ""},           // no ":": no port
        {"1.2.3.4:80:90", "1.2.3.4", "80:90"},  // split at the first ":"
        {"Mono", "", ""},                       // no ".": both empty
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Each address is read back from two lines whose size and colour texts differ in length,
        // 2x96 with Tri and 12x3000 with Mono, so the parsing cannot count on a fixed position.
        for (const DisplayEntry& entry :
             {DisplayEntry{2, 96, 1, c.address}, DisplayEntry{12, 3000, 0, c.address}}) {
            const std::string line = IdListLine(42, entry);
            EXPECT_EQ(IdLineDisplayId(line), 42);
            const IdLineAddressParts parts = IdLineAddress(line);
            EXPECT_EQ(parts.ip, c.ip) << line;
            EXPECT_EQ(parts.port, c.port) << line;
        }
    }
    EXPECT_EQ(IdLineDisplayId("ID255\t1x1\tMono\t"), 255);
    // A line without digits gives 0, which is also a valid ID; the caller cannot tell the two
    // apart.
    EXPECT_EQ(IdLineDisplayId("ID"), 0);
}

TEST(ComPortToolTip, NamesOnlyTheDevicesOfTheSettingsFile) {
    // Section and key are found in any letter case, and the blanks around "com3" and its value are
    // dropped. Port 2 has no key and port 4 an empty value; both give an empty tool tip.
    const IniFile settings(
        "[Communication]\r\nComPort=1\r\n[serial devices]\r\nCOM1=/dev/ttyUSB0\r\n"
        "com3 = /dev/pts/7 \r\nCOM4=\r\n");
    EXPECT_EQ(ComPortToolTip(settings, 1), QStringLiteral("Com 1 is /dev/ttyUSB0"));
    EXPECT_EQ(ComPortToolTip(settings, 2), QString());
    EXPECT_EQ(ComPortToolTip(settings, 3), QStringLiteral("Com 3 is /dev/pts/7"));
    EXPECT_EQ(ComPortToolTip(settings, 4), QString());
    EXPECT_EQ(ComPortToolTip(IniFile(), 1), QString());
}

}  // namespace
}  // namespace pavrix
