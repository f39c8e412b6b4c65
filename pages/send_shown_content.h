// The hand-over of an editor's content to its send dialog.
#pragma once

#include <QDir>
#include <QString>
#include <optional>

#include "lang/file_error_message.h"
#include "pages/qt_send_dialog.h"
#include "platform/unsaved_copy.h"

namespace pavrix {

// A send started from an editor transmits what the editor shows: its file when
// that holds it, else a copy that `writeCopy` writes into `copy`'s folder and
// that goes with `copy` once the dialog has closed. Nothing, the failure told,
// when no copy could be written.
template <class WriteCopy>
std::optional<SendDialogRequest> ShownContentRequest(UnsavedCopy& copy, const QString& fileName,
                                                     bool fileHoldsContent, WriteCopy writeCopy) {
    if (fileHoldsContent) {
        return SendDialogRequest{fileName, fileName, std::nullopt};
    }
    const std::optional<QString> path = copy.MakePath(fileName);
    if (!path) {
        ShowWriteFailure(FileError::Other, QDir::tempPath());
        return std::nullopt;
    }
    if (!writeCopy(*path)) {
        return std::nullopt;
    }
    return SendDialogRequest{*path, UnsavedContentCaption(fileName), std::nullopt};
}

}  // namespace pavrix
