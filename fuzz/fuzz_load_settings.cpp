// The settings reader: any file loads into values inside their ranges, and
// what SaveSettings writes loads back to the same table and link. A line
// break inside a hand-edited address (a lone CR) cannot be written: the
// writer drops it, so the first save may change an address, and the second
// save then changes nothing. The display names and groups read back the
// same after a save that writes them.
#include <cstdint>

#include "core/display_names.h"
#include "core/settings.h"
#include "fuzz/fuzz_support.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) {
        return 0;
    }
    const QString path = fuzz::InputFile("pavrix.ini", fuzz::AsBytes(data, size));
    SetSettingsFilePath(path);
    LoadSettings();
    PAVRIX_REQUIRE(LinkSettings.DelayPeriod >= 0 && LinkSettings.DelayPeriod <= kMaxDelayPeriod);
    const DisplayTableType table = DisplayTable;
    const LinkSettingsType link = LinkSettings;
    if (!SaveSettings(table, 1, link.Baudrate, link.ComPort)) {
        return 0;
    }
    LoadSettings();
    for (int id = 0; id < kDisplayCount; ++id) {
        const DisplayEntry& read = DisplayTable[std::size_t(id)];
        const DisplayEntry& saved = table[std::size_t(id)];
        PAVRIX_REQUIRE(read.Rows == saved.Rows && read.Columns == saved.Columns &&
                       read.ColorType == saved.ColorType);
    }
    PAVRIX_REQUIRE(LinkSettings.SendMode == "TCPIP");
    PAVRIX_REQUIRE(LinkSettings.DelayPeriod == link.DelayPeriod);
    const DisplayTableType once = DisplayTable;
    const DisplayNaming naming = LoadDisplayNaming();
    if (!SaveSettings(once, 1, link.Baudrate, link.ComPort, &naming)) {
        return 0;
    }
    LoadSettings();
    PAVRIX_REQUIRE(DisplayTable == once);
    PAVRIX_REQUIRE(LoadDisplayNaming() == naming);
    return 0;
}
