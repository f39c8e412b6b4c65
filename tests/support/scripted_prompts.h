// Prompts for tests: records every message and answers from a script.
#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "platform/prompts.h"

namespace pavrix {

struct RecordedMessage {
    QString text;
    QString title;  // as shown: kDefaultTitle when none was given
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    QString detail;  // the detail text, empty for none
};

class ScriptedPrompts final : public Prompts {
public:
    // Installs itself as the active prompts for its lifetime.
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // Answers to the next questions, in order. A message with one OK button
    // takes no answer; an unscripted question is answered Cancel (or No).
    void Answer(PromptAnswer answer) { m_answers.push_back(answer); }
    // Paths for the next file dialogs; an empty QString cancels.
    void ChooseNext(const QString& path) { m_files.push_back(path); }

    PromptAnswer Message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override;
    PromptAnswer MessageWithDetail(const QString& text, const QString& detail, const QString& title,
                                   PromptIcon icon, PromptButtons buttons) override;
    std::optional<QString> ChooseFile(const FileDialogRequest& request) override;
    void Beep() override { ++m_beeps; }

    const std::vector<RecordedMessage>& messages() const { return m_messages; }
    const std::vector<FileDialogRequest>& fileDialogs() const { return m_fileDialogs; }
    int beeps() const { return m_beeps; }
    // Questions asked with no scripted answer left.
    int unansweredQuestions() const { return m_unanswered; }
    void clear();

private:
    std::deque<PromptAnswer> m_answers;
    std::deque<QString> m_files;
    std::vector<RecordedMessage> m_messages;
    std::vector<FileDialogRequest> m_fileDialogs;
    int m_beeps = 0;
    int m_unanswered = 0;
};

}  // namespace pavrix
