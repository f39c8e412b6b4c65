// The prompts of the desktop program: QMessageBox, QFileDialog, QApplication::beep.
#pragma once

#include "platform/prompts.h"

namespace pavrix {

class QtPrompts final : public Prompts {
public:
    PromptAnswer Message(const QString& text, const QString& title, PromptIcon icon,
                         PromptButtons buttons) override;
    PromptAnswer MessageWithDetail(const QString& text, const QString& detail, const QString& title,
                                   PromptIcon icon, PromptButtons buttons) override;
    std::optional<QString> ChooseFile(const FileDialogRequest& request) override;
    void Beep() override;
};

// "Label|pattern|Label|pattern" as the name filters of a QFileDialog.
QStringList FileDialogNameFilters(const QString& filter);

}  // namespace pavrix
