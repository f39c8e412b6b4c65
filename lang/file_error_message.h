// File-system errors of the open, save and browse operations as the operator
// is told of them, in the second language when it is on.
#pragma once

#include <QString>

#include "platform/file_errors.h"

namespace pavrix {

// The message of the error, translated; empty for an error that has none.
QString FileErrorText(FileError error);

// Shows the message of the error; false, with nothing shown, for an error that has none.
bool ShowFileError(FileError error);

}  // namespace pavrix
