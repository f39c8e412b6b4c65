/*
 * Checks how a simulated display plans its answer to one received frame. Each test passes raw
 * frame text through the Plan helper, which decodes it and asks PlanReply for a plan under given
 * fault modes. The plan is then read through its bytes, its flags and the text DescribeReply makes
 * of it. The ConnectionHistory carries what earlier frames did, so frames sharing one must be
 * planned in the order they would arrive.
 */
#include "tools/panel/reply_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pavrix {
namespace {

// The address in a frame is hexadecimal: <ID10> reaches display 16, while <ID02> matches neither
// id.
const std::vector<int> kIds = {1, 16};

ReplyPlan Plan(const std::string& frame, const FaultModes& faults, ConnectionHistory& history) {
    return PlanReply(frame, DecodeFrame(frame), kIds, faults, history);
}

// ackAsId counts only with AckAs. Naming the display's own id there gives the ordinary ack, as the
// case with id 1 shows.
FaultModes Answer(AnswerFault answer, int ackAsId = 0) {
    FaultModes faults;
    faults.answer = answer;
    faults.ackAsId = ackAsId;
    return faults;
}

TEST(ReplyPlanTest, AnswersFramesForItsIdsAccordingToTheFaultMode) {
    FaultModes late;
    late.lateMs = 250;
    FaultModes dribbled = Answer(AnswerFault::Garbage);
    dribbled.dribbleMs = 40;
    FaultModes split;
    split.split = true;
    split.lateMs = 10;
    // The text says "ack" when the bytes are the right acknowledgement and "reply" when a fault
    // changed them. Being accepted is separate from being answered: an unaddressed clock frame and
    // a silenced frame are both accepted, yet send nothing.
    const struct {
        std::string frame;
        FaultModes faults;
        std::string reply;
        bool accepted;
    } cases[] = {
        {"<ID01><?>\r\n", {}, "ack \"<ID01>\\r\\n\"", true},
        {"<ID10><X>\r\n", {}, "ack \"<ID10>\\r\\n\"", true},  // unknown frames too
        {"<ID02><?>\r\n", {}, "no reply (not for us: ID 2)", false},
        {"<?>\r\n", {}, "no reply (no address)", false},
        {"<T2403155143005>\r\n", {}, "no reply (clock)", true},
        {"<ID01><T2403155143005>\r\n", {}, "ack \"<ID01>\\r\\n\"", true},
        {"<ID01><?>\r\n", Answer(AnswerFault::Silent), "no reply (silent)", true},
        {"<ID01><?>\r\n", Answer(AnswerFault::AckAs, 5), "reply \"<ID05>\\r\\n\"", true},
        {"<ID01><?>\r\n", Answer(AnswerFault::AckAs, 1), "ack \"<ID01>\\r\\n\"", true},
        {"<ID01><?>\r\n", Answer(AnswerFault::Garbage), "reply \"#GARBLE#\"", true},
        {"<ID01><?>\r\n", Answer(AnswerFault::Nine), "reply \"<ID01>\\r\\n*\"", true},
        {"<ID01><?>\r\n", late, "ack \"<ID01>\\r\\n\" after 250 ms", true},
        {"<ID01><?>\r\n", dribbled, "reply \"#GARBLE#\" byte by byte 40 ms apart", true},
        {"<ID01><?>\r\n", split, "ack \"<ID01>\\r\\n\" after 10 ms in two writes", true},
        {"<ID02><?>\r\n", Answer(AnswerFault::Garbage), "no reply (not for us: ID 2)", false},
    };
    for (const auto& c : cases) {
        // A new history for each case, so no case counts as a repeat or a later frame of another.
        ConnectionHistory history;
        const ReplyPlan plan = Plan(c.frame, c.faults, history);
        EXPECT_EQ(DescribeReply(plan), c.reply) << c.frame;
        EXPECT_EQ(plan.accepted, c.accepted) << c.frame;
        EXPECT_EQ(plan.bytes.empty(), c.reply.starts_with("no reply")) << c.frame;
        EXPECT_FALSE(plan.closeAfter);
    }
    ConnectionHistory history;
    // The garbage goes out without a line end: the eight characters of #GARBLE# are the whole
    // reply.
    EXPECT_EQ(Plan("<ID01><?>\r\n", Answer(AnswerFault::Garbage), history).bytes.size(), 8u);
}

TEST(ReplyPlanTest, IgnoresTheFirstAttemptsOfEachDistinctFrame) {
    FaultModes faults;
    faults.ignoreFirst = 2;
    ConnectionHistory history;
    // With ignoreFirst at 2 the third identical frame in a row gets through, and so do further
    // repeats. A different frame starts the count again, even for a frame answered before.
    const std::pair<std::string, std::string> sequence[] = {
        {"<ID01><?>\r\n", "no reply (ignored attempt 1 of 2)"},
        {"<ID01><?>\r\n", "no reply (ignored attempt 2 of 2)"},
        {"<ID01><?>\r\n", "ack \"<ID01>\\r\\n\""},
        {"<ID01><?>\r\n", "ack \"<ID01>\\r\\n\""},
        {"<ID01><D*>\r\n", "no reply (ignored attempt 1 of 2)"},
        {"<ID01><?>\r\n", "no reply (ignored attempt 1 of 2)"},  // a new run of attempts
        {"<ID01><?>\r\n", "no reply (ignored attempt 2 of 2)"},
        {"<ID01><?>\r\n", "ack \"<ID01>\\r\\n\""},
    };
    for (const auto& [frame, reply] : sequence) {
        const ReplyPlan plan = Plan(frame, faults, history);
        EXPECT_EQ(DescribeReply(plan), reply);
        // An ignored attempt is not accepted, unlike a frame met with the Silent fault.
        EXPECT_EQ(plan.accepted, !plan.bytes.empty());
    }
}

TEST(ReplyPlanTest, ClosesAfterTheKthFrameOfAConnection) {
    FaultModes faults;
    faults.closeAfter = 3;
    ConnectionHistory history;
    EXPECT_FALSE(Plan("<ID01><?>\r\n", faults, history).closeAfter);
    EXPECT_FALSE(Plan("<ID02><?>\r\n", faults, history).closeAfter);  // every frame counts
    const ReplyPlan third = Plan("<ID01><D*>\r\n", faults, history);
    EXPECT_TRUE(third.closeAfter);
    EXPECT_TRUE(third.rightAck);  // the K-th frame is still answered
    // Only the third frame asks for the close; the fourth on the same history does not.
    EXPECT_FALSE(Plan("<ID01><?>\r\n", faults, history).closeAfter);
}

TEST(ReplyPlanTest, ReportLineJoinsFrameSummaryAndReply) {
    // The space before the line end is kept in the raw part of the report but dropped from the
    // page text.
    const std::string frame = "<ID01><L01><P001><SA>HI \r\n";
    ConnectionHistory history;
    EXPECT_EQ(
        ReportFrame(frame, DecodeFrame(frame), Plan(frame, {}, history)),
        "rx \"<ID01><L01><P001><SA>HI \\r\\n\" page 1 line 1: \"<SA>HI\" | ack \"<ID01>\\r\\n\"");
}

}  // namespace
}  // namespace pavrix
