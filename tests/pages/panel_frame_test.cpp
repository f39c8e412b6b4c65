#include "pages/panel_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace pavrix {
namespace {

struct FrameCase {
    std::string frame;
    FrameKind kind;
    std::optional<int> id;
    std::string summary;
};

TEST(PanelFrameTest, DecodesEveryKindOfFrame) {
    const FrameCase cases[] = {
        {"<ID01><?>\r\n", FrameKind::Poll, 1, "poll"},
        {"<ID0A><D*>\r\n", FrameKind::DeleteAll, 10, "delete all"},
        {"<ID10><D007>\r\n", FrameKind::DeletePage, 16, "delete page 7"},
        {"<IDFF><D1234>\r\n", FrameKind::DeletePage, 255, "delete page 1234"},
        {"<ID01><Dabc>\r\n", FrameKind::DeletePage, 1, "delete page \"abc\""},
        {"<ID01><D>\r\n", FrameKind::DeletePage, 1, "delete page \"\""},
        {"<ID01><RP120>\r\n", FrameKind::RunPage, 1, "run page 120"},
        {"<T2403155143005>\r\n", FrameKind::SetClock, std::nullopt,
         "set clock 2024-03-15 (Fri) 14:30:05"},
        {"<T9912310235959>\r\n", FrameKind::SetClock, std::nullopt,
         "set clock 2099-12-31 (Sun) 23:59:59"},
        {"<ID00><L01><P001><SA><CA>HI \r\n", FrameKind::PageLine, 0,
         "page 1 line 1: \"<SA><CA>HI\""},
        // Only the one blank that ends every page line goes; the others are content.
        {"<ID01><L12><P120>  x  \r\n", FrameKind::PageLine, 1, "page 120 line 12: \"  x \""},
        {"<ID01><L03><P002> \r\n", FrameKind::PageLine, 1, "page 2 line 3: \"\""},
        {"<ID01><L02><P001><SA><CB><DD> <GA> \r\n", FrameKind::PageLine, 1,
         "page 1 line 2: \"<SA><CB><DD> <GA>\""},
        {"<ID01><TB>1083001305A,01410B,01303F\r\n", FrameKind::Schedule, 1,
         "schedule B Mon 08:30: page 13 5s A, page 14 10s B, page 13 3s F"},
        {"<ID10><TA>*****00101A\r\n", FrameKind::Schedule, 16,
         "schedule A daily **:**: page 1 1s A"},
        {"<ID05><L2><SA><CA>HELLO\r\n", FrameKind::Scroll, 5, "scroll row 2: \"<SA><CA>HELLO\""},
        {"<ID05><L0>\r\n", FrameKind::Scroll, 5, "scroll row 0: \"\""},
        {"<ID05><L-3> x \r\n", FrameKind::Scroll, 5, "scroll row -3: \" x \""},
        {"<ID05><L1>\xE9\r\n", FrameKind::Scroll, 5, "scroll row 1: \"\\xE9\""},
        // Without a prefix a frame still decodes; it is simply not addressed.
        {"<?>\r\n", FrameKind::Poll, std::nullopt, "poll"},
    };
    for (const auto& c : cases) {
        const DecodedFrame decoded = DecodeFrame(c.frame);
        EXPECT_EQ(decoded.kind, c.kind) << c.frame;
        EXPECT_EQ(decoded.displayId, c.id) << c.frame;
        EXPECT_EQ(SummariseFrame(decoded), c.summary) << c.frame;
    }
}

TEST(PanelFrameTest, BadFramesAreUnknown) {
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"", std::nullopt},
        {"\r\n", std::nullopt},
        {"<ID01><?>", 1},                 // no CR LF
        {"<ID01><?>\n", 1},               // a bare LF
        {"<ID01><?>\r\n\r\n", 1},         // something after the frame end
        {"<ID01><?> \r\n", 1},            // a poll takes nothing after its tag
        {"<ID0a><?>\r\n", std::nullopt},  // lower-case hex is no address
        {"<ID1><?>\r\n", std::nullopt},
        {"<ID0", std::nullopt},
        {"<ID01>\r\n", 1},
        {"<ID01><RP\r\n", 1},
        {"<ID01><D007\r\n", 1},
        {"<ID01><D007>x\r\n", 1},
        {"<ID01><L01\r\n", 1},
        {"<ID01><L01><P001\r\n", 1},
        {"<ID01><Lx>HI\r\n", 1},
        {"<ID01><L01>HI\r\n", 1},  // a scrolling row has no leading zero, a page line its page
        {"<T240315514300>\r\n", std::nullopt},    // 12 digits
        {"<T24031551430055>\r\n", std::nullopt},  // 14 digits
        {"<ID01><TK>*****00101A\r\n", 1},         // no schedule K
        {"<ID01><TA>8****00101A\r\n", 1},         // weekday beyond Saturday
        {"<ID01><TA>*****001A\r\n", 1},           // a step too short
        {"<ID01><TA>*****00101A,\r\n", 1},        // an empty step
        {"<ID01><TA>*****x0101A\r\n", 1},         // a page that is no number
        {"garbage \x01\x02\xFF\r\n", std::nullopt},
        {std::string(1 << 20, '<') + "\r\n", std::nullopt},
        {"<ID01>" + std::string(1 << 20, 'x'), 1},
    };
    for (const auto& [frame, id] : cases) {
        const DecodedFrame decoded = DecodeFrame(frame);
        EXPECT_EQ(decoded.kind, FrameKind::Unknown) << frame.substr(0, 40);
        EXPECT_EQ(decoded.displayId, id) << frame.substr(0, 40);
        EXPECT_EQ(SummariseFrame(decoded), "unknown");
    }
}

TEST(PanelFrameTest, ScheduleStepsAndClockCarryTheirFields) {
    const DecodedFrame schedule = DecodeFrame("<ID01><TJ>6235912099H,120100C\r\n");
    ASSERT_EQ(schedule.kind, FrameKind::Schedule);
    EXPECT_EQ(schedule.scheduleLetter, 'J');
    EXPECT_EQ(schedule.schedule.week, '6');
    EXPECT_EQ(schedule.schedule.hour, "23");
    EXPECT_EQ(schedule.schedule.minute, "59");
    ASSERT_EQ(schedule.schedule.steps.size(), 2u);
    // A delay past 99 takes three digits; the feature letter is always the last character.
    EXPECT_EQ(schedule.schedule.steps[0].page, 120);
    EXPECT_EQ(schedule.schedule.steps[0].delay, 99);
    EXPECT_EQ(schedule.schedule.steps[0].feature, 'H');
    EXPECT_EQ(schedule.schedule.steps[1].delay, 100);
    EXPECT_EQ(schedule.schedule.steps[1].feature, 'C');

    const DecodedFrame clock = DecodeFrame("<T2401070000102>\r\n");
    ASSERT_EQ(clock.kind, FrameKind::SetClock);
    EXPECT_EQ(clock.clock.weekday, 0);
    EXPECT_EQ(DescribeClock(clock.clock), "2024-01-07 (Sun) 00:01:02");
}

}  // namespace
}  // namespace pavrix
