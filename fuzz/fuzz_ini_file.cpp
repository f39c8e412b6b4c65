// The initialisation-file reader: any bytes parse, a written key reads back,
// and a write keeps the values of the other keys.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsBytes(data, size);
    IniFile file{std::string(bytes)};
    PAVRIX_REQUIRE(file.Bytes() == bytes);
    // The names the program reads, and a few the input may hold.
    const char* const sections[] = {"Dimension Config", "Communication", "Language", "Message"};
    const char* const keys[] = {"ID000", "ID255", "SendMode", "Delay Period", "Language"};
    std::vector<std::optional<std::string>> before;
    for (const char* section : sections) {
        const IniFile::SectionReader reader = file.Section(section);
        for (const char* key : keys) {
            const auto value = reader.Value(key);
            PAVRIX_REQUIRE(value == file.Value(section, key));
            const std::string cut = file.String(section, key, "default", 256);
            PAVRIX_REQUIRE(cut.size() <= 255);
            (void)file.Int(section, key, 7);
            before.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
        }
    }
    file.Write("Communication", "Baudrate", "9600");
    PAVRIX_REQUIRE(file.Value("Communication", "Baudrate") == std::string_view("9600"));
    // Reading the written bytes anew finds the same value, and every other key as it was.
    const IniFile reread{file.Bytes()};
    PAVRIX_REQUIRE(reread.Value("Communication", "Baudrate") == std::string_view("9600"));
    std::size_t at = 0;
    for (const char* section : sections) {
        for (const char* key : keys) {
            const auto value = reread.Value(section, key);
            PAVRIX_REQUIRE(value == (before[at] ? std::optional<std::string_view>(*before[at])
                                                : std::nullopt));
            ++at;
        }
    }
    return 0;
}
