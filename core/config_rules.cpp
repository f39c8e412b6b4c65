/*
 * Checks what is typed in the configuration dialog and turns displays into list lines and back.
 * IdListLine writes a line as ID, size, colour type and address; IdLineDisplayId and IdLineAddress
 * rely on that layout to read the ID and the address out again, so the three must change together.
 * The functions keep no state.
 */
#include "core/config_rules.h"

#include "core/numeric_value.h"
#include "platform/blanks.h"
#include "platform/ini_file.h"
#include "platform/serial_devices.h"

namespace pavrix {

namespace {

constexpr int kAddressParts = 3;
constexpr int kHighestAddressPart = 254;
constexpr int kHighestLastPart = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsValidPort(std::string_view port) {
    if (port.empty()) {
        return false;
    }
    long value = 0;
    for (const char c : port) {
        if (!IsDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
        // Tested after each digit, so a long run of digits stops early and value never grows
        // beyond 655359.
        if (value > kHighestTcpPort) {
            return false;
        }
    }
    return value >= 1;
}

}  // namespace

bool IsValidIpAddress(std::string_view text) {
    text = TrimBlanks(text);
    for (int part = 0; part < kAddressParts; ++part) {
        const std::size_t dot = text.find('.');
        if (dot == std::string_view::npos) {
            return false;
        }
        const int value = NumericValue(text.substr(0, dot));
        if (value < 0 || value > kHighestAddressPart) {
            return false;
        }
        text.remove_prefix(dot + 1);
    }
    // The last part as typed: an address part never goes above 255.
    const int last = NumericValue(text);
    return last >= 0 && last <= kHighestLastPart;
}

std::optional<std::string> BuildDisplayAddress(std::string_view ip, std::string_view port) {
    port = TrimBlanks(port);
    if (port.empty()) {
        port = "80";
    } else if (!IsValidPort(port)) {
        return std::nullopt;
    }
    std::string address(ip);
    address += ':';
    address += port;
    return address;
}

std::string IdListLine(int id, const DisplayEntry& entry) {
    std::string line = DimensionKey(id);
    line += '\t';
    line += std::to_string(entry.Rows) + "x" + std::to_string(entry.Columns);
    line += entry.ColorType == 1 ? "\tTri\t" : "\tMono\t";
    line += entry.Address;
    return line;
}

std::vector<std::string> IdListLines(const DisplayTableType& table) {
    std::vector<std::string> lines;
    for (int id = 0; id < kDisplayCount; ++id) {
        if (table[id].configured()) {
            lines.push_back(IdListLine(id, table[id]));
        }
    }
    return lines;
}

std::int16_t IdLineDisplayId(std::string_view line) {
    // "ID005" gives "005". The length test comes first because substr throws when its start lies
    // beyond the end; a line of two characters or fewer gives 0.
    return line.size() > 2 ? NumericValue(line.substr(2, 3)) : std::int16_t{0};
}

IdLineAddressParts IdLineAddress(std::string_view line) {
    const std::size_t dot = line.find('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string address;
    for (const char c : line.substr(dot >= 3 ? dot - 3 : 0)) {
        if (IsDigit(c) || c == '.' || c == ':') {
            address += c;
        }
    }
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) {
        return {address, std::string()};
    }
    return {address.substr(0, colon), address.substr(colon + 1)};
}

QString ComPortToolTip(const IniFile& settings, int port) {
    const auto named = settings.Value("Serial Devices", "COM" + std::to_string(port));
    // An entry without a value counts as no device, so the port gets no tool tip.
    if (!named || named->empty()) {
        return QString();
    }
    return QStringLiteral("Com %1 is %2").arg(port).arg(SerialDeviceForPort(settings, port));
}

}  // namespace pavrix
