/*
 * Decides what a played panel answers to a received frame and words that decision for the report.
 * PlanReply consults the connection's history, the display IDs and the chosen faults, and returns
 * a plan; sending, waiting and closing are left to whoever carries it out. The history must belong
 * to one connection and be passed for its frames in order, because attempts and the closing point
 * are counted in it.
 */
#include "tools/panel/reply_plan.h"

#include <algorithm>

#include "link/link_frames.h"

namespace pavrix {

namespace {

ReplyPlan NoReply(bool accepted, std::string reason) {
    ReplyPlan plan;
    plan.accepted = accepted;
    plan.reason = std::move(reason);
    return plan;
}

// A frame equal to the one before it on the same connection is another attempt.
int CountAttempt(const std::string& frame, ConnectionHistory& history) {
    // Only the directly preceding frame is compared: the frames A, A, B, A count as attempts 1, 2,
    // 1, 1.
    if (frame == history.previousFrame) {
        ++history.attempts;
    } else {
        history.previousFrame = frame;
        history.attempts = 1;
    }
    return history.attempts;
}

std::string AnswerBytes(int displayId, const FaultModes& faults) {
    switch (faults.answer) {
        case AnswerFault::AckAs:
            return AckFrame(faults.ackAsId);
        case AnswerFault::Garbage:
            return std::string(kGarbageReply);
        case AnswerFault::Nine:
            return AckFrame(displayId) + kNinthByte;
        case AnswerFault::None:
        // PlanAnswer returns before it gets here for a silent panel; the case only completes the
        // switch.
        case AnswerFault::Silent:
            break;
    }
    return AckFrame(displayId);
}

ReplyPlan PlanAnswer(const std::string& frame, const DecodedFrame& decoded,
                     const std::vector<int>& displayIds, const FaultModes& faults,
                     ConnectionHistory& history) {
    // Counted before any check, so frames that are refused or ignored also advance the history.
    const int attempt = CountAttempt(frame, history);
    // Without an address nobody answers, but a clock frame still takes effect on the panel.
    if (!decoded.displayId) {
        return NoReply(decoded.kind == FrameKind::SetClock,
                       decoded.kind == FrameKind::SetClock ? "clock" : "no address");
    }
    const int id = *decoded.displayId;
    if (std::find(displayIds.begin(), displayIds.end(), id) == displayIds.end()) {
        return NoReply(false, "not for us: ID " + std::to_string(id));
    }
    // An ignored attempt stands for a frame lost on the way: the panel never saw it.
    if (attempt <= faults.ignoreFirst) {
        return NoReply(false, "ignored attempt " + std::to_string(attempt) + " of " +
                                  std::to_string(faults.ignoreFirst));
    }
    if (faults.answer == AnswerFault::Silent) {
        return NoReply(true, "silent");
    }
    ReplyPlan plan;
    plan.accepted = true;
    plan.bytes = AnswerBytes(id, faults);
    // Judged by the bytes and not by the fault: AckAs with the panel's own ID still yields the
    // right acknowledgement.
    plan.rightAck = plan.bytes == AckFrame(id);
    plan.delayMs = faults.lateMs;
    plan.dribbleMs = faults.dribbleMs;
    plan.split = faults.split;
    return plan;
}

}  // namespace

ReplyPlan PlanReply(const std::string& frame, const DecodedFrame& decoded,
                    const std::vector<int>& displayIds, const FaultModes& faults,
                    ConnectionHistory& history) {
    ReplyPlan plan = PlanAnswer(frame, decoded, displayIds, faults, history);
    // Counted before the comparison, so closeAfter 3 closes on the third frame, whether or not the
    // frames were answered.
    ++history.frames;
    plan.closeAfter = faults.closeAfter > 0 && history.frames == faults.closeAfter;
    return plan;
}

std::string DescribeReply(const ReplyPlan& plan) {
    // The reason is filled in only for plans without bytes.
    if (plan.bytes.empty()) {
        return "no reply (" + plan.reason + ")";
    }
    std::string text = (plan.rightAck ? "ack \"" : "reply \"") + EscapeFrame(plan.bytes) + '"';
    if (plan.delayMs > 0) {
        text += " after " + std::to_string(plan.delayMs) + " ms";
    }
    // When both are set, only the byte-by-byte writing is reported.
    if (plan.dribbleMs > 0) {
        text += " byte by byte " + std::to_string(plan.dribbleMs) + " ms apart";
    } else if (plan.split) {
        text += " in two writes";
    }
    return text;
}

std::string ReportFrame(const std::string& frame, const DecodedFrame& decoded,
                        const ReplyPlan& plan) {
    return "rx \"" + EscapeFrame(frame) + "\" " + SummariseFrame(decoded) + " | " +
           DescribeReply(plan);
}

}  // namespace pavrix
