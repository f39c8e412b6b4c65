#include "tools/panel/frame_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pavrix {
namespace {

using Frames = std::vector<std::string>;

TEST(FrameSplitterTest, CutsAtEveryCrLfHoweverTheBytesArrive) {
    const std::string stream = "<ID01><?>\r\n<ID01>\ra\nb\r\n\r\n";
    const Frames expected = {"<ID01><?>\r\n", "<ID01>\ra\nb\r\n", "\r\n"};

    FrameSplitter whole;
    EXPECT_EQ(whole.Feed(stream), expected);

    FrameSplitter dribbled;
    Frames frames;
    for (const char c : stream) {
        for (auto& frame : dribbled.Feed(std::string(1, c))) {
            frames.push_back(frame);
        }
    }
    EXPECT_EQ(frames, expected);

    FrameSplitter split;
    EXPECT_EQ(split.Feed("<ID01><?>\r"), Frames{});
    EXPECT_EQ(split.Feed("\n<ID0"), Frames{"<ID01><?>\r\n"});
    EXPECT_EQ(split.Feed("2><?>\r\n"), Frames{"<ID02><?>\r\n"});
    EXPECT_EQ(split.TakeDroppedBytes(), 0u);
}

TEST(FrameSplitterTest, DropsAnOverlongFrameUpToItsCrLfAndGoesOn) {
    FrameSplitter splitter(16);
    EXPECT_EQ(splitter.Feed(std::string(10, 'x')), Frames{});
    EXPECT_EQ(splitter.Feed(std::string(10, 'y') + "\r"), Frames{});
    EXPECT_EQ(splitter.TakeDroppedBytes(), 0u);  // counted once the frame has ended
    // The CR LF of the dropped frame arrives split; the frame after it is whole.
    EXPECT_EQ(splitter.Feed("\n<ID01><?>\r\n"), Frames{"<ID01><?>\r\n"});
    EXPECT_EQ(splitter.TakeDroppedBytes(), 22u);
    EXPECT_EQ(splitter.TakeDroppedBytes(), 0u);

    // A megabyte without CR LF stays bounded and is dropped.
    FrameSplitter big;
    EXPECT_EQ(big.Feed(std::string(1 << 20, 'z')), Frames{});
    EXPECT_EQ(big.Feed("tail\r\n<ID01><?>\r\n"), Frames{"<ID01><?>\r\n"});
    EXPECT_EQ(big.TakeDroppedBytes(), (1u << 20) + 6);
}

}  // namespace
}  // namespace pavrix
