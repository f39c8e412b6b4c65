/*
 * Keeps a latest-first list of file names for each editor kind as numbered keys in the settings
 * file, with nothing cached between calls. Reading loads the file anew, while a change reads the
 * list, alters it and writes it back within one UpdateSettingsFile call. Entries are compared as
 * text, so paths get one spelling before they are added or removed.
 */
#include "core/recent_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>

#include "core/settings.h"
#include "lang/file_error_message.h"
#include "platform/ini_file.h"

namespace pavrix {

namespace {

constexpr std::string_view kRecentSection = "Recent Files";

// "Message1" to "Message8", and so on for the other kinds.
std::string RecentKey(RecentKind kind, int place) {
    // Indexed by the value of RecentKind, so the order must follow the enum's.
    static constexpr const char* kPrefixes[] = {"Message", "Schedule", "Scrolling"};
    return kPrefixes[static_cast<int>(kind)] + std::to_string(place);
}

// Needs no existing file, so DropRecentFile can still match the entry of a deleted one.
QString SameFile(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QStringList ReadList(const IniFile& file, RecentKind kind) {
    QStringList files;
    const IniFile::SectionReader section = file.Section(kRecentSection);
    for (int place = 1; place <= kRecentFileCount; ++place) {
        const std::optional<std::string_view> value = section.Value(RecentKey(kind, place));
        // An empty place is skipped and does not end the list.
        if (value && !value->empty()) {
            const QString path =
                QFile::decodeName(QByteArray(value->data(), qsizetype(value->size())));
            if (!files.contains(path)) {
                files << path;
            }
        }
    }
    return files;
}

// A line holds the name unless it has a line break in it.
bool Storable(const QString& path) {
    return !path.isEmpty() && !path.contains(QLatin1Char('\n')) &&
           !path.contains(QLatin1Char('\r'));
}

// Rewrites the list of the kind with `change` applied to it.
template <class Change>
bool RewriteList(RecentKind kind, Change change) {
    return UpdateSettingsFile([&](IniFile& file) {
        QStringList files = ReadList(file, kind);
        change(files);
        for (int place = 1; place <= kRecentFileCount; ++place) {
            // The quotes keep blanks at either end of a name.
            std::string value;
            // Places past the end are written empty to clear old entries: with three files, places
            // 4 to 8.
            if (place <= files.size()) {
                value = '"' + QFile::encodeName(files[place - 1]).toStdString() + '"';
            }
            file.Write(kRecentSection, RecentKey(kind, place), value);
        }
    });
}

}  // namespace

QStringList RecentFiles(RecentKind kind) {
    return ReadList(IniFile::Load(SettingsFilePath()), kind);
}

bool NoteRecentFile(RecentKind kind, const QString& path) {
    if (!Storable(path)) {
        return false;
    }
    const QString file = SameFile(path);
    return RewriteList(kind, [&](QStringList& files) {
        // Removing first moves a known file up: noting C in A, B, C gives C, A, B.
        files.removeAll(file);
        files.prepend(file);
        while (files.size() > kRecentFileCount) {
            files.removeLast();
        }
    });
}

bool DropRecentFile(RecentKind kind, const QString& path) {
    const QString file = SameFile(path);
    return RewriteList(kind, [&](QStringList& files) { files.removeAll(file); });
}

bool RecentFileGone(RecentKind kind, const QString& path) {
    if (QFileInfo(path).isFile()) {
        return false;
    }
    ShowFileError(FileError::NotFound);
    // The result is ignored: true means the file is gone, even if its entry could not be removed.
    DropRecentFile(kind, path);
    return true;
}

}  // namespace pavrix
