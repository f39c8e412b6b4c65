/*
 * Keeps display names and display groups in memory and carries them between the settings file and
 * the program. Reading decodes the bytes of names and group keys to text and turns group values
 * into ID lists; writing compares with what the file holds and touches only lines whose meaning
 * has changed. The ID lists of the groups must stay ascending and free of repeats, because the
 * lookups and changes here search them by halves. A group whose value is no ID list is carried
 * along without being changed.
 */
#include "core/display_names.h"

#include <algorithm>

#include "core/display_list.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"

namespace pavrix {

namespace {

constexpr std::string_view kNamesSection = "Display Names";
constexpr std::string_view kGroupsSection = "Display Groups";

// The reader takes blanks off a value's ends and one pair of enclosing quotes:
// a value that would lose either is written inside a pair of its own.
std::string ProfileValue(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::string value(bytes.constData(), std::size_t(bytes.size()));
    // The casts keep bytes above 127, which UTF-8 text has, from reaching isspace as negative
    // numbers, for which it is not defined.
    const bool blankEnds = !value.empty() && (std::isspace((unsigned char)value.front()) ||
                                              std::isspace((unsigned char)value.back()));
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return blankEnds || quoted ? '"' + value + '"' : value;
}

QString FileText(std::string_view bytes) { return DecodeUtf8OrCp1252(bytes); }

bool HasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool SameGroupName(const QString& a, const QString& b) {
    // The file's keys match without regard to ASCII case only.
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a[i], y = b[i];
        // Letters outside ASCII must match exactly: "Nord" equals "NORD", but "Süd" does not equal
        // "SÜD".
        if (x != y && !(x.unicode() < 128 && y.unicode() < 128 && x.toLower() == y.toLower())) {
            return false;
        }
    }
    return true;
}

}  // namespace

const DisplayGroup* DisplayNaming::FindGroup(const QString& name) const {
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const DisplayGroup& group) {
        return SameGroupName(group.name, name.trimmed());
    });
    // The pointer leads into the vector of groups, so it holds only until a group is added or
    // removed.
    return found == groups.end() ? nullptr : &*found;
}

QStringList DisplayNaming::GroupsOf(int id) const {
    QStringList names;
    for (const DisplayGroup& group : groups) {
        if (std::binary_search(group.ids.begin(), group.ids.end(), id)) {
            names.append(group.name);
        }
    }
    return names;
}

void DisplayNaming::SetGroupsOf(int id, const QStringList& wanted) {
    for (DisplayGroup& group : groups) {
        const bool listed = std::binary_search(group.ids.begin(), group.ids.end(), id);
        const bool keep = std::any_of(wanted.begin(), wanted.end(), [&](const QString& name) {
            return SameGroupName(name.trimmed(), group.name);
        });
        // A group with an unread list keeps its value even when it is named in wanted, since its
        // IDs are not known.
        if (listed == keep || group.unreadList) {
            continue;
        }
        if (keep) {
            group.ids.insert(std::lower_bound(group.ids.begin(), group.ids.end(), id), id);
        } else {
            // The ID is in the list here, because listed and keep differ and keep is false;
            // lower_bound therefore points at the ID itself.
            group.ids.erase(std::lower_bound(group.ids.begin(), group.ids.end(), id));
        }
    }
    for (const QString& name : wanted) {
        // FindGroup also sees the groups added by earlier rounds, so "North" and "north" in wanted
        // make one new group, spelled as the first.
        if (!name.trimmed().isEmpty() && !FindGroup(name)) {
            groups.push_back({name.trimmed(), {id}, std::nullopt});
        }
    }
}

QString DisplayNameFault(const QString& name) {
    return HasLineBreak(name) ? QStringLiteral("a name stays on one line") : QString();
}

QString GroupNameFault(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("a group needs a name");
    }
    // The untrimmed name is tested, so a line break at its end is refused although trimming would
    // take it off.
    if (HasLineBreak(name)) {
        return QStringLiteral("a group name stays on one line");
    }
    if (trimmed.contains(QLatin1Char('='))) {
        return QStringLiteral("a group name holds no \"=\"");
    }
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('['))) {
        return QStringLiteral("a group name starts with neither \";\" nor \"[\"");
    }
    return {};
}

DisplayNaming ReadDisplayNaming(const IniFile& file) {
    DisplayNaming naming;
    const IniFile::SectionReader names = file.Section(kNamesSection);
    for (int id = 0; id < kDisplayCount; ++id) {
        if (const auto value = names.Value(DimensionKey(id))) {
            naming.names[std::size_t(id)] = FileText(*value);
        }
    }
    for (const IniFile::Entry& entry : file.Entries(kGroupsSection)) {
        DisplayGroup group{FileText(entry.key), {}, std::nullopt};
        DisplayIdList list = ReadDisplayIdList(entry.value);
        if (list.fault == DisplayListFault::None) {
            group.ids = std::move(list.ids);
        } else if (!entry.value.empty()) {
            group.unreadList = std::string(entry.value);
        }
        naming.groups.push_back(std::move(group));
    }
    return naming;
}

void WriteDisplayNaming(IniFile& file, const DisplayNaming& naming) {
    for (int id = 0; id < kDisplayCount; ++id) {
        const QString& name = naming.names[std::size_t(id)];
        if (name.isEmpty()) {
            file.Remove(kNamesSection, DimensionKey(id));
        } else if (FileText(file.Value(kNamesSection, DimensionKey(id)).value_or("")) != name) {
            file.Write(kNamesSection, DimensionKey(id), ProfileValue(name));
        }
    }
    // The keys are copied first and removed in a second loop, so the section does not change while
    // its entries are walked.
    std::vector<std::string> gone;
    for (const IniFile::Entry& entry : file.Entries(kGroupsSection)) {
        if (!naming.FindGroup(FileText(entry.key))) {
            gone.emplace_back(entry.key);
        }
    }
    for (const std::string& key : gone) {
        file.Remove(kGroupsSection, key);
    }
    for (const DisplayGroup& group : naming.groups) {
        // The line of an unread group stays in the file: the loop above finds its name in naming
        // and does not remove it, and this one does not write it.
        if (group.unreadList || !GroupNameFault(group.name).isEmpty()) {
            continue;
        }
        const QByteArray key = group.name.trimmed().toUtf8();
        const std::string list = DisplayIdListText(group.ids);
        const std::string_view keyText(key.constData(), std::size_t(key.size()));
        // An unchanged group keeps its own spelling of the list ("10-12" or "10,11,12").
        const auto written = file.Value(kGroupsSection, keyText);
        // The lists are compared as IDs: "10,11,12" in the file equals the group 10 to 12 and
        // stays, while "7" against 7 and 8 is replaced by "7,8".
        if (!written || ReadDisplayIdList(*written).ids != group.ids) {
            file.Write(kGroupsSection, keyText, list);
        }
    }
}

DisplayNaming LoadDisplayNaming() { return ReadDisplayNaming(IniFile::Load(SettingsFilePath())); }

}  // namespace pavrix
