/*
 * Checks how a panel's reply is judged while it arrives in pieces: it is complete at exactly eight
 * characters, and it then acknowledges a display if it carries that display's number in upper-case
 * hexadecimal. One test feeds lists of pieces to a fresh reply and compares the result of the last
 * Add with Complete and Acknowledged. The other overfills a reply and shows that more input does
 * not bring it back.
 */
#include "link/ack_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pavrix {
namespace {

struct AckCase {
    const char* name;
    std::vector<std::string> pieces;  // fed in order until the reply completes
    bool complete;
    bool acknowledged;  // for display ID 10
};

TEST(AckReplyTest, CompletesAtExactlyEightCharactersInAnyPieces) {
    const AckCase cases[] = {
        {"at once", {"<ID0A>\r\n"}, true, true},
        {"byte by byte", {"<", "I", "D", "0", "A", ">", "\r", "\n"}, true, true},
        {"with empty reads", {"", "<ID0", "", "A>\r\n"}, true, true},
        {"another display", {"<ID0B>\r\n"}, true, false},
        {"lower-case digits", {"<ID0a>\r\n"}, true, false},
        {"seven characters", {"<ID0A>\r"}, false, false},
        {"nine at once", {"<ID0A>\r\n<"}, false, false},
        {"past eight in two pieces", {"<ID0A>", "\r\n\r\n"}, false, false},
        {"nothing", {}, false, false},
    };
    for (const AckCase& c : cases) {
        AckReply reply;
        bool complete = false;
        for (const std::string& piece : c.pieces) {
            // The result of the last piece counts. In "past eight in two pieces", 6 and then 4
            // characters make 10, so the length steps over 8 without stopping there.
            complete = reply.Add(piece);
        }
        EXPECT_EQ(complete, c.complete) << c.name;
        EXPECT_EQ(reply.Complete(), c.complete) << c.name;
        EXPECT_EQ(reply.Acknowledged(10), c.acknowledged) << c.name;
    }
}

TEST(AckReplyTest, AReplyPastEightNeverCompletesAgain) {
    AckReply reply;
    EXPECT_FALSE(reply.Add("<ID0A>\r\n<ID0A>\r\n"));
    // However much more arrives, the length never comes back to 8.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(reply.Add("<ID0A>\r\n"));
    }
    // The first Add brought 16 characters and the 1000 rounds brought 8 apiece, so Size keeps
    // counting after the reply has failed.
    EXPECT_EQ(reply.Size(), 16u + 8000u);
    EXPECT_FALSE(reply.Acknowledged(10));
}

}  // namespace
}  // namespace pavrix
