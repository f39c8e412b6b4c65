/*
 * Turns file errors into translated messages for the operator, with an empty text as the sign that
 * an error has no message of its own. FileErrorText makes that choice and ShowFileError reports it
 * as false. ShowWriteFailure answers the false with a general warning, while ShowOpenFailure drops
 * it and shows nothing.
 */
#include "lang/file_error_message.h"

#include <QFileInfo>

#include "lang/lang_file.h"
#include "platform/prompts.h"

namespace pavrix {

QString FileErrorText(FileError error) {
    switch (error) {
        case FileError::NotFound:
            // The translation table is matched on the whole text and its row has no "!", so the
            // mark is added after the lookup; inside the literal it would keep the row from being
            // found.
            return LangTranslate(QStringLiteral("File not found")) + '!';
        case FileError::DriveNotReady:
            return LangTranslate(QStringLiteral("Drive Not Available!"));
        case FileError::PathNotValid:
            return LangTranslate(QStringLiteral("Path Not Valid")) + '!';
        case FileError::None:
        case FileError::Other:
            break;
    }
    return QString();
}

bool ShowFileError(FileError error) {
    const QString text = FileErrorText(error);
    if (text.isEmpty()) {
        return false;
    }
    ShowMessage(text);
    return true;
}

void ShowOpenFailure(FileError error, const char* caption) {
    if (error == FileError::None) {
        ShowMessage(LangTranslate(QLatin1String(caption)) + '!');
    } else {
        ShowFileError(error);
    }
}

PromptAnswer AskToSaveChanges() {
    return ActivePrompts().Message(LangTranslate(QStringLiteral("File not saved. Save it now?")),
                                   QString(), PromptIcon::Question, PromptButtons::YesNoCancel);
}

void ShowWriteFailure(FileError error, const QString& path) {
    if (!ShowFileError(error)) {
        ShowMessage(LangTranslate(QStringLiteral("Cannot write the file")) + ' ' + path + '!',
                    QString(), PromptIcon::Warning);
    }
}

std::optional<QString> BrowseExistingFile(const QString& title, const QString& directory,
                                          const QString& fileName, const QString& filter,
                                          int filterIndex) {
    const FileDialogRequest request{title, directory, fileName, filter, filterIndex};
    // The request stays the same on each round, so a refused choice does not become the new
    // starting folder or name. A folder is refused like a missing path, because isFile() is false
    // for both.
    for (;;) {
        std::optional<QString> chosen = ActivePrompts().ChooseFile(request);
        if (!chosen) {
            return std::nullopt;
        }
        if (QFileInfo(*chosen).isFile()) {
            return chosen;
        }
        ShowMessage(LangTranslate(QStringLiteral("File not found")) + '!');
    }
}

}  // namespace pavrix
