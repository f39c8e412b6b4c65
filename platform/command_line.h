// The arguments a program was started with: UTF-8, and file names of any
// bytes kept as they are (platform/file_name).
#pragma once

#include <QString>
#include <QStringList>

#include "platform/file_name.h"

namespace pavrix {

// argv[1] onwards; read before the application object exists.
inline QStringList CommandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(FileNameFromBytes(argv[i]));
    }
    return arguments;
}

}  // namespace pavrix
