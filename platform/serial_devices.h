// The serial device behind a port number.
#pragma once

#include <QString>

namespace pavrix {

class IniFile;

// Key COM<port> of section [Serial Devices] of the settings file when it names
// a device (COM1=/dev/ttyUSB0), else /dev/ttyS<port-1> (COM<port> on Windows).
QString SerialDeviceForPort(const IniFile& settings, int port);

}  // namespace pavrix
