// The serial device behind a port number, and the serial devices of this computer.
#pragma once

#include <QString>
#include <vector>

namespace pavrix {

class IniFile;

// Key COM<port> of section [Serial Devices] of the settings file when it names
// a device (COM1=/dev/ttyUSB0), else /dev/ttyS<port-1> (COM<port> on Windows).
QString SerialDeviceForPort(const IniFile& settings, int port);

// The ports whose COM<N> key the device list looks at.
inline constexpr int kNamedSerialPorts = 64;

struct SerialDeviceLine {
    QString device;      // the name to store: the stable by-id name when there is one
    QString systemPath;  // where it is now, /dev/ttyUSB0; the configured name when absent
    QString description;
    QString manufacturer;
    QString serialNumber;
    int port = 0;  // the N of the COM<N> key that names it, 0 for none
    bool present = true;
};

// The serial devices that are present (those the system reports, then the
// ones named in [Serial Devices], ptys among them) and, after them, the named
// ones that are absent. byIdDir is where the stable names of USB devices lie.
std::vector<SerialDeviceLine> ListSerialDevices(
    const IniFile& settings, const QString& byIdDir = QStringLiteral("/dev/serial/by-id"));

// The name under byIdDir that leads to the device, else the device itself.
QString StableSerialPath(const QString& device, const QString& byIdDir);

// One line of the list as pavrix-send ports prints it and the dialog shows it.
QString SerialDeviceText(const SerialDeviceLine& line);

}  // namespace pavrix
