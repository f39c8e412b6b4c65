/*
 * Derives the folders for program files, settings and new documents from one program folder. Two
 * file-level variables, changed only by SetProgramDir, can override the folder Qt reports. Paths
 * are worked out afresh on each call, so a pavrix.ini that appears or goes away during a run can
 * move the settings folder.
 */
#include "platform/program_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pavrix {

namespace {
QString g_programDir;
bool g_filesBeside = false;

const QString kSettingsFileName = QStringLiteral("pavrix.ini");
}  // namespace

QString ProgramDir() {
    if (!g_programDir.isEmpty()) {
        return g_programDir;
    }
    return QCoreApplication::applicationDirPath();
}

void SetProgramDir(const QString& dir, bool filesBeside) {
    g_programDir = dir;
    // An empty dir drops the flag too, since SettingsDir would otherwise return the empty
    // g_programDir.
    g_filesBeside = filesBeside && !dir.isEmpty();
}

QString ProgramFilePath(const QString& fileName) {
    return QDir::toNativeSeparators(ProgramDir() + QLatin1Char('/') + fileName);
}

QString SettingsDirFor(const QString& programDir, const QString& xdgConfigHome,
                       const QString& home) {
    if (QFileInfo(programDir + QLatin1Char('/') + kSettingsFileName).isFile()) {
        return programDir;
    }
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    const QString base = !xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome)
                             ? xdgConfigHome
                             : home + QStringLiteral("/.config");
    // cleanPath folds the doubled slash of a base such as "/cfg/", giving "/cfg/pavrix".
    return QDir::cleanPath(base + QStringLiteral("/pavrix"));
}

QString SettingsDir() {
    if (g_filesBeside) {
        return g_programDir;
    }
    return SettingsDirFor(ProgramDir(), qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

QString SettingsDirFilePath(const QString& fileName) {
    return QDir::toNativeSeparators(SettingsDir() + QLatin1Char('/') + fileName);
}

bool SettingsBesideProgram() { return QDir(SettingsDir()) == QDir(ProgramDir()); }

QString NewDocumentFilePath(const QString& fileName) {
    if (SettingsBesideProgram()) {
        return ProgramFilePath(fileName);
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a documents folder that does not exist, so its presence on disk is tested as
    // well.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + fileName);
}

bool MakeSettingsDir() { return QDir().mkpath(SettingsDir()); }

}  // namespace pavrix
