#include "lang/file_error_message.h"

#include "lang/lang_file.h"
#include "platform/prompts.h"

namespace pavrix {

QString FileErrorText(FileError error) {
    switch (error) {
        case FileError::NotFound:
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

}  // namespace pavrix
