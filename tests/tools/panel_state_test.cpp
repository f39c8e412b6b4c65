/*
 * Feeds decoded frames to a PanelState and checks what each display then holds: pages, schedules,
 * scrolling rows, clock and running page. Most tests build a state from a list of frames with
 * StateAfter and read it through Dump or Panel. The later ones call Apply directly, to give the
 * moment a frame came or the displays its link reaches. Frames build on each other, so their order
 * decides which page was written last and whether a page or a schedule is playing.
 */
#include "tools/panel/panel_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace pavrix {
namespace {

PanelState StateAfter(const std::vector<int>& ids, const std::vector<std::string>& frames) {
    PanelState state(ids);
    for (const auto& frame : frames) {
        state.Apply(DecodeFrame(frame));
    }
    return state;
}

TEST(PanelStateTest, DumpListsEveryPanelItemByItem) {
    const PanelState state = StateAfter({16, 1}, {
                                                     "<ID01><L02><P001><SA>B \r\n",
                                                     "<ID01><L01><P001><SA>A \r\n",
                                                     "<ID01><L01><P120>Z \r\n",
                                                     "<ID01><TB>1083001305A\r\n",
                                                     "<ID01><L2><SA>HELLO\r\n",
                                                     "<ID01><RP007>\r\n",
                                                     "<ID10><L01><P003>X \r\n",
                                                     "<T2403155143005>\r\n",
                                                 });
    // The schedule digits 1083001305A split into day 1 (Mon), 08:30, page 013, 05 seconds and
    // feature A. The last written page is 120, since neither the schedule nor the scrolling row
    // that follows counts as writing a page.
    EXPECT_EQ(state.Dump(),
              "panel 1 clock 2024-03-15 (Fri) 14:30:05\n"
              "panel 1 running page 7\n"
              "panel 1 last written page 120\n"
              "panel 1 page 1 line 1: \"<SA>A\"\n"
              "panel 1 page 1 line 2: \"<SA>B\"\n"
              "panel 1 page 120 line 1: \"Z\"\n"
              "panel 1 schedule B Mon 08:30: page 13 5s A\n"
              "panel 1 scroll row 2: \"<SA>HELLO\"\n"
              "panel 16 clock 2024-03-15 (Fri) 14:30:05\n"
              "panel 16 running page none\n"
              "panel 16 last written page 3\n"
              "panel 16 page 3 line 1: \"X\"\n");
}

TEST(PanelStateTest, DeletesPagesButKeepsSchedulesAndRows) {
    const std::vector<std::string> written = {
        "<ID01><L01><P001>A \r\n",
        "<ID01><L01><P002>B \r\n",
        "<ID01><TA>*****00101A\r\n",
        "<ID01><L1>R\r\n",
    };
    auto frames = written;
    frames.push_back("<ID01><D001>\r\n");
    // Deleting by number takes out page 1 alone; page 2 stays.
    const PanelState state = StateAfter({1}, frames);
    const DisplayPanel* panel = state.Panel(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->pages.contains(1));
    EXPECT_TRUE(panel->pages.contains(2));

    frames = written;
    frames.push_back("<ID01><D*>\r\n");
    const PanelState cleared = StateAfter({1}, frames);
    EXPECT_TRUE(cleared.Panel(1)->pages.empty());
    // Schedule A names page 1, which is now gone, but the schedule is kept. The last written page
    // also stays 2 although that page no longer exists.
    EXPECT_EQ(cleared.Panel(1)->schedules.size(), 1u);
    EXPECT_EQ(cleared.Panel(1)->scrollRows.size(), 1u);
    EXPECT_EQ(cleared.Panel(1)->lastWrittenPage, 2);
}

TEST(PanelStateTest, FramesThatNameNothingOnThePanelChangeNothing) {
    const std::string before = StateAfter({1}, {"<ID01><L01><P001>A \r\n"}).Dump();
    // Pages run from 1 to 120, and a line number of 0 or 13 is refused. A frame outside these
    // limits is dropped whole, not clamped to the nearest valid value.
    const std::string cases[] = {
        "<ID02><L01><P002>B \r\n",  // another display
        "<L01><P002>B \r\n",        // no address
        "<ID01><L01><P000>B \r\n",  // page 0
        "<ID01><L01><P121>B \r\n",  // page 121
        "<ID01><L13><P002>B \r\n",  // line 13
        "<ID01><L00><P002>B \r\n", "<ID01><L01><Pabc>B \r\n", "<ID01><RP121>\r\n",
        "<ID01><RPabc>\r\n",       "<ID01><D121>\r\n",        "<ID01><?>\r\n",
        "<ID01><X>\r\n",
    };
    for (const auto& frame : cases) {
        // Each frame is applied to a newly built state, so a change made by one cannot hide or
        // cause a failure in the next. Comparing dumps covers all the items a dump lists at once.
        EXPECT_EQ(StateAfter({1}, {"<ID01><L01><P001>A \r\n", frame}).Dump(), before) << frame;
    }
}

TEST(PanelStateTest, AScheduleFramePlaysFromWhenItCameUntilAPageIsNamed) {
    PanelState state({1});
    // This reference is read after later Apply calls, so the state must update its panels in place
    // and not replace them.
    const DisplayPanel& panel = *state.Panel(1);
    const auto t0 = std::chrono::steady_clock::now();
    state.Apply(DecodeFrame("<ID01><RP005>\r\n"), t0);
    state.Apply(DecodeFrame("<ID01><TB>1083001305A\r\n"), t0 + std::chrono::seconds(3));
    EXPECT_EQ(panel.playingSchedule, 'B');
    // The start is the time passed with the schedule frame, not the time of the run frame before
    // it.
    EXPECT_EQ(panel.scheduleSetAt, t0 + std::chrono::seconds(3));
    EXPECT_FALSE(panel.runningPage);  // the schedule runs in its place

    state.Apply(DecodeFrame("<ID01><TA>*****00101A\r\n"), t0 + std::chrono::seconds(4));
    EXPECT_EQ(panel.playingSchedule, 'A');
    EXPECT_EQ(panel.scheduleSetAt, t0 + std::chrono::seconds(4));
    // Schedule A took over the playing, but B is still stored.
    EXPECT_EQ(panel.schedules.size(), 2u);

    for (const char* frame : {"<ID01><L01><P002>X \r\n", "<ID01><RP002>\r\n"}) {
        // Schedule A is sent again in each round, because the frame before has ended it and the
        // next one needs a playing schedule to stop.
        state.Apply(DecodeFrame("<ID01><TA>*****00101A\r\n"));
        state.Apply(DecodeFrame(frame));
        EXPECT_FALSE(panel.playingSchedule) << frame;
    }
    EXPECT_EQ(panel.runningPage, 2);
}

TEST(PanelStateTest, AnAddressedClockFrameSetsOnlyItsPanel) {
    const PanelState state = StateAfter({1, 2}, {"<ID02><T2403155143005>\r\n"});
    EXPECT_FALSE(state.Panel(1)->clock.has_value());
    ASSERT_TRUE(state.Panel(2)->clock.has_value());
    EXPECT_EQ(state.Panel(2)->clock->minute, 30);
    // An id the state was not built with gives a null pointer, so callers must check before they
    // use it.
    EXPECT_EQ(state.Panel(3), nullptr);
}

// A fleet's link plays one display: its clock frame sets that display's clock
// only, and a frame for a display on another link changes nothing.
TEST(PanelStateTest, AFrameOnALinkReachesOnlyTheDisplaysOfThatLink) {
    PanelState state({1, 2, 3});
    state.Apply(DecodeFrame("<T2403155143005>\r\n"), std::vector<int>{2});
    // Display 3 exists in this state, but the link lists only display 2, so the address alone is
    // not enough for the frame to take effect.
    state.Apply(DecodeFrame("<ID03><RP007>\r\n"), std::vector<int>{2});
    state.Apply(DecodeFrame("<ID02><RP005>\r\n"), std::vector<int>{2});
    EXPECT_FALSE(state.Panel(1)->clock.has_value());
    EXPECT_TRUE(state.Panel(2)->clock.has_value());
    EXPECT_FALSE(state.Panel(3)->clock.has_value());
    EXPECT_EQ(state.Panel(2)->runningPage, 5);
    EXPECT_FALSE(state.Panel(3)->runningPage);

    // A link of every display (the serial line) sets them all.
    state.Apply(DecodeFrame("<T2403155143005>\r\n"), std::vector<int>{1, 2, 3});
    EXPECT_TRUE(state.Panel(1)->clock.has_value() && state.Panel(3)->clock.has_value());
}

}  // namespace
}  // namespace pavrix
