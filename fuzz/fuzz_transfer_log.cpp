// The transfer log reader: its lines, the file as the log window reads it,
// and the escapes of its text fields.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "fuzz/fuzz_support.h"
#include "transfer/transfer_log.h"

using namespace pavrix;

namespace {

// Text only: no control byte but the tabs between the fields, and no C1
// control (C2 80 to C2 9F).
bool IsPlainText(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            return false;
        }
        if (byte == 0xC2 && i + 1 < line.size() &&
            static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
            return false;
        }
    }
    return true;
}

// A record read from a line writes a line of plain text with ten fields (and
// the name as an eleventh when it has one), which reads back and writes the
// same line again.
void CheckRewrite(const TransferRecord& record) {
    std::string line = FormatTransferRecord(record);
    PAVRIX_REQUIRE(!line.empty() && line.back() == '\n');
    line.pop_back();
    PAVRIX_REQUIRE(IsPlainText(line));
    PAVRIX_REQUIRE(std::count(line.begin(), line.end(), '\t') == (record.name.isEmpty() ? 9 : 10));
    const std::optional<TransferRecord> again = ParseTransferRecord(line);
    PAVRIX_REQUIRE(again.has_value());
    PAVRIX_REQUIRE(FormatTransferRecord(*again) == line + '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsBytes(data, size);

    const std::string escaped = EscapeLogField(bytes);
    PAVRIX_REQUIRE(IsPlainText(escaped) && escaped.find('\t') == std::string::npos);
    PAVRIX_REQUIRE(UnescapeLogField(escaped) == std::string(bytes));

    // Each whole line as the reader takes it, a CR before its LF dropped.
    std::size_t parsed = 0;
    for (std::size_t start = 0, end = bytes.find('\n'); end != std::string_view::npos;
         start = end + 1, end = bytes.find('\n', start)) {
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (const std::optional<TransferRecord> record = ParseTransferRecord(line)) {
            ++parsed;
            CheckRewrite(*record);
        }
    }
    constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
    const std::vector<TransferRecord> records = TransferRecordsNewestFirst(bytes, kAll);
    PAVRIX_REQUIRE(records.size() == parsed);

    // The same records from the file, and no more than asked for.
    const QString path = fuzz::InputFile("pavrix-transfers.log", bytes);
    PAVRIX_REQUIRE(ReadTransferLog(kAll, path) == records);
    const std::size_t some = size % 4;
    const std::vector<TransferRecord> latest = ReadTransferLog(some, path);
    PAVRIX_REQUIRE(latest.size() == std::min(some, parsed));
    PAVRIX_REQUIRE(std::equal(latest.begin(), latest.end(), records.begin()));
    return 0;
}
