// How the panel answers a frame, including the faults it can play on purpose.
#pragma once

#include <string>
#include <vector>

#include "pages/panel_frame.h"

namespace pavrix {

// What the panel sends instead of the right acknowledgement, for tests of the controller.
enum class AnswerFault {
    None,
    Silent,   // never answers
    AckAs,    // the acknowledgement of another display ID
    Garbage,  // 8 bytes that are no acknowledgement
    Nine,     // the acknowledgement and one byte more, in one write
};

struct FaultModes {
    AnswerFault answer = AnswerFault::None;
    int ackAsId = 0;
    int lateMs = 0;       // answer this much later
    int ignoreFirst = 0;  // ignore the first attempts of every distinct frame
    int closeAfter = 0;   // close the connection after this many frames; 0 never
    int dribbleMs = 0;    // write a reply byte by byte, this far apart; 0 in one write
    bool split = false;   // write a reply in two writes, kSplitGapMs apart
};

inline constexpr std::string_view kGarbageReply = "#GARBLE#";
inline constexpr char kNinthByte = '*';
// Far enough apart that the controller reads the two halves of a split reply
// separately, near enough that both come within its acknowledgement time-out.
inline constexpr int kSplitGapMs = 30;

// What one connection remembers from frame to frame.
struct ConnectionHistory {
    std::string previousFrame;
    int attempts = 0;  // how often previousFrame came in a row
    int frames = 0;
};

struct ReplyPlan {
    bool accepted = false;  // the frame reaches the panel state
    std::string bytes;      // empty: no reply
    bool rightAck = false;  // bytes are the acknowledgement the controller waits for
    std::string reason;     // why there is no reply
    int delayMs = 0;
    int dribbleMs = 0;        // the reply byte by byte, this far apart
    bool split = false;       // the reply in two writes
    bool closeAfter = false;  // close the connection once the reply is out
};

// Decides the answer to one frame received on a connection, and counts it there.
ReplyPlan PlanReply(const std::string& frame, const DecodedFrame& decoded,
                    const std::vector<int>& displayIds, const FaultModes& faults,
                    ConnectionHistory& history);

// `ack "..."`, `reply "..."` or `no reply (reason)`, with " after N ms" when late,
// " byte by byte N ms apart" when dribbled and " in two writes" when split.
std::string DescribeReply(const ReplyPlan& plan);

// The report line of one frame: rx "<escaped frame>" <summary> | <reply>.
std::string ReportFrame(const std::string& frame, const DecodedFrame& decoded,
                        const ReplyPlan& plan);

}  // namespace pavrix
