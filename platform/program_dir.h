// The program's own folder, where pavrix.ini and langSetting.INI lie.
#pragma once

#include <QString>

namespace pavrix {

QString ProgramDir();

// Points the program folder elsewhere (tests and the command-line tools).
void SetProgramDir(const QString& dir);

// The program folder, a separator and the file name.
QString ProgramFilePath(const QString& fileName);

}  // namespace pavrix
