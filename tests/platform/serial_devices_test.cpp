#include "platform/serial_devices.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ini_file.h"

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
    EXPECT_EQ(SerialDeviceForPort(settings, 1), "/dev/pts/7");
    EXPECT_EQ(SerialDeviceForPort(settings, 12), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDeviceForPort(settings, 2), "/dev/ttyS1");
    EXPECT_EQ(SerialDeviceForPort(settings, 3), "/dev/ttyS2");
    EXPECT_EQ(SerialDeviceForPort(settings, 4), "/dev/ttyS3") << "a fuzz finding: no name at all";
    EXPECT_EQ(SerialDeviceForPort(IniFile(), 1), "/dev/ttyS0");
}

}  // namespace
}  // namespace pavrix
