/*
 * Reads a display's number, size and host from its list entry and decides whether a message file
 * may go to it. PageSendRefusal runs its checks in a fixed order and returns the text of the first
 * that fails, so a later check can rely on the earlier ones. It opens no link; the file and the
 * link settings are all it consults beyond its arguments.
 */
#include "pages/page_send_checks.h"

#include "core/numeric_value.h"
#include "core/page_number.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/async_link.h"
#include "link/link_frames.h"
#include "pages/message_file.h"
#include "platform/file_errors.h"
#include "platform/file_name.h"

namespace pavrix {

// The id, host and port come from ParseDisplayIdEntry; the dimensions are cut out here. In "1
// 2x80" the blank is at 1 and the "x" at 3, so the rows are read from " 2" and the columns from
// "80". A dimension whose marks are absent stays 0.
PageDestination ReadPageDestination(std::string_view entry) {
    PageDestination destination;
    const DisplayIdEntry parsed = ParseDisplayIdEntry(entry);
    destination.id = parsed.id;
    destination.host = parsed.host;
    destination.port = parsed.port;
    const std::size_t blank = entry.find(' ');
    const std::size_t x = entry.find('x');
    // The blank must come before the "x", or the length x - blank would wrap around, being
    // unsigned.
    if (blank != std::string_view::npos && x != std::string_view::npos && blank < x) {
        destination.rows = NumericValue(entry.substr(blank, x - blank));
    }
    if (x != std::string_view::npos) {
        destination.columns = NumericValue(entry.substr(x + 1));
    }
    return destination;
}

bool IsExistingFile(const QString& path) {
    return !path.trimmed().isEmpty() && IsRegularFileName(path);
}

QString FileNotFoundDetail(const QString& path) {
    const QString reason = NotAFileReason(path);
    return reason.isEmpty() ? QString()
                            : QStringLiteral("Cannot read the file %1: %2.").arg(path, reason);
}

QString PageSendRefusal(const QString& path, std::string_view entry, std::string_view pageText,
                        QString* detail) {
    // A "!" asked for by the flag is added after the translation, so the text looked up lacks it;
    // a "!" written in the English text is part of what is looked up.
    const auto translated = [](const char* english, bool exclamation = false) {
        return LangTranslate(QLatin1String(english)) + (exclamation ? "!" : "");
    };
    if (!IsExistingFile(path)) {
        return translated("File not found", true);
    }
    if (entry.empty()) {
        return translated("Invalid ID Selection!");
    }
    // A control character would end the frame early: no page at all either.
    if (pageText.empty() || HoldsControlCharacter(pageText)) {
        return translated(kEmptyPageText);
    }
    if (const PageNumberCheck page = CheckPageNumber(pageText); !page.valid()) {
        return translated(page.error);
    }
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    // Fills `rows` and `columns` from the file's header for the comparison with the display below.
    if (!CheckMsgFileHeader(path, rows, columns)) {
        return translated("Error in opening file", true);
    }
    const PageDestination destination = ReadPageDestination(entry);
    // Both numbers must match: a 2 x 80 page is refused by a 2 x 120 display, even though it would
    // fit. `detail` is written in this case alone and may be null.
    if (rows != destination.rows || columns != destination.columns) {
        if (detail) {
            *detail = LangText("Message", "msgDimDetail",
                               QStringLiteral("the page is %1 x %2, display %3 is %4 x %5"))
                          .arg(rows)
                          .arg(columns)
                          .arg(destination.id)
                          .arg(destination.rows)
                          .arg(destination.columns);
        }
        return translated("Dimension not matched!");
    }
    // A missing host matters only when the send mode uses TCP; in another mode the entry passes
    // without one.
    if (destination.host.empty() && LinkKindForSendMode(LinkSettings.SendMode) == LinkKind::Tcp) {
        return translated("IP address is null or invaild");
    }
    return QString();
}

}  // namespace pavrix
