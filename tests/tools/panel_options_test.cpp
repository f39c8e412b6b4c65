/*
 * Runs whole command lines through the panel program's option parser and checks the result without
 * starting the program. A text is cut at its spaces and parsed into one result that carries both
 * the options and an error, and an empty error means the line was accepted. The tables pair a line
 * with the listeners, display IDs or panel size it must yield, or with a piece of the message it
 * must be refused with. Accepted lines have their error checked before their values are compared.
 * The last test holds the usage text to the list of options.
 */
#include "tools/panel/panel_options.h"

#include <gtest/gtest.h>

namespace pavrix {
namespace {

// Cuts the line at spaces and drops empty parts, so an empty line becomes an empty argument list
// rather than one empty argument. There is no quoting: an argument that holds a space cannot be
// tested through this helper.
OptionsResult Parse(const char* line) {
    return ParsePanelOptions(QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// The line mixes the forms --name value and --name=value on purpose, since both must reach the
// same options.
TEST(PanelOptionsTest, ReadsListenersDevicesIdsAndFaults) {
    const auto result = Parse(
        "--tcp=127.0.0.2:7001 --serial /dev/pts/9 --baud 19200 --id 10 --id=0 --id 10 "
        "--state s.txt --ack-as 11 --late 300 --ignore-first 2 --close-after 4");
    ASSERT_EQ(result.error, QString());
    const PanelOptions& o = result.options;
    // Fatal, because the next lines index the first listener.
    ASSERT_EQ(o.tcp.size(), 1u);
    EXPECT_EQ(o.tcp[0].host, "127.0.0.2");
    EXPECT_EQ(o.tcp[0].port, 7001);
    EXPECT_TRUE(o.tcpDisplayIds.empty());  // the one listener plays every ID
    EXPECT_EQ(o.serialDevice, "/dev/pts/9");
    EXPECT_EQ(o.baud, 19200);
    // The second --id 10 is merged with the first, and the order is that of first mention, not
    // sorted. 0 is a valid ID, not a sign for none.
    EXPECT_EQ(o.displayIds, (std::vector<int>{10, 0}));
    EXPECT_EQ(o.stateFile, "s.txt");
    EXPECT_EQ(o.faults.answer, AnswerFault::AckAs);
    EXPECT_EQ(o.faults.ackAsId, 11);
    EXPECT_EQ(o.faults.lateMs, 300);
    EXPECT_EQ(o.faults.ignoreFirst, 2);
    EXPECT_EQ(o.faults.closeAfter, 4);

    // One serial device is link enough, and what is left out takes its default: display 1, 9600
    // baud, no fault, no window and a panel of 2 rows by 80 columns.
    const auto defaults = Parse("--serial /dev/ttyS0");
    ASSERT_EQ(defaults.error, QString());
    EXPECT_EQ(defaults.options.displayIds, std::vector<int>{1});
    EXPECT_EQ(defaults.options.baud, 9600);
    EXPECT_EQ(defaults.options.faults.answer, AnswerFault::None);
    EXPECT_TRUE(Parse("--help").options.help);
    const auto version = Parse("--version");
    EXPECT_TRUE(version.options.version);
    EXPECT_EQ(version.error, QString()) << "it needs no link";
    EXPECT_FALSE(defaults.options.window);
    EXPECT_EQ(defaults.options.size, (PanelSize{2, 80}));
}

// Several listeners each play a display of their own: the n-th --id is the
// display of the n-th --tcp, wherever it stands; --fleet makes a row of them.
TEST(PanelOptionsTest, GivesEachListenerItsDisplay) {
    struct Listener {
        const char* host;
        int port;
    };
    // With one listener a repeated ID is merged, so 4, 5, 4 gives 4 and 5, and the per-listener
    // list stays empty. With several, both lists hold the same IDs in listener order. A fleet of N
    // from port P takes ports P to P + N - 1 and IDs 1 to N: two from 65534 end exactly at 65535,
    // the highest port.
    const struct {
        const char* line;
        std::vector<Listener> listeners;
        std::vector<int> ids;
        std::vector<int> listenerIds;  // empty: every listener plays every ID
    } cases[] = {
        {"--tcp 0 --id 4 --id 5 --id 4", {{"127.0.0.1", 0}}, {4, 5}, {}},
        {"--tcp 0 --tcp=127.0.0.2:7001 --id 10 --id=0",
         {{"127.0.0.1", 0}, {"127.0.0.2", 7001}},
         {10, 0},
         {10, 0}},
        {"--id 3 --id 4 --tcp 5001 --tcp 5002",
         {{"127.0.0.1", 5001}, {"127.0.0.1", 5002}},
         {3, 4},
         {3, 4}},
        {"--tcp 5001 --id 7 --serial /dev/pts/9 --tcp 5002 --id 8",
         {{"127.0.0.1", 5001}, {"127.0.0.1", 5002}},
         {7, 8},
         {7, 8}},
        {"--fleet 3 --tcp-base 20000",
         {{"127.0.0.1", 20000}, {"127.0.0.1", 20001}, {"127.0.0.1", 20002}},
         {1, 2, 3},
         {1, 2, 3}},
        {"--tcp-base=65534 --fleet=2 --silent",
         {{"127.0.0.1", 65534}, {"127.0.0.1", 65535}},
         {1, 2},
         {1, 2}},
        {"--fleet 1 --tcp-base 1", {{"127.0.0.1", 1}}, {1}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto result = Parse(c.line);
        ASSERT_EQ(result.error, QString());
        // The sizes must agree before the loop, which indexes the parsed listeners by the expected
        // count.
        ASSERT_EQ(result.options.tcp.size(), c.listeners.size());
        for (std::size_t i = 0; i < c.listeners.size(); ++i) {
            EXPECT_EQ(result.options.tcp[i].host, c.listeners[i].host) << i;
            EXPECT_EQ(result.options.tcp[i].port, c.listeners[i].port) << i;
        }
        EXPECT_EQ(result.options.displayIds, c.ids);
        EXPECT_EQ(result.options.tcpDisplayIds, c.listenerIds);
    }
    // The largest fleet has one display for each ID from 1 to 255, so its last port is 30000 + 255
    // - 1 = 30254. ID 0 is not reachable this way.
    const auto largest = Parse("--fleet 255 --tcp-base 30000");
    ASSERT_EQ(largest.error, QString());
    ASSERT_EQ(largest.options.tcp.size(), 255u);
    EXPECT_EQ(largest.options.tcp.back().port, 30254);
    EXPECT_EQ(largest.options.tcpDisplayIds.back(), 255);
}

// Several listeners need exactly as many different IDs: too few, too many and a repeated one are
// all refused, although a single listener accepts repeats. A fleet of 3 from port 65534 is refused
// as it would end at 65534 + 3 - 1 = 65536.
TEST(PanelOptionsTest, RefusesListenersWithoutADisplayEach) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"--tcp 1 --tcp 2", "2 --tcp listeners want 2 --id, one for each in the same order, not 0"},
        {"--tcp 1 --tcp 2 --id 1", "not 1"},
        {"--tcp 1 --id 1 --tcp 2 --id 2 --id 3", "not 3"},
        {"--tcp 1 --id 1 --tcp 2 --id 1", "--id 1 is given twice"},
        {"--fleet 3", "--fleet and --tcp-base go together"},
        {"--tcp-base 5000", "--fleet and --tcp-base go together"},
        {"--fleet 0 --tcp-base 5000", "--fleet wants a number from 1 to 255, not \"0\""},
        {"--fleet 256 --tcp-base 5000", "--fleet wants a number from 1 to 255"},
        {"--fleet x --tcp-base 5000", "--fleet wants a number"},
        {"--fleet 2 --fleet 3 --tcp-base 5000", "--fleet may be given once"},
        {"--fleet 3 --tcp-base 0", "--tcp-base wants a number from 1 to 65535"},
        {"--fleet 3 --tcp-base 65536", "--tcp-base wants a number from 1 to 65535"},
        {"--fleet 3 --tcp-base 65534", "would need ports up to 65536; they end at 65535"},
        {"--fleet 2 --tcp-base 5000 --tcp 0", "give it without --tcp and --id"},
        {"--fleet 2 --tcp-base 5000 --id 1", "give it without --tcp and --id"},
    };
    for (const auto& c : cases) {
        const QString error = Parse(c.line).error;
        // The table holds only a part of each message, so the wording around it may change without
        // breaking the test.
        EXPECT_TRUE(error.contains(QLatin1String(c.error)))
            << c.line << ": " << error.toStdString();
    }
}

// How a reply is written is a fault of its own: it goes with any answer.
TEST(PanelOptionsTest, ReadsHowRepliesAreWritten) {
    // The answer fault and the way of writing are separate fields, so --garbage and --dribble both
    // take effect. A dribble time of 0 stands for no dribbling; it cannot be mistaken for a given
    // value, as --dribble 0 is refused.
    const auto dribbled = Parse("--tcp 0 --garbage --dribble 25 --late 5");
    ASSERT_EQ(dribbled.error, QString());
    EXPECT_EQ(dribbled.options.faults.answer, AnswerFault::Garbage);
    EXPECT_EQ(dribbled.options.faults.dribbleMs, 25);
    EXPECT_FALSE(dribbled.options.faults.split);
    const auto split = Parse("--tcp 0 --split --nine");
    ASSERT_EQ(split.error, QString());
    EXPECT_TRUE(split.options.faults.split);
    EXPECT_EQ(split.options.faults.dribbleMs, 0);
    EXPECT_EQ(split.options.faults.answer, AnswerFault::Nine);
    const auto plain = Parse("--tcp 0");
    EXPECT_EQ(plain.options.faults.dribbleMs, 0);
    EXPECT_FALSE(plain.options.faults.split);
}

TEST(PanelOptionsTest, ReadsTheWindowAndItsPanelSize) {
    // Together with the refused sizes below, these fix the limits: 1 to 12 rows and 5 to 3000
    // columns, ends included. So 12x3000 and 1x5 pass, while 13x80, 0x80, 2x4 and 2x3001 fail. The
    // separator must be a small x, and --window takes no value.
    const struct {
        const char* line;
        PanelSize size;
    } cases[] = {
        {"--tcp 0 --window --size 3x96", {3, 96}},
        {"--tcp 0 --window --size=12x3000", {12, 3000}},
        {"--tcp 0 --window --size 1x5", {1, 5}},
        {"--window --tcp 0", {2, 80}},
    };
    for (const auto& c : cases) {
        const auto result = Parse(c.line);
        ASSERT_EQ(result.error, QString()) << c.line;
        EXPECT_TRUE(result.options.window) << c.line;
        EXPECT_EQ(result.options.size, c.size) << c.line;
    }
    for (const char* line : {"--tcp 0 --size 0x80", "--tcp 0 --size 13x80", "--tcp 0 --size 2x4",
                             "--tcp 0 --size 2x3001", "--tcp 0 --size 2", "--tcp 0 --size 2x",
                             "--tcp 0 --size x80", "--tcp 0 --size 2x80x1", "--tcp 0 --size 2X80",
                             "--tcp 0 --size -2x80", "--tcp 0 --size", "--tcp 0 --window=1"}) {
        EXPECT_FALSE(Parse(line).error.isEmpty()) << line;
    }
}

// The first two lines fail for want of a link. Those that start with --tcp 0 have a valid one, so
// what follows must cause the error. Numbers are taken strictly: +5 and 5x are refused as IDs. Two
// answer faults exclude each other, and so do --dribble and --split, in either order.
TEST(PanelOptionsTest, RefusesBadCommandLines) {
    const char* cases[] = {
        "",
        "--id 3",
        "--tcp",
        "--tcp abc",
        "--tcp 65536",
        "--tcp -1",
        "--tcp host:5000",
        "--tcp 0 --bogus",
        "--tcp 0 -x",
        "--tcp 0 --id 256",
        "--tcp 0 --id -1",
        "--tcp 0 --id 5x",
        "--tcp 0 --id +5",
        "--tcp 0 --baud 0",
        "--tcp 0 --late -5",
        "--tcp 0 --close-after 0",
        "--tcp 0 --ack-as 300",
        "--tcp 0 --silent --garbage",
        "--tcp 0 --nine --ack-as 2",
        "--tcp 0 --silent=1",
        "--serial a --serial b",
        "--tcp 0 --dribble 0",
        "--tcp 0 --dribble",
        "--tcp 0 --dribble 5 --split",
        "--tcp 0 --split --dribble=5",
        "--tcp 0 --split=1",
    };
    for (const char* line : cases) {
        EXPECT_FALSE(Parse(line).error.isEmpty()) << line;
    }
}

TEST(PanelOptionsTest, UsageHasALineForEveryOption) {
    const QString usage = PanelUsage();
    for (const char* option : {"--tcp [HOST:]PORT",
                               "--serial DEVICE",
                               "--baud N",
                               "--id N",
                               "--state FILE",
                               "--silent",
                               "--ack-as N",
                               "--garbage",
                               "--nine",
                               "--late MS",
                               "--ignore-first K",
                               "--close-after K",
                               "--dribble MS",
                               "--split",
                               "--window",
                               "--size ROWSxCOLUMNS",
                               "--fleet N",
                               "--tcp-base PORT",
                               "--help",
                               "--version"}) {
        // The line break and two spaces tie the option to the start of its own usage line; a
        // mention inside another option's description does not count. The text behind the option
        // is not checked.
        EXPECT_TRUE(usage.contains(QLatin1String("\n  ") + QLatin1String(option))) << option;
    }
}

}  // namespace
}  // namespace pavrix
