// The rules of the configuration dialog that need no window: the address
// check, the lines of the display list and how a line is read back.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"

namespace pavrix {

class IniFile;

// The first three parts must each end in "." and have a numeric value of 0 to
// 254; the text after the third "." must have a numeric value of 0 to 255
// (an empty or missing last part counts as 0).
bool IsValidIpAddress(std::string_view text);

// The address that Add stores: the IP text as it stands, ":" and the port.
// A blank port means 80; otherwise the port, blanks removed, must be a number
// of digits only from 1 to 65535. Nothing when it is not.
std::optional<std::string> BuildDisplayAddress(std::string_view ip, std::string_view port);

// "ID005\t2x96\tTri\t10.0.0.5:80".
std::string IdListLine(int id, const DisplayEntry& entry);

// One line per configured display of the table, in ascending ID order.
std::vector<std::string> IdListLines(const DisplayTableType& table);

// The display ID that a line starts with (its characters 3 to 5).
std::int16_t IdLineDisplayId(std::string_view line);

struct IdLineAddressParts {
    std::string ip;
    std::string port;
};

// The address of a line, from three characters before its first "." on,
// without any character other than a digit, "." and ":", split at its first
// ":". A line without "." gives two empty parts; one without ":" an empty port.
IdLineAddressParts IdLineAddress(std::string_view line);

// "Com 1 is /dev/ttyUSB0" when the settings file names the device of the
// port in [Serial Devices]; empty when it does not.
QString ComPortToolTip(const IniFile& settings, int port);

}  // namespace pavrix
