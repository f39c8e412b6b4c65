// The display-ID list entry parser: any entry gives a port that a link can
// use or none, and a host that is a piece of the entry without its ":"; an
// entry the list itself builds reads back to its display, host and port.
#include <cstdint>
#include <string>

#include "core/settings.h"
#include "fuzz/fuzz_support.h"

using namespace pavrix;

namespace {

// An entry as DisplayIdListEntries builds it, from the input's first bytes:
// display ID, rows, columns, colour, four address parts and a port.
void CheckListEntryReadsBack(std::string_view bytes) {
    if (bytes.size() < 11) {
        return;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const int id = byte(0);
    const std::string host = std::to_string(byte(5)) + "." + std::to_string(byte(6)) + "." +
                             std::to_string(byte(7)) + "." + std::to_string(byte(8));
    const int port = 1 + (byte(9) << 8 | byte(10)) % kHighestTcpPort;
    DisplayTable = {};
    DisplayTable[std::size_t(id)] = {std::int16_t(1 + byte(1) % 12),
                                     std::int16_t(1 + (byte(2) << 8 | byte(3)) % 3000),
                                     std::int16_t(byte(4) % 2), host + ":" + std::to_string(port)};
    const std::vector<std::string> entries = DisplayIdListEntries(true);
    PAVRIX_REQUIRE(entries.size() == 1);
    const DisplayIdEntry parsed = ParseDisplayIdEntry(entries[0]);
    PAVRIX_REQUIRE(parsed.id == id);
    PAVRIX_REQUIRE(parsed.host == host);
    PAVRIX_REQUIRE(parsed.port == port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view entry = fuzz::AsBytes(data, size);
    const DisplayIdEntry parsed = ParseDisplayIdEntry(entry);
    PAVRIX_REQUIRE(parsed.port == 0 || (parsed.port >= 1 && parsed.port <= kHighestTcpPort));
    PAVRIX_REQUIRE(parsed.host.find(':') == std::string::npos);
    PAVRIX_REQUIRE(parsed.host.empty() || entry.find(parsed.host) != std::string_view::npos);
    // Without "." and ":" there is no address at all.
    if (entry.find('.') == std::string_view::npos || entry.find(':') == std::string_view::npos) {
        PAVRIX_REQUIRE(parsed.host.empty() && parsed.port == 0);
    }
    PAVRIX_REQUIRE(parsed.id >= -32768 && parsed.id <= 32767);
    CheckListEntryReadsBack(entry);
    return 0;
}
