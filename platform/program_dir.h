// The program's own folder, and the folder where pavrix.ini and
// langSetting.INI lie.
#pragma once

#include <QString>

namespace pavrix {

QString ProgramDir();

// Points the program folder elsewhere (tests and the fuzz targets). With
// filesBeside that folder holds the settings and language files whatever it
// contains; without, the rule of SettingsDir applies to it as to an installed
// program's folder. An empty dir goes back to the program's own folder.
void SetProgramDir(const QString& dir, bool filesBeside = true);

// The program folder, a separator and the file name.
QString ProgramFilePath(const QString& fileName);

// Where the settings and language files lie: the program folder when a
// pavrix.ini stands there (a portable copy, a build folder), else
// $XDG_CONFIG_HOME/pavrix, ~/.config/pavrix when XDG_CONFIG_HOME is unset,
// empty or relative. The folder need not exist yet.
QString SettingsDirFor(const QString& programDir, const QString& xdgConfigHome,
                       const QString& home);
QString SettingsDir();

// The settings folder, a separator and the file name.
QString SettingsDirFilePath(const QString& fileName);

// True when the files lie beside the program (today's use of a build folder
// or a portable copy), false for an installed program.
bool SettingsBesideProgram();

// Where an editor's new document of the name lies until it is saved under
// another: the program folder beside its settings, else (an installed program,
// whose folder the operator cannot write) the user's documents folder, or the
// home folder when there is no documents folder.
QString NewDocumentFilePath(const QString& fileName);

// Creates the settings folder when missing, before the first save; false when
// it cannot be made.
bool MakeSettingsDir();

}  // namespace pavrix
