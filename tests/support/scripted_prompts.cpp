/*
 * Answers message boxes and file dialogs at once from what a test queued beforehand, recording
 * each request first. Messages and dialogs draw on separate queues, so a test need not script
 * their order relative to each other. When a queue runs dry the caller still gets a reply, but
 * only a message question then counts as unanswered.
 */
#include "tests/support/scripted_prompts.h"

namespace pavrix {

ScriptedPrompts::ScriptedPrompts() { SetActivePrompts(this); }

ScriptedPrompts::~ScriptedPrompts() {
    // A later instance may have installed itself meanwhile; it must stay active when this one
    // goes.
    if (&ActivePrompts() == this) {
        SetActivePrompts(nullptr);
    }
}

PromptAnswer ScriptedPrompts::Message(const QString& text, const QString& title, PromptIcon icon,
                                      PromptButtons buttons) {
    m_messages.push_back({text, title.isEmpty() ? kDefaultTitle : title, icon, buttons, {}});
    if (buttons == PromptButtons::Ok) {
        return PromptAnswer::Ok;
    }
    if (m_answers.empty()) {
        ++m_unanswered;
        return SafestAnswer(buttons);
    }
    const PromptAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

PromptAnswer ScriptedPrompts::MessageWithDetail(const QString& text, const QString& detail,
                                                const QString& title, PromptIcon icon,
                                                PromptButtons buttons) {
    const PromptAnswer answer = Message(text, title, icon, buttons);
    // Message appends its record even when it returns early for an OK box, so the last record is
    // this one.
    m_messages.back().detail = detail;
    return answer;
}

std::optional<QString> ScriptedPrompts::ChooseFile(const FileDialogRequest& request) {
    m_fileDialogs.push_back(request);
    if (m_files.empty()) {
        return std::nullopt;
    }
    const QString path = m_files.front();
    m_files.pop_front();
    // An empty path still uses up its place in the queue.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

void ScriptedPrompts::clear() {
    m_answers.clear();
    m_files.clear();
    m_messages.clear();
    m_fileDialogs.clear();
    m_beeps = 0;
    m_unanswered = 0;
}

}  // namespace pavrix
