#include "lang/file_error_message.h"

#include "lang/lang_file.h"
#include "platform/prompts.h"

namespace pavrix {

bool ShowFileError(FileError error) {
    switch (error) {
        case FileError::NotFound:
            ShowMessage(LangTranslate(QStringLiteral("File not found")) + '!');
            return true;
        case FileError::DriveNotReady:
            ShowMessage(LangTranslate(QStringLiteral("Drive Not Available!")));
            return true;
        case FileError::PathNotValid:
            ShowMessage(LangTranslate(QStringLiteral("Path Not Valid")) + '!');
            return true;
        case FileError::None:
        case FileError::Other:
            break;
    }
    return false;
}

}  // namespace pavrix
