// The hand-over of an editor's content to its send dialog.
#pragma once

#include <QDir>
#include <QLabel>
#include <QString>
#include <optional>

#include "lang/file_error_message.h"
#include "platform/unsaved_copy.h"

namespace pavrix {

// A send started from an editor transmits what the editor shows: its file when
// that holds it, else a copy that `writeCopy` writes into `copy`'s folder and
// that goes with `copy` once the dialog has closed. False, the failure told,
// when no copy could be written.
template <class SendDialog, class WriteCopy>
bool HandShownContent(SendDialog& dialog, QLabel& fileLabel, UnsavedCopy& copy,
                      const QString& fileName, bool fileHoldsContent, WriteCopy writeCopy) {
    if (fileHoldsContent) {
        fileLabel.setText(fileName);
        return true;
    }
    const std::optional<QString> path = copy.MakePath(fileName);
    if (!path) {
        ShowWriteFailure(FileError::Other, QDir::tempPath());
        return false;
    }
    if (!writeCopy(*path)) {
        return false;
    }
    dialog.SetUnsavedCopy(*path, fileName);
    return true;
}

}  // namespace pavrix
