#include "platform/serial_devices.h"

#include <string>

#include "platform/ini_file.h"

namespace pavrix {

QString SerialDeviceForPort(const IniFile& settings, int port) {
    const std::string key = "COM" + std::to_string(port);
    if (const auto device = settings.Value("Serial Devices", key)) {
        // A value of nothing but a byte order mark converts to no name at all.
        const QString name =
            QString::fromLocal8Bit(device->data(), static_cast<qsizetype>(device->size()));
        if (!name.isEmpty()) {
            return name;
        }
    }
#ifdef Q_OS_WIN
    return QString::fromStdString(key);
#else
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

}  // namespace pavrix
