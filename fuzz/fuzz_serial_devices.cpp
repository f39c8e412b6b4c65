// The serial-device lookup on any settings file: a port without a device of
// its own is /dev/ttyS<port-1>; a device written for one port is what that
// port then finds, in the file as saved and read again, and every other port
// finds what it found before.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/blanks.h"
#include "platform/ini_file.h"
#include "platform/serial_devices.h"

using namespace pavrix;

namespace {

constexpr int kPortsLooked = 8;

QString Default(int port) { return QStringLiteral("/dev/ttyS%1").arg(port - 1); }

QString Name(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
}

// A device name that a write keeps as it is: one line, no blanks at its ends
// and no enclosing quotes.
std::string WritableDevice(std::string_view bytes) {
    std::string device;
    for (const char c : bytes) {
        if (c != '\r' && c != '\n') {
            device += c;
        }
    }
    device = std::string(TrimProfileBlanks(device));
    if (device.size() >= 2 && (device.front() == '"' || device.front() == '\'') &&
        device.back() == device.front()) {
        device += 'x';
    }
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string_view bytes = fuzz::AsBytes(data, size);
    // The first byte picks the port (0 and some beyond the four listed too),
    // the next its length of device name; the rest is the file.
    const int port = static_cast<unsigned char>(bytes[0]) % (kPortsLooked + 1);
    const std::size_t nameSize =
        std::min<std::size_t>(static_cast<unsigned char>(bytes[1]) % 32, size - 2);
    const std::string device = WritableDevice(bytes.substr(2, nameSize));
    IniFile file{std::string(bytes.substr(2 + nameSize))};

    QString before[kPortsLooked + 1];
    for (int p = 0; p <= kPortsLooked; ++p) {
        before[p] = SerialDeviceForPort(file, p);
        PAVRIX_REQUIRE(!before[p].isEmpty());
        const auto value = file.Value("Serial Devices", "COM" + std::to_string(p));
        if (!value || Name(*value).isEmpty()) {
            PAVRIX_REQUIRE(before[p] == Default(p));
        } else {
            PAVRIX_REQUIRE(before[p] == Name(*value));
        }
    }
    if (device.empty()) {
        return 0;
    }
    file.Write("Serial Devices", "COM" + std::to_string(port), device);
    const IniFile saved(file.Bytes());
    for (int p = 0; p <= kPortsLooked; ++p) {
        const QString found = SerialDeviceForPort(saved, p);
        if (p == port) {
            PAVRIX_REQUIRE(found == (Name(device).isEmpty() ? Default(p) : Name(device)));
        } else {
            PAVRIX_REQUIRE(found == before[p]);
        }
    }
    return 0;
}
