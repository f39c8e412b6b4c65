/*
 * Routes messages, questions and file dialogs to one active Prompts object, which is a console
 * fallback until SetActivePrompts installs another. The ShowMessage functions go through that
 * pointer, and SafestAnswer supplies the reply where nobody can be asked. The filter helpers take
 * apart the "label|pattern" text of a request. The start folder of a dialog depends on a table
 * held in memory: RememberFileDialogChoice fills it after a choice and FileDialogStartDir reads it
 * before the next dialog, both under the same condition and key.
 */
#include "platform/prompts.h"

#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>

#include "platform/program_dir.h"

namespace pavrix {

namespace {

// Used until a window installs the Qt prompts: a tool without windows tells
// the operator on standard error and answers every question with its safest
// choice, which changes nothing.
class ConsolePrompts final : public Prompts {
public:
    PromptAnswer Message(const QString& text, const QString& title, PromptIcon,
                         PromptButtons buttons) override {
        // The temporary byte arrays behind qPrintable live until the end of this statement, so the
        // pointers must not be kept beyond the call.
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

// The folder of the last file chosen, by the kind of file the dialog asks for.
QHash<QString, QString> g_chosenFolders;

// The patterns of the filter other than every file, "*.msg" for
// "All|*.*|Message File(*.msg)|*.msg".
QString FileKind(const QString& filter) {
    // Labels and patterns alternate, so the patterns sit at odd places: the example splits into
    // four parts, place 1 is skipped as "*.*" and place 3 gives "*.msg". A filter with no other
    // pattern gives an empty key, which all such dialogs share.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList patterns;
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        if (parts[i] != QLatin1String("*.*")) {
            patterns << parts[i].toLower();
        }
    }
    return patterns.join(QLatin1Char(';'));
}

// Compares through QFileInfo rather than as text, so two spellings of the same folder can match.
bool StartsInTheUsersFolders(const FileDialogRequest& request) {
    return !SettingsBesideProgram() && QFileInfo(request.directory) == QFileInfo(ProgramDir());
}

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

// The pointer is not owned: the caller keeps the object alive while it is installed, and passes
// null to return to the console before destroying it.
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

QString WithFilterExtension(const QString& path, const QString& pattern) {
    // Only "*." and a plain extension: "*.*", "*.msg;*.sch" or "*" add none.
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.size() < 3) {
        return path;
    }
    const QString extension = pattern.mid(2);
    if (extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')) ||
        extension.contains(QLatin1Char(';')) || extension.contains(QLatin1Char(' ')) ||
        extension.contains(QLatin1Char('.'))) {
        return path;
    }
    const QString name = QFileInfo(path).fileName();
    // Any dot counts as an extension: with "*.msg", "orders" becomes "orders.msg" but "orders.v2"
    // stays. A path ending in a separator has no name to extend.
    if (name.isEmpty() || name.contains(QLatin1Char('.'))) {
        return path;
    }
    return path + QLatin1Char('.') + extension;
}

QString FilterPattern(const QString& filter, int index) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Pair 2 is at place 3. Index 0 would give -1, hence the check on index before the access.
    const qsizetype at = 2 * qsizetype(index - 1) + 1;
    return index >= 1 && at < parts.size() ? parts[at] : QString();
}

QString FileDialogStartDir(const FileDialogRequest& request) {
    if (!StartsInTheUsersFolders(request)) {
        return request.directory;
    }
    const QString chosen = g_chosenFolders.value(FileKind(request.filter));
    if (!chosen.isEmpty()) {
        return chosen;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void RememberFileDialogChoice(const FileDialogRequest& request, const QString& chosen) {
    if (StartsInTheUsersFolders(request) && !chosen.isEmpty()) {
        // Stored as an absolute path, so a later change of working directory does not affect it.
        g_chosenFolders.insert(FileKind(request.filter), QFileInfo(chosen).absolutePath());
    }
}

void ForgetFileDialogChoices() { g_chosenFolders.clear(); }

}  // namespace pavrix
