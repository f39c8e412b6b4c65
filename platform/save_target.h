// Where a save may write: it never replaces another file unasked.
#pragma once

#include <QString>
#include <optional>

#include "platform/prompts.h"

namespace pavrix {

// Something that a save to `path` would replace: a file, or a link (also one
// that points nowhere). A folder is none: the save itself fails on it.
bool WouldReplace(const QString& path);

// "Replace <file name>?" with Yes and No; true for Yes.
bool AskToReplace(const QString& path);

// The Save As dialog of `request` in save mode, the name as typed with the
// extension of the chosen filter when it has none. A file that exists is
// asked about first. Nothing when the dialog is cancelled, the
// name is blank or the operator keeps the file.
std::optional<QString> ChooseSaveAsTarget(FileDialogRequest request);

}  // namespace pavrix
