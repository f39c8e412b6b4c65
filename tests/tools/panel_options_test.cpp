#include "tools/panel/panel_options.h"

#include <gtest/gtest.h>

namespace pavrix {
namespace {

OptionsResult Parse(const char* line) {
    return ParsePanelOptions(QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

TEST(PanelOptionsTest, ReadsListenersDevicesIdsAndFaults) {
    const auto result = Parse(
        "--tcp 0 --tcp=127.0.0.2:7001 --serial /dev/pts/9 --baud 19200 --id 10 --id=0 --id 10 "
        "--state s.txt --ack-as 11 --late 300 --ignore-first 2 --close-after 4");
    ASSERT_EQ(result.error, QString());
    const PanelOptions& o = result.options;
    ASSERT_EQ(o.tcp.size(), 2u);
    EXPECT_EQ(o.tcp[0].host, "127.0.0.1");
    EXPECT_EQ(o.tcp[0].port, 0);
    EXPECT_EQ(o.tcp[1].host, "127.0.0.2");
    EXPECT_EQ(o.tcp[1].port, 7001);
    EXPECT_EQ(o.serialDevice, "/dev/pts/9");
    EXPECT_EQ(o.baud, 19200);
    EXPECT_EQ(o.displayIds, (std::vector<int>{10, 0}));
    EXPECT_EQ(o.stateFile, "s.txt");
    EXPECT_EQ(o.faults.answer, AnswerFault::AckAs);
    EXPECT_EQ(o.faults.ackAsId, 11);
    EXPECT_EQ(o.faults.lateMs, 300);
    EXPECT_EQ(o.faults.ignoreFirst, 2);
    EXPECT_EQ(o.faults.closeAfter, 4);

    const auto defaults = Parse("--serial /dev/ttyS0");
    ASSERT_EQ(defaults.error, QString());
    EXPECT_EQ(defaults.options.displayIds, std::vector<int>{1});
    EXPECT_EQ(defaults.options.baud, 9600);
    EXPECT_EQ(defaults.options.faults.answer, AnswerFault::None);
    EXPECT_TRUE(Parse("--help").options.help);
    EXPECT_FALSE(defaults.options.window);
    EXPECT_EQ(defaults.options.size, (PanelSize{2, 80}));
}

// How a reply is written is a fault of its own: it goes with any answer.
TEST(PanelOptionsTest, ReadsHowRepliesAreWritten) {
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
    for (const char* option :
         {"--tcp [HOST:]PORT", "--serial DEVICE", "--baud N", "--id N", "--state FILE", "--silent",
          "--ack-as N", "--garbage", "--nine", "--late MS", "--ignore-first K", "--close-after K",
          "--dribble MS", "--split", "--window", "--size ROWSxCOLUMNS", "--help"}) {
        EXPECT_TRUE(usage.contains(QLatin1String("\n  ") + QLatin1String(option))) << option;
    }
}

}  // namespace
}  // namespace pavrix
