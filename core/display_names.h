// The names of displays and the groups they belong to, as the settings file
// keeps them: [Display Names] with ID007=Platform 3 north, and [Display
// Groups] with Platform 3=7,8,10-12.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"

namespace pavrix {

class IniFile;

struct DisplayGroup {
    QString name;
    std::vector<int> ids;  // ascending, each once; configured or not
    // The file's value when it is no display list: kept as it is by a save.
    std::optional<std::string> unreadList;

    bool operator==(const DisplayGroup&) const = default;
};

struct DisplayNaming {
    std::array<QString, kDisplayCount> names;  // empty: the display has none
    std::vector<DisplayGroup> groups;          // in the order of the file

    // Found as the settings file finds keys: without regard to case.
    const DisplayGroup* FindGroup(const QString& name) const;
    // The groups that list the display, in the order of the file.
    QStringList GroupsOf(int id) const;
    // Puts the display into exactly the groups named, making those that are new.
    void SetGroupsOf(int id, const QStringList& groups);

    bool operator==(const DisplayNaming&) const = default;
};

// What the text of a name or a group name must not hold, as the reason, or
// empty when the settings file can keep it.
QString DisplayNameFault(const QString& name);
QString GroupNameFault(const QString& name);

DisplayNaming ReadDisplayNaming(const IniFile& file);

// Writes the names and groups into the file's two sections, removing the keys
// of names cleared and of groups gone; every other line stays.
void WriteDisplayNaming(IniFile& file, const DisplayNaming& naming);

// The names and groups of the settings file (SettingsFilePath); none when it
// has no such sections or cannot be read.
DisplayNaming LoadDisplayNaming();

}  // namespace pavrix
