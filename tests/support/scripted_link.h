// A frame link for tests, answering from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "link/frame_link.h"

namespace pavrix::testing {

// A link that answers from a script and records what crosses it.
class ScriptedLink : public FrameLink {
public:
    explicit ScriptedLink(LinkKind kind, std::deque<bool> answers = {}, bool writable = true)
        : m_kind(kind), answers(std::move(answers)), writable(writable) {}

    LinkKind kind() const override { return m_kind; }
    bool Send(const std::string& frame) override {
        events.push_back("send " + frame);
        return writable;
    }
    bool WaitAck(int id) override {
        events.push_back("wait " + std::to_string(id));
        const bool answer = !answers.empty() && answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return answer;
    }
    void DiscardInput() override { events.push_back("discard"); }
    void Pause(int ms) override { events.push_back("pause " + std::to_string(ms)); }

    LinkKind m_kind;
    std::deque<bool> answers;
    bool writable;
    std::vector<std::string> events;
};

}  // namespace pavrix::testing
