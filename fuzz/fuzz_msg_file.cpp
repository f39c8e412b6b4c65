// The message file reader and writer: a page that reads writes back to bytes
// that read to the same page, and every line keeps its four strings equal.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pages/message_file.h"

using namespace pavrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsBytes(data, size);
    PageMessage page;
    const bool read = ParseMsgFileText(bytes, page);
    // The header check never refuses what the reader accepts.
    if (read) {
        PAVRIX_REQUIRE(SplitMsgFile(bytes).has_value());
        bool escapable = true;
        for (const PageLine& line : page.Lines) {
            PAVRIX_REQUIRE(line.SizeCodes.size() == line.size());
            PAVRIX_REQUIRE(line.ColorCodes.size() == line.size());
            PAVRIX_REQUIRE(line.BlinkFlags.size() == line.size());
            escapable = escapable && !fuzz::HasTagForm(line.Text, true);
        }
        if (escapable) {
            PageMessage again;
            PAVRIX_REQUIRE(ParseMsgFileText(MsgFileText(page), again));
            PAVRIX_REQUIRE(again == page);
        }
    }
    // The header check through the file system agrees with the one on bytes.
    if (size < 4096) {
        const QString path = fuzz::InputFile("page.msg", bytes);
        std::int16_t rows = 0;
        std::int16_t columns = 0;
        const bool header = CheckMsgFileHeader(path, rows, columns);
        if (read) {
            PAVRIX_REQUIRE(header && rows == page.Rows && columns == page.Columns);
        }
        PageMessage fromFile;
        PAVRIX_REQUIRE(ReadMsgFile(path, fromFile) == read);
    }
    return 0;
}
