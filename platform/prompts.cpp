#include "platform/prompts.h"

#include <cstdio>

namespace pavrix {

namespace {

// Used until a window installs the Qt prompts: a tool without windows tells
// the operator on standard error and answers every question with its safest
// choice, which changes nothing.
class ConsolePrompts final : public Prompts {
public:
    PromptAnswer Message(const QString& text, const QString& title, PromptIcon,
                         PromptButtons buttons) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title.isEmpty() ? kDefaultTitle : title),
                     qPrintable(text));
        return SafestAnswer(buttons);
    }
    PromptAnswer MessageWithDetail(const QString& text, const QString& detail, const QString& title,
                                   PromptIcon icon, PromptButtons buttons) override {
        const PromptAnswer answer = Message(text, title, icon, buttons);
        std::fprintf(stderr, "%s\n", qPrintable(detail));
        return answer;
    }
    std::optional<QString> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
    void Beep() override {}
};

ConsolePrompts g_consolePrompts;
Prompts* g_activePrompts = &g_consolePrompts;

}  // namespace

PromptAnswer SafestAnswer(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        case PromptButtons::OkCancel:
        case PromptButtons::YesNoCancel:
            break;
    }
    return PromptAnswer::Cancel;
}

Prompts& ActivePrompts() { return *g_activePrompts; }

void SetActivePrompts(Prompts* prompts) { g_activePrompts = prompts ? prompts : &g_consolePrompts; }

void ShowMessage(const QString& text, const QString& title, PromptIcon icon) {
    ActivePrompts().Message(text, title, icon, PromptButtons::Ok);
}

void ShowMessageWithDetail(const QString& text, const QString& detail, const QString& title,
                           PromptIcon icon) {
    if (detail.isEmpty()) {
        ShowMessage(text, title, icon);
        return;
    }
    ActivePrompts().MessageWithDetail(text, detail, title, icon, PromptButtons::Ok);
}

}  // namespace pavrix
