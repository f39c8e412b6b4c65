/*
 * Checks how COM port numbers in the settings map to Linux serial devices, and how those devices
 * are listed and named. A port takes its device from the settings or falls back to a default; the
 * listing joins the configured names with what exists on the system. Pseudo-terminal pairs serve
 * as devices that really exist, and a temporary folder of links replaces the system's by-id
 * folder, so no serial hardware is needed.
 */
#include "platform/serial_devices.h"

#include <gtest/gtest.h>
#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <string>

#include "platform/ini_file.h"
#include "tests/support/pty_pair.h"

namespace pavrix {
namespace {

TEST(SerialDevices, SettingsKeyOrLinuxDefault) {
    const IniFile settings(
        std::string("[Link]\r\n"
                    "ComPort=1\r\n"
                    "[serial devices]\r\n"
                    "com1 = /dev/pts/7\r\n"
                    "COM3=\r\n"
                    "COM12=/dev/ttyUSB0\r\n"
                    "COM4=\xEF\xBB\xBF\r\n"));
    // Section and key match in any letter case, and the spaces around "=" are not part of the
    // name.
    EXPECT_EQ(SerialDeviceForPort(settings, 1), "/dev/pts/7");
    EXPECT_EQ(SerialDeviceForPort(settings, 12), "/dev/ttyUSB0");
    // Without a usable name the default counts from zero: port 2 gives /dev/ttyS1. An empty value,
    // as for COM3, is treated like a missing key.
    EXPECT_EQ(SerialDeviceForPort(settings, 2), "/dev/ttyS1");
    EXPECT_EQ(SerialDeviceForPort(settings, 3), "/dev/ttyS2");
    EXPECT_EQ(SerialDeviceForPort(settings, 4), "/dev/ttyS3") << "a fuzz finding: no name at all";
    EXPECT_EQ(SerialDeviceForPort(IniFile(), 1), "/dev/ttyS0");
}

// Returns a pointer into the given vector, or nullptr when no line has that device. The pointer is
// valid only while the vector lives and is not changed.
const SerialDeviceLine* Find(const std::vector<SerialDeviceLine>& lines, const QString& device) {
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&](const SerialDeviceLine& l) { return l.device == device; });
    return found == lines.end() ? nullptr : &*found;
}

TEST(SerialDevices, ListsThePtysTheSettingsNameAndTheAbsentOnesLast) {
    testing::PtyPair first;
    testing::PtyPair second;
    ASSERT_TRUE(first.ok() && second.ok());
    const std::string settings =
        "[Serial Devices]\r\nCOM1=" + first.first().toStdString() +
        "\r\nCOM2=/dev/pavrix-no-such-device\r\nCOM4=" + second.second().toStdString() + "\r\n";
    const std::vector<SerialDeviceLine> lines = ListSerialDevices(IniFile(settings));

    const SerialDeviceLine* one = Find(lines, first.first());
    const SerialDeviceLine* four = Find(lines, second.second());
    const SerialDeviceLine* gone = Find(lines, QStringLiteral("/dev/pavrix-no-such-device"));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(four, nullptr);
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(one->present);
    EXPECT_EQ(one->port, 1);
    EXPECT_TRUE(four->present);
    EXPECT_EQ(four->port, 4);
    EXPECT_FALSE(gone->present);
    EXPECT_EQ(gone->port, 2);
    // The absent device is COM2, which by port number would stand between COM1 and COM4, so its
    // last place comes from being absent.
    EXPECT_EQ(&lines.back(), gone);
    // The other ends of the pairs are named by no key: not listed.
    EXPECT_EQ(Find(lines, first.second()), nullptr);
    EXPECT_EQ(SerialDeviceText(*gone), QStringLiteral("/dev/pavrix-no-such-device  Com 2  absent"));
    EXPECT_EQ(SerialDeviceText(*four), second.second() + QStringLiteral("  Com 4"));

    // A pair that ends makes its device absent. Tests that run beside this one
    // open pseudo-terminals too, and the system may give one of them the freed
    // number at once: the listing must then follow the device that is there.
    first.Stop();
    const std::vector<SerialDeviceLine> after = ListSerialDevices(IniFile(settings));
    // The settings still name the device, so it keeps its line whether or not it exists.
    ASSERT_NE(Find(after, first.first()), nullptr);
    EXPECT_EQ(Find(after, first.first())->present, QFileInfo::exists(first.first()));
}

TEST(SerialDevices, TheStableNameIsTheByIdLinkToTheDevice) {
    testing::PtyPair pair;
    ASSERT_TRUE(pair.ok());
    QTemporaryDir byId;
    ASSERT_TRUE(byId.isValid());
    // Both links look like adapter names, but the match goes by where a link leads: each end of
    // the pair must yield its own link.
    const QString other = byId.filePath(QStringLiteral("usb-Other_Adapter-if00-port0"));
    const QString link = byId.filePath(QStringLiteral("usb-FTDI_FT232R_A1B2C3-if00-port0"));
    ASSERT_TRUE(QFile::link(pair.second(), other));
    ASSERT_TRUE(QFile::link(pair.first(), link));
    EXPECT_EQ(StableSerialPath(pair.first(), byId.path()), link);
    EXPECT_EQ(StableSerialPath(pair.second(), byId.path()), other);
    // A device without a link, or a by-id folder that does not exist, gives back the path that was
    // passed in.
    EXPECT_EQ(StableSerialPath(QStringLiteral("/dev/ttyS0"), byId.path()),
              QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(StableSerialPath(pair.first(), byId.filePath(QStringLiteral("absent"))),
              pair.first());

    // The by-id name in the settings finds the device it leads to.
    const std::vector<SerialDeviceLine> lines = ListSerialDevices(
        IniFile("[Serial Devices]\r\nCOM3=" + link.toStdString() + "\r\n"), byId.path());
    // The line keeps the name written in the settings as its device, while systemPath holds the
    // path that the link resolves to.
    const SerialDeviceLine* named = Find(lines, link);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->systemPath, pair.first());
    EXPECT_EQ(named->port, 3);
    EXPECT_TRUE(named->present);
}

}  // namespace
}  // namespace pavrix
