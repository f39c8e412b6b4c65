// pavrix.ini: the display table and the link settings.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_errors.h"

namespace pavrix {

class IniFile;

struct DisplayNaming;

struct DisplayEntry {
    std::int16_t Rows = 0;       // text rows; 0 = not configured
    std::int16_t Columns = 0;    // dot-columns; 0 = not configured
    std::int16_t ColorType = 0;  // 0 mono, 1 tri-colour
    std::string Address;         // "host:port" as the configuration dialog builds it

    bool configured() const { return Rows != 0 && Columns != 0; }
    bool operator==(const DisplayEntry&) const = default;
};

inline constexpr int kDisplayCount = 256;
using DisplayTableType = std::array<DisplayEntry, kDisplayCount>;

struct LinkSettingsType {
    std::string SendMode;          // "RS232", "TCPIP", or anything else for neither
    std::int32_t Baudrate = 9600;  // bit/s as the file gives it; the open refuses an unusable one
    std::int16_t ComPort = 2;
    std::int16_t DelayPeriod = 300;  // milliseconds, 0 to kMaxDelayPeriod

    bool operator==(const LinkSettingsType&) const = default;
};

inline constexpr std::int16_t kMaxDelayPeriod = 30000;

// Indexed by display ID, for the whole run.
extern DisplayTableType DisplayTable;
extern LinkSettingsType LinkSettings;

// pavrix.ini of the settings folder (SettingsDir) unless pointed elsewhere.
QString SettingsFilePath();
void SetSettingsFilePath(const QString& path);

// Applies `change` to the settings file and saves it, keeping every other
// key, section and comment. The configuration makes the file; what adds to
// it (recent files, the board's refresh) never does: false when there is no
// file, or it cannot be read or saved.
bool UpdateSettingsFile(const std::function<void(IniFile&)>& change);

// Fills DisplayTable and LinkSettings from the settings file; anything absent
// or unreadable gives the defaults. False when the file exists but was refused
// (not a regular file, too large, unreadable): `failure` then says why, and
// SaveSettings leaves that file alone until a later load reads it.
bool LoadSettings(FileReadFailure* failure = nullptr);

// "Cannot read the settings file PATH: REASON."
QString SettingsRefusalText(const FileReadFailure& failure);

// Stores the table and the link choices into DisplayTable and LinkSettings and
// writes them to the settings file, which keeps every other line. sendModeIndex
// 0 is RS232, 1 TCPIP, any other leaves SendMode as it is. False when the file
// could not be written, or exists but could not be read whole; it then stays
// as it was. With `naming`, the display names and groups are written too;
// without, the file keeps the ones it has.
bool SaveSettings(const DisplayTableType& table, int sendModeIndex, std::int32_t baudrate,
                  std::int16_t comPort, const DisplayNaming* naming = nullptr);

// The key and the dimension value of one display ID as the settings file holds them.
std::string DimensionKey(int id);
std::string DimensionValue(const DisplayEntry& entry);
DisplayEntry ParseDimensionValue(std::string_view value);

// "Tri-Color" for colour type 1, "Mono-Color" for any other.
const char* ColorTypeText(int colorType);

// The entry of the display-ID drop-down list for one display: "ID007",
// the dimension, the colour type and, when withAddress, the address, five
// blanks apart. It is what a transfer takes to name its display; empty for a
// display that is not configured.
std::string DisplayIdListEntry(int id, bool withAddress);

// The entries of the display-ID drop-down list, one per configured display in
// ascending ID order; with the address when withAddress.
std::vector<std::string> DisplayIdListEntries(bool withAddress);

struct DisplayIdEntry {
    std::int16_t id = 0;
    std::string host;
    std::int32_t port = 0;  // 1 to kHighestTcpPort, or 0
};

inline constexpr std::int32_t kHighestTcpPort = 65535;

// Reads back an entry made with the address; an entry without a usable
// address gives an empty host and port 0, and so does a port that is no
// number from 1 to kHighestTcpPort.
DisplayIdEntry ParseDisplayIdEntry(std::string_view entry);

// "host:port" of an entry read back; empty when it has no usable address.
std::string DisplayAddressText(const DisplayIdEntry& entry);

}  // namespace pavrix
