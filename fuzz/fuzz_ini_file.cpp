// The initialisation-file reader: any bytes parse, a written key reads back,
// a write keeps the values of the other keys, and after many writes the file
// reads as its bytes do.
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
    // Keys added one after the other keep the file's index up to date: every
    // value reads as in the written bytes parsed anew.
    IniFile grown{std::string(bytes)};
    const char* const added[] = {"ID000", "ID128", "Extra", "id000", "Language"};
    for (const char* section : sections) {
        for (const char* key : added) {
            grown.Write(section, key, section);
        }
    }
    grown.Write("Fuzz Added", "Key", "1");
    const IniFile parsed{grown.Bytes()};
    for (const char* section :
         {"Dimension Config", "Communication", "Language", "Message", "Fuzz Added"}) {
        for (const char* key :
             {"ID000", "ID128", "ID255", "Extra", "SendMode", "Delay Period", "Language", "Key"}) {
            PAVRIX_REQUIRE(grown.Value(section, key) == parsed.Value(section, key));
        }
    }
    return 0;
}
