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

// The limit holds for the frame without its CR LF, whether the frame comes in
// one read, byte by byte, or with its CR at the end of a read.
TEST(FrameSplitterTest, TheLimitIsTheSameForEveryWayTheBytesArrive) {
    const std::string atLimit = std::string(16, 'a') + "\r\n";
    const std::string overLimit = std::string(17, 'b') + "\r\n";
    const std::string next = "<ID01><?>\r\n";
    struct Arrival {
        const char* name;
        std::vector<std::size_t> cuts;  // where reads end, besides the stream's end
    };
    const std::vector<Arrival> arrivals = {
        {"one read", {}},
        {"byte by byte", {}},
        {"CR ends a read", {16}},
        {"the frame's last byte ends a read", {15}},
    };
    struct Expected {
        std::string frame;
        Frames frames;
        std::size_t dropped;
    };
    const std::vector<Expected> cases = {
        {atLimit, {atLimit, next}, 0},
        {overLimit, {next}, overLimit.size()},
    };
    for (const Expected& c : cases) {
        const std::string stream = c.frame + next;
        for (const Arrival& arrival : arrivals) {
            std::vector<std::size_t> cuts = arrival.cuts;
            if (std::string(arrival.name) == "byte by byte") {
                for (std::size_t at = 1; at < stream.size(); ++at) {
                    cuts.push_back(at);
                }
            }
            cuts.push_back(stream.size());
            FrameSplitter splitter(16);
            Frames frames;
            std::size_t from = 0;
            for (const std::size_t to : cuts) {
                for (auto& frame : splitter.Feed(stream.substr(from, to - from))) {
                    frames.push_back(frame);
                }
                from = to;
            }
            EXPECT_EQ(frames, c.frames) << arrival.name << ", " << c.frame.size() << " bytes";
            EXPECT_EQ(splitter.TakeDroppedBytes(), c.dropped) << arrival.name;
        }
    }
}

}  // namespace
}  // namespace pavrix
