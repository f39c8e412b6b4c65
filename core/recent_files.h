// The files last opened or saved in each editor, kept in the [Recent Files]
// section of the settings file.
#pragma once

#include <QString>
#include <QStringList>

namespace pavrix {

enum class RecentKind { Message, Schedule, Scrolling };

inline constexpr int kRecentFileCount = 8;

// The files of the kind, the latest first, at most kRecentFileCount.
QStringList RecentFiles(RecentKind kind);

// Puts the file first in the list of its kind, once. The list is written into
// the settings file when that file exists (the configuration makes it), and
// every other line of it stays as it was; a name that one line cannot hold
// is not kept. False when the list was not written.
bool NoteRecentFile(RecentKind kind, const QString& path);

// Takes the file out of the list of its kind.
bool DropRecentFile(RecentKind kind, const QString& path);

// A file chosen from the recent files that is no longer there: "File not
// found!" is shown and the list of its kind forgets it. False for a file
// that is there.
bool RecentFileGone(RecentKind kind, const QString& path);

}  // namespace pavrix
