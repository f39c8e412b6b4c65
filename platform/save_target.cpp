/*
 * Settles where a save may write: it tests for something already at the path and asks the user
 * before that is replaced.
 */
#include "platform/save_target.h"

#include <QFileInfo>

namespace pavrix {

bool WouldReplace(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for a broken one, so links are tested first.
    return info.isSymLink() || (info.exists() && !info.isDir());
}

bool AskToReplace(const QString& path) {
    // The editors' names may use either separator.
    const QString name =
        QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    return ActivePrompts().Message(QStringLiteral("Replace %1?").arg(name), QString(),
                                   PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

std::optional<QString> ChooseSaveAsTarget(FileDialogRequest request) {
    // The request is a copy, so the caller's own stays unchanged.
    request.save = true;
    std::optional<QString> path = ActivePrompts().ChooseFile(request);
    // A path of blanks alone counts as cancelled; any other is returned untrimmed.
    if (!path || path->trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (WouldReplace(*path) && !AskToReplace(*path)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace pavrix
