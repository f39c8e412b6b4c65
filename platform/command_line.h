// The arguments a program was started with, in the locale's encoding.
#pragma once

#include <QString>
#include <QStringList>

namespace pavrix {

// argv[1] onwards; read before the application object exists.
inline QStringList CommandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

}  // namespace pavrix
