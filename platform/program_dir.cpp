#include "platform/program_dir.h"

#include <QCoreApplication>
#include <QDir>

namespace pavrix {

namespace {
QString g_programDir;
}

QString ProgramDir() {
    if (!g_programDir.isEmpty()) {
        return g_programDir;
    }
    return QCoreApplication::applicationDirPath();
}

void SetProgramDir(const QString& dir) { g_programDir = dir; }

QString ProgramFilePath(const QString& fileName) {
    return QDir::toNativeSeparators(ProgramDir() + QLatin1Char('/') + fileName);
}

}  // namespace pavrix
