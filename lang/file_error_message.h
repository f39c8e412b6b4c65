// What the editors and send dialogs tell the operator about files: the
// file-system errors, the save question, a save that failed; the open-file
// loop. In the second language when it is on.
#pragma once

#include <QString>
#include <optional>

#include "platform/file_errors.h"
#include "platform/prompts.h"

namespace pavrix {

// The message of the error, translated; empty for an error that has none.
QString FileErrorText(FileError error);

// Shows the message of the error; false, with nothing shown, for an error that has none.
bool ShowFileError(FileError error);

// A file that could not be opened: for a file without a file-system error
// (not one of its kind), `caption` translated, with "!"; else the message of
// the error, if it has one.
void ShowOpenFailure(FileError error, const char* caption);

// The editors' question before unsaved changes would be lost: "File not
// saved. Save it now?" with Yes, No and Cancel.
PromptAnswer AskToSaveChanges();

// A save that did not happen is always told, so that nobody trusts the file:
// the message of the error, or "Cannot write the file <path>!" for one without.
void ShowWriteFailure(FileError error, const QString& path);

// The open-file dialog, shown again after "File not found!" until the chosen
// path names an existing file; nothing when it is cancelled. Every editor
// opens its files through it.
std::optional<QString> BrowseExistingFile(const QString& title, const QString& directory,
                                          const QString& fileName, const QString& filter,
                                          int filterIndex);

}  // namespace pavrix
