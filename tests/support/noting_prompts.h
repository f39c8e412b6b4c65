// Prompts that hand every call to the scripted prompts and run a step of the
// test at each message: what a window looks like, or what was already
// recorded, at the moment it tells something.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/prompts.h"
#include "tests/support/scripted_prompts.h"

namespace pavrix::testing {

class NotingPrompts final : public Prompts {
public:
    NotingPrompts(ScriptedPrompts& inner, std::function<void()> atMessage)
        : m_inner(inner), m_atMessage(std::move(atMessage)) {
        SetActivePrompts(this);
    }
    ~NotingPrompts() override { SetActivePrompts(&m_inner); }
    NotingPrompts(const NotingPrompts&) = delete;
    NotingPrompts& operator=(const NotingPrompts&) = delete;

    PromptAnswer Message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override {
        m_atMessage();
        return m_inner.Message(text, title, icon, buttons);
    }
    std::optional<QString> ChooseFile(const FileDialogRequest& request) override {
        return m_inner.ChooseFile(request);
    }
    void Beep() override { m_inner.Beep(); }

private:
    ScriptedPrompts& m_inner;
    std::function<void()> m_atMessage;
};

}  // namespace pavrix::testing
