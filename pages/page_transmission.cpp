#include "pages/page_transmission.h"

#include <algorithm>
#include <optional>
#include <span>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/link_frames.h"
#include "pages/message_file.h"
#include "platform/blanks.h"

namespace pavrix {

namespace {

// Every hit of `pattern` replaced by `tag`, in one pass from left to right.
// The search goes on from the character after a hit's first, as a search of
// the text with the tag in place would: no hit can start inside a tag of a
// field ("<DD>", "<DT>" hold neither pattern's first characters), so it goes on
// after the hit.
std::string ReplaceFixed(std::string_view text, std::string_view pattern, std::string_view tag) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t p; (p = text.find(pattern, from)) != std::string_view::npos;) {
        out.append(text.substr(from, p - from));
        out.append(tag);
        from = p + pattern.size();
    }
    out.append(text.substr(from));
    return out;
}

// "~" and the letter after it become "<G" letter ">", in one pass. The search
// goes on from the letter: a letter "~" is itself a field, whose letter is the
// ">" just written, so "~~" gives "<G<G>>"; a "~" at the very end has an empty
// letter.
std::string ReplaceGraphicFields(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::size_t from = 0;
    for (std::size_t p; (p = text.find('~', from)) != std::string_view::npos;) {
        out.append(text.substr(from, p - from));
        if (p + 1 == text.size()) {
            out += "<G>";
            return out;
        }
        if (text[p + 1] == '~') {
            out += "<G<G>>";
        } else {
            out += "<G";
            out += text[p + 1];
            out += '>';
        }
        from = p + 2;
    }
    out.append(text.substr(from));
    return out;
}

// Builds the frames of the whole page into the store; why not, for the
// operator, with the store left empty, when the file does not fit the
// display or ends early, or when the page or a line holds a control
// character (a hand-made file: the editor writes none), which would split
// its frame. Empty when every frame is built.
QString BuildPageFrames(PageFrameStore& store, const QString& path, int displayId,
                        const std::string& page, std::int16_t rows, std::int16_t columns) {
    store = {};
    if (rows > kPageLineCount || displayId < 0 || displayId >= kDisplayCount) {
        return QStringLiteral("it does not fit the display");
    }
    QString unread;
    const std::optional<std::string> bytes = ReadMsgFileBytes(path, nullptr, &unread);
    if (!bytes) {
        return unread.isEmpty() ? QStringLiteral("it cannot be read") : unread;
    }
    const std::optional<MsgFileLines> file = SplitMsgFile(*bytes);
    if (!file || file->rows != rows || file->rows < 1 || file->columns != columns ||
        file->columns < 5) {
        return QStringLiteral("it does not fit the display");
    }
    if (file->lines.size() < 3 + std::size_t(rows)) {
        return QStringLiteral("it has fewer lines than its Row line says");
    }
    const auto records = std::span(file->lines).subspan(3, std::size_t(rows));
    const QString frameSplit = QStringLiteral("%1 holds %2, which would split its frame");
    if (const std::string where = ControlCharacterText(page); !where.empty()) {
        return frameSplit.arg(QStringLiteral("the page"), QString::fromStdString(where));
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (const std::string where = ControlCharacterText(records[k]); !where.empty()) {
            return frameSplit.arg(QStringLiteral("line %1").arg(k + 1),
                                  QString::fromStdString(where));
        }
    }
    const bool mono = DisplayTable[std::size_t(displayId)].ColorType == 0;
    for (int line = 1; line <= rows; ++line) {
        store[std::size_t(line - 1)] =
            PageLineFrame(displayId, file->lines[2 + std::size_t(line)], page, mono);
    }
    return QString();
}

// The line tag of a record as the panel reads it, five characters: a record
// that a hand-made file starts with a one-digit tag, "<L1>", goes as "<L01>".
std::string LineTag(std::string_view record) {
    if (record.size() >= 4 && record.starts_with("<L") && record[3] == '>') {
        return std::string("<L0") + record[2] + '>';
    }
    return std::string(record.substr(0, 5));
}

}  // namespace

std::string StripColorTags(std::string_view text) {
    std::string out;
    std::string_view rest = text;
    while (rest.size() >= 4) {
        const std::size_t p = rest.find("<C");
        if (p == std::string_view::npos || p > rest.size() - 4) {
            break;
        }
        if (rest[p + 3] == '>') {
            out += rest.substr(0, p);
            rest.remove_prefix(p + 4);
        } else {
            // Not a tag: keep "<C" and look again from the character after it.
            out += rest.substr(0, p + 2);
            rest.remove_prefix(p + 2);
        }
    }
    out += rest;
    return out;
}

std::string ReplacePageFields(std::string_view record) {
    return ReplaceGraphicFields(
        ReplaceFixed(ReplaceFixed(record, "DD MMM YYYY", "<DD>"), "HH:MM", "<DT>"));
}

std::string PageLineFrame(int displayId, std::string_view record, std::string_view page,
                          bool mono) {
    const std::string fields = ReplacePageFields(record);
    const std::size_t tagEnd = fields.find('>');
    std::string content = tagEnd == std::string::npos ? std::string() : fields.substr(tagEnd + 1);
    if (mono) {
        content = std::string(TrimBlanks(StripColorTags(content)));
    }
    std::string frame = AddressPrefix(displayId);
    frame += LineTag(fields);
    frame += "<P";
    frame += page;
    frame += '>';
    frame += content;
    frame += ' ';
    return frame.append(kFrameEnd);
}

QString MsgFileFramesRefusal(const QString& path, int displayId, const std::string& page,
                             std::int16_t rows, std::int16_t columns) {
    PageFrameStore store;
    return BuildPageFrames(store, path, displayId, page, rows, columns);
}

Task<bool> SendMsgFile(AsyncLink& link, SendStatus status, QString path, int displayId,
                       std::string page, std::int16_t rows, std::int16_t columns,
                       PageFrameStore& store, int* failedLine) {
    status(QStringLiteral("Reading ") + path);
    if (!BuildPageFrames(store, path, displayId, page, rows, columns).isEmpty()) {
        co_return false;
    }
    // The exchange drops pending input before each attempt's frame.
    for (int line = 1; line <= rows; ++line) {
        const ExchangeSteps steps{
            false, [&] {
                status(LangText("frmSendMsg", "msgSendingLine", QStringLiteral(" Sending Line %1"))
                           .arg(line));
            }};
        if (!co_await ExchangeFrame(link, displayId, store[std::size_t(line - 1)], kFrameAttempts,
                                    steps)) {
            if (failedLine) {
                *failedLine = line;
            }
            co_return false;
        }
        status(QStringLiteral(" <--- Ack"));
    }
    co_await link.Pause(LinkSettings.DelayPeriod);
    co_return true;
}

}  // namespace pavrix
