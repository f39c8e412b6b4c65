/*
 * Turns a port number into a device name and lists the computer's serial devices as lines of text.
 * A COM key in the settings goes before the built-in name in SerialDeviceForPort, and
 * ListSerialDevices joins the ports that Qt reports with those the settings name. Devices are
 * compared by the file their names lead to, through Resolved, so that a link and its target count
 * as one.
 */
#include "platform/serial_devices.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>
#include <algorithm>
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
    // Port 3 without a key: the key tried is COM3, the built-in name is /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

namespace {

// The file behind every link, or the name itself when it leads nowhere.
QString Resolved(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; comparing such results would make
    // two different missing files equal.
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

}  // namespace

QString StableSerialPath(const QString& device, const QString& byIdDir) {
    const QString target = Resolved(device);
    // Device nodes are no regular files, so QDir::System is needed to list the links to them. The
    // order by name decides which link wins when several lead to one device.
    const QFileInfoList names =
        QDir(byIdDir).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& name : names) {
        if (Resolved(name.filePath()) == target) {
            return name.filePath();
        }
    }
    return device;
}

std::vector<SerialDeviceLine> ListSerialDevices(const IniFile& settings, const QString& byIdDir) {
    std::vector<SerialDeviceLine> lines;
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.systemLocation() < b.systemLocation();
    });
    for (const QSerialPortInfo& info : ports) {
        lines.push_back({StableSerialPath(info.systemLocation(), byIdDir), info.systemLocation(),
                         info.description(), info.manufacturer(), info.serialNumber(), 0, true});
    }

    std::vector<SerialDeviceLine> absent;
    const IniFile::SectionReader section = settings.Section("Serial Devices");
    for (int port = 1; port <= kNamedSerialPorts; ++port) {
        const auto named = section.Value("COM" + std::to_string(port));
        // Without this check SerialDeviceForPort would supply its built-in name for a port that
        // has no key.
        if (!named || named->empty()) {
            continue;
        }
        const QString device = SerialDeviceForPort(settings, port);
        const QString target = Resolved(device);
        const auto known = std::find_if(lines.begin(), lines.end(), [&](const SerialDeviceLine& l) {
            return Resolved(l.systemPath) == target;
        });
        if (known != lines.end()) {
            // The lowest port wins: with COM2 and COM5 both naming /dev/ttyUSB0, the line keeps 2
            // and COM5 adds none.
            if (known->port == 0) {
                known->port = port;
            }
            continue;
        }
        SerialDeviceLine line{device, device, {}, {}, {}, port, QFileInfo::exists(device)};
        if (line.present) {
            line.systemPath = target;
            lines.push_back(line);
        } else {
            absent.push_back(line);
        }
    }
    lines.insert(lines.end(), absent.begin(), absent.end());
    return lines;
}

QString SerialDeviceText(const SerialDeviceLine& line) {
    QStringList parts{line.device};
    // A stable or configured link is followed by the place it leads to now.
    if (line.systemPath != line.device) {
        parts << QStringLiteral("(%1)").arg(line.systemPath);
    }
    for (const QString& detail : {line.description, line.manufacturer, line.serialNumber}) {
        if (!detail.isEmpty()) {
            parts << detail;
        }
    }
    if (line.port != 0) {
        parts << QStringLiteral("Com %1").arg(line.port);
    }
    if (!line.present) {
        parts << QStringLiteral("absent");
    }
    return parts.join(QStringLiteral("  "));
}

}  // namespace pavrix
