// Message boxes, file dialogs and the beep, behind one interface so that the
// logic and the tests never block on a modal box.
#pragma once

#include <QString>
#include <optional>

namespace pavrix {

enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// The answer that changes nothing: Ok for a message, No for Yes/No, else Cancel.
// A question box closed without a button, or one nobody can answer, gets it.
PromptAnswer SafestAnswer(PromptButtons buttons);

// Title shown when a message names none: the program's name.
inline const QString kDefaultTitle = QStringLiteral("Pavrix");

struct FileDialogRequest {
    QString title;
    QString directory;
    QString fileName;
    QString filter;       // label|pattern pairs joined by "|": "All|*.*|Message File(*.msg)|*.msg"
    int filterIndex = 1;  // 1 = the first pair
    // A save dialog (its button reads "Save"), which adds the extension of
    // the chosen filter to a name typed without one, and leaves the question
    // about an existing file to its caller.
    bool save = false;
};

// `path` with the extension of a filter's pattern ("*.msg") when its file
// name has none; unchanged for a pattern of every file ("*.*") or of several.
QString WithFilterExtension(const QString& path, const QString& pattern);

// The pattern of pair `index` (1 = the first) of a "label|pattern|..." filter.
QString FilterPattern(const QString& filter, int index);

class Prompts {
public:
    virtual ~Prompts() = default;
    // An empty title shows kDefaultTitle.
    virtual PromptAnswer Message(const QString& text, const QString& title, PromptIcon icon,
                                 PromptButtons buttons) = 0;
    // The chosen path, or nothing when the operator cancels.
    // A message with a detail text below it (the cause of a failure); prompts
    // that show no details show the message alone.
    virtual PromptAnswer MessageWithDetail(const QString& text, const QString& detail,
                                           const QString& title, PromptIcon icon,
                                           PromptButtons buttons) {
        (void)detail;
        return Message(text, title, icon, buttons);
    }
    virtual std::optional<QString> ChooseFile(const FileDialogRequest& request) = 0;
    virtual void Beep() = 0;
};

// Where a file dialog starts. A program whose files lie beside it starts in
// the folder asked for. An installed one, asked for the program folder,
// starts in the folder of the last file of the same kind (the same patterns
// in the filter) chosen in this run, else in the user's documents folder.
QString FileDialogStartDir(const FileDialogRequest& request);
// Notes the folder of the chosen file for the next dialog of its kind.
void RememberFileDialogChoice(const FileDialogRequest& request, const QString& chosen);
// Forgets every folder noted (tests).
void ForgetFileDialogChoices();

// The prompts that windows use; never null.
Prompts& ActivePrompts();
void SetActivePrompts(Prompts* prompts);

// A message with one OK button.
void ShowMessage(const QString& text, const QString& title = QString(),
                 PromptIcon icon = PromptIcon::None);
// The same with a detail text; an empty detail shows the message alone.
void ShowMessageWithDetail(const QString& text, const QString& detail,
                           const QString& title = QString(), PromptIcon icon = PromptIcon::None);

}  // namespace pavrix
