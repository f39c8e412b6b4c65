// A link for tests, answering from a script.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <deque>
#include <string>
#include <vector>

#include "link/async_link.h"
#include "link/link_layer.h"

namespace pavrix::testing {

// A link that answers from a script and records what crosses it: each step
// is over at once.
class ScriptedAsyncLink : public AsyncLink {
public:
    explicit ScriptedAsyncLink(LinkKind kind, std::deque<bool> answers = {}, bool writable = true)
        : m_kind(kind), answers(std::move(answers)), writable(writable) {}

    LinkKind kind() const override { return m_kind; }
    Task<LinkOpenResult> Open(std::string) override {
        events.push_back("open");
        co_return LinkOpenResult::Opened;
    }
    Task<bool> Send(std::string frame) override {
        events.push_back("send " + frame);
        co_return writable;
    }
    Task<bool> WaitAck(int id) override {
        events.push_back("wait " + std::to_string(id));
        const bool answer = !answers.empty() && answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        co_return answer;
    }
    void DiscardInput() override { events.push_back("discard"); }
    Task<void> Pause(int ms) override {
        events.push_back("pause " + std::to_string(ms));
        co_return;
    }
    Task<void> Close() override {
        events.push_back("close");
        co_return;
    }
    void Stop() override { m_stopped = true; }
    bool stopped() const override { return m_stopped; }
    QString address() const override { return QString(); }

    LinkKind m_kind;
    std::deque<bool> answers;
    bool writable;
    std::vector<std::string> events;
    bool m_stopped = false;
};

// Runs a step over links whose steps are over at once: it is done when Start returns.
template <typename T>
T AwaitScripted(Task<T> task) {
    task.Start();
    EXPECT_TRUE(task.done()) << "a scripted step waited";
    if (!task.done()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return task.done(); }, 60000));
    }
    return task.Result();
}

}  // namespace pavrix::testing
