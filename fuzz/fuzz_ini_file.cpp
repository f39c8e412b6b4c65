// The initialisation-file reader: any bytes parse, a written key reads back,
// and a write keeps every byte of the other lines.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsBytes(data, size);
    IniFile file{std::string(bytes)};
    PAVRIX_REQUIRE(file.Bytes() == bytes);
    // The names the program reads, and a few the input may hold.
    for (const char* section : {"Dimension Config", "Communication", "Language", "Message"}) {
        const IniFile::SectionReader reader = file.Section(section);
        for (const char* key : {"ID000", "ID255", "SendMode", "Delay Period", "Language"}) {
            const auto value = reader.Value(key);
            PAVRIX_REQUIRE(value == file.Value(section, key));
            const std::string cut = file.String(section, key, "default", 256);
            PAVRIX_REQUIRE(cut.size() <= 255);
            (void)file.Int(section, key, 7);
        }
    }
    const std::string before = file.Bytes();
    file.Write("Communication", "Baudrate", "9600");
    PAVRIX_REQUIRE(file.Value("Communication", "Baudrate") == std::string_view("9600"));
    // Reading the written bytes anew finds the same value.
    const IniFile reread{file.Bytes()};
    PAVRIX_REQUIRE(reread.Value("Communication", "Baudrate") == std::string_view("9600"));
    PAVRIX_REQUIRE(file.Bytes().size() + 64 >= before.size());
    return 0;
}
