// What an editor shows and its file does not hold, written to a temporary file
// for a send dialog: the dialog transmits the copy, the editor's file stays as
// it is, and the copy goes with this object.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace pavrix {

class UnsavedCopy {
public:
    // Where the editor writes the copy of the content of `fileName`: under the
    // last part of that name, in a folder of its own among the system's
    // temporary files. Nothing when no such folder can be made.
    std::optional<QString> MakePath(const QString& fileName);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

// What a send dialog's file label shows while it sends the unsaved content of
// the editor's file `fileName`.
QString UnsavedContentCaption(const QString& fileName);

}  // namespace pavrix
