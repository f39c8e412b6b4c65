#include "core/settings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include "core/display_names.h"
#include "core/numeric_value.h"
#include "platform/blanks.h"
#include "platform/ini_file.h"
#include "platform/program_dir.h"

namespace pavrix {

DisplayTableType DisplayTable;
LinkSettingsType LinkSettings;

namespace {

// Where DisplayTable and LinkSettings come from and go to, and whether that
// file may be replaced: part of their state, so process-wide as they are.
QString g_settingsFilePath;
// The settings file that the last load refused: no save replaces it.
QString g_refusedPath;

constexpr std::string_view kDimensionSection = "Dimension Config";
constexpr std::string_view kCommunicationSection = "Communication";
constexpr std::string_view kUnconfigured = "0x000,Mono";
// The reader's buffer: at most 34 characters of a dimension value are seen.
constexpr std::size_t kDimensionBuffer = 35;
// SendMode keeps its first five characters.
constexpr std::size_t kSendModeBuffer = 6;
constexpr std::string_view kBlanks = "     ";

std::int16_t Clamp16(int value, int low = -32768, int high = 32767) {
    return static_cast<std::int16_t>(std::clamp(value, low, high));
}

// A bit rate is read in full. One beyond int's range is no bit rate at all:
// 0, which the serial open refuses, rather than the range's end.
std::int32_t BitRate(int value) { return value == INT_MIN || value == INT_MAX ? 0 : value; }

// At least three digits with leading zeros, as "%03d" writes them: 7 gives
// 007, 1000 gives 1000.
std::string ThreeDigits(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", value);
    return digits;
}

}  // namespace

QString SettingsFilePath() {
    return g_settingsFilePath.isEmpty() ? SettingsDirFilePath(QStringLiteral("pavrix.ini"))
                                        : g_settingsFilePath;
}

void SetSettingsFilePath(const QString& path) { g_settingsFilePath = path; }

bool UpdateSettingsFile(const std::function<void(IniFile&)>& change) {
    const QString settings = SettingsFilePath();
    if (!QFileInfo(settings).isFile()) {
        return false;
    }
    std::optional<IniFile> file = IniFile::LoadForMerge(settings);
    if (!file) {
        return false;
    }
    change(*file);
    return file->Save(settings);
}

namespace {

// "ID" and a display ID (0 to 255) as three digits, without allocating: the
// settings file is read 256 keys at a time.
std::array<char, 5> IdText(int id) {
    return {'I', 'D', char('0' + id / 100), char('0' + id / 10 % 10), char('0' + id % 10)};
}

}  // namespace

std::string DimensionKey(int id) {
    const std::array<char, 5> key = IdText(id);
    return std::string(key.begin(), key.end());
}

namespace {

// The dimension value as the reader's buffer holds it.
std::string_view DimensionText(const IniFile::SectionReader& section, int id) {
    const std::array<char, 5> key = IdText(id);
    const std::string_view value =
        section.Value(std::string_view(key.data(), key.size())).value_or(kUnconfigured);
    return value.substr(0, kDimensionBuffer - 1);
}

// Fills every field of the entry. The address is copied into the string the
// entry has, so reloading the table does not allocate again.
void ReadDimensionValue(std::string_view value, DisplayEntry& entry) {
    entry.Rows = 0;
    entry.Columns = 0;
    // Without "x" the value has no dimension: the ID stays unconfigured.
    if (const std::size_t x = value.find('x'); x != std::string_view::npos) {
        entry.Rows = NumericValue(value.substr(0, x));
        entry.Columns = NumericValue(value.substr(x + 1));
    }
    entry.ColorType = 0;
    entry.Address.clear();
    if (const std::size_t comma = value.find(','); comma != std::string_view::npos) {
        std::string_view rest = value.substr(comma + 1);
        entry.ColorType = rest.substr(0, 3) == "Tri" ? 1 : 0;
        if (const std::size_t second = rest.find(','); second != std::string_view::npos) {
            rest = rest.substr(second + 1);
        }
        // Trimmed as the file's reader trims the value's end, so that the
        // address a save writes reads back the same.
        entry.Address.append(TrimProfileBlanks(rest));
    }
}

}  // namespace

DisplayEntry ParseDimensionValue(std::string_view value) {
    DisplayEntry entry;
    ReadDimensionValue(value, entry);
    return entry;
}

std::string DimensionValue(const DisplayEntry& entry) {
    std::string value = std::to_string(entry.Rows) + "x" + ThreeDigits(entry.Columns);
    value += entry.ColorType == 1 ? ",Tri," : ",Mono,";
    value += entry.Address;
    return value;
}

bool LoadSettings(FileReadFailure* failure) {
    FileReadFailure why;
    const IniFile file = IniFile::Load(SettingsFilePath(), &why);
    const bool refused = !why.absent && !why.reason.isEmpty();
    g_refusedPath = refused ? QDir::cleanPath(SettingsFilePath()) : QString();
    if (failure) {
        *failure = why;
    }
    const IniFile::SectionReader dimensions = file.Section(kDimensionSection);
    for (int id = 0; id < kDisplayCount; ++id) {
        ReadDimensionValue(DimensionText(dimensions, id), DisplayTable[id]);
    }
    LinkSettings.SendMode = file.String(kCommunicationSection, "SendMode", "", kSendModeBuffer);
    LinkSettings.Baudrate = BitRate(file.Int(kCommunicationSection, "Baudrate", 9600));
    LinkSettings.ComPort = Clamp16(file.Int(kCommunicationSection, "ComPort", 2));
    LinkSettings.DelayPeriod =
        Clamp16(file.Int(kCommunicationSection, "Delay Period", 300), 0, kMaxDelayPeriod);
    return !refused;
}

QString SettingsRefusalText(const FileReadFailure& failure) {
    return QStringLiteral("Cannot read the settings file %1: %2.")
        .arg(QDir::toNativeSeparators(SettingsFilePath()), failure.reason);
}

bool SaveSettings(const DisplayTableType& table, int sendModeIndex, std::int32_t baudrate,
                  std::int16_t comPort, const DisplayNaming* naming) {
    // The choices are in effect for this run whether or not the file takes them.
    DisplayTable = table;
    LinkSettings.Baudrate = baudrate;
    LinkSettings.ComPort = comPort;
    if (sendModeIndex == 0) {
        LinkSettings.SendMode = "RS232";
    } else if (sendModeIndex == 1) {
        LinkSettings.SendMode = "TCPIP";
    }
    if (!g_refusedPath.isEmpty() && g_refusedPath == QDir::cleanPath(SettingsFilePath())) {
        return false;
    }
    std::optional<IniFile> file = IniFile::LoadForMerge(SettingsFilePath());
    if (!file) {
        return false;
    }
    for (int id = 0; id < kDisplayCount; ++id) {
        file->Write(kDimensionSection, DimensionKey(id), DimensionValue(table[id]));
    }
    file->Write(kCommunicationSection, "Baudrate", SignPositionText(baudrate));
    file->Write(kCommunicationSection, "ComPort", SignPositionText(comPort));
    file->Write(kCommunicationSection, "SendMode", LinkSettings.SendMode);
    if (naming) {
        WriteDisplayNaming(*file, *naming);
    }
    // An installed program's folder appears with its first save.
    if (g_settingsFilePath.isEmpty()) {
        MakeSettingsDir();
    }
    return file->Save(SettingsFilePath());
}

const char* ColorTypeText(int colorType) { return colorType == 1 ? "Tri-Color" : "Mono-Color"; }

std::vector<std::string> DisplayIdListEntries(bool withAddress) {
    std::vector<std::string> entries;
    for (int id = 0; id < kDisplayCount; ++id) {
        if (DisplayTable[id].configured()) {
            entries.push_back(DisplayIdListEntry(id, withAddress));
        }
    }
    return entries;
}

std::string DisplayIdListEntry(int id, bool withAddress) {
    if (id < 0 || id >= kDisplayCount || !DisplayTable[std::size_t(id)].configured()) {
        return {};
    }
    const DisplayEntry& entry = DisplayTable[std::size_t(id)];
    std::string text = DimensionKey(id);  // the same "ID" and three digits
    text += kBlanks;
    text += std::to_string(entry.Rows) + "x" + std::to_string(entry.Columns);
    text += kBlanks;
    text += ColorTypeText(entry.ColorType);
    if (withAddress) {
        text += kBlanks;
        text += entry.Address;
    }
    return text;
}

DisplayIdEntry ParseDisplayIdEntry(std::string_view entry) {
    DisplayIdEntry result;
    if (entry.size() > 2) {
        result.id = NumericValue(entry.substr(2, 3));
    }
    const std::size_t dot = entry.find('.');
    if (dot == std::string_view::npos) {
        return result;
    }
    // The five blanks before the address let a first part of one to three
    // digits start at most three characters before the first ".".
    const std::string_view address = TrimBlanks(entry.substr(dot >= 3 ? dot - 3 : 0));
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) {
        return result;
    }
    result.host = std::string(address.substr(0, colon));
    const long long port = WideNumericValue(address.substr(colon + 1));
    result.port = port >= 1 && port <= kHighestTcpPort ? std::int32_t(port) : 0;
    return result;
}

std::string DisplayAddressText(const DisplayIdEntry& entry) {
    if (entry.host.empty() || entry.port <= 0) {
        return {};
    }
    return entry.host + ":" + std::to_string(entry.port);
}

}  // namespace pavrix
