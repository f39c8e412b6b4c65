/*
 * Carries a run of page cells over the clipboard in two forms: a private format that keeps the
 * size, colour and blink codes, and plain text. Copying offers both. Pasting prefers the private
 * form and otherwise gives the text the caller's attributes, so a returned line has four strings
 * of equal length.
 */
#include "pages/cell_clipboard.h"

#include <QMimeData>
#include <algorithm>
#include <array>

#include "platform/code_page.h"

namespace pavrix {

namespace {

bool AllWithin(const std::string& codes, char first, char last) {
    return std::all_of(codes.begin(), codes.end(),
                       [first, last](char code) { return code >= first && code <= last; });
}

bool IsValid(const PageLine& cells) {
    const std::size_t n = cells.Text.size();
    // Index i in all four strings describes the same cell, so unequal lengths are refused. Four
    // empty strings pass as a line without cells.
    return cells.SizeCodes.size() == n && cells.ColorCodes.size() == n &&
           cells.BlinkFlags.size() == n &&
           std::all_of(cells.Text.begin(), cells.Text.end(), IsStorableChar) &&
           AllWithin(cells.SizeCodes, 'A', 'D') && AllWithin(cells.ColorCodes, 'A', 'P') &&
           std::all_of(cells.BlinkFlags.begin(), cells.BlinkFlags.end(),
                       [](char flag) { return flag == 'N' || flag == 'B'; });
}

}  // namespace

std::string CellsBytes(const PageLine& cells) {
    return cells.Text + '\n' + cells.SizeCodes + '\n' + cells.ColorCodes + '\n' + cells.BlinkFlags;
}

std::optional<PageLine> ParseCellsBytes(std::string_view bytes) {
    std::array<std::string, 4> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The last field takes all that remains: a surplus LF ends up in the blink flags, where
        // the check for N and B refuses it.
        const std::size_t end = i + 1 < fields.size() ? bytes.find('\n', start) : bytes.size();
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        fields[i] = std::string(bytes.substr(start, end - start));
        start = end + 1;
    }
    PageLine cells{fields[0], fields[1], fields[2], fields[3]};
    if (!IsValid(cells)) {
        return std::nullopt;
    }
    return cells;
}

std::unique_ptr<QMimeData> CellsMimeData(const PageLine& cells) {
    auto data = std::make_unique<QMimeData>();
    const std::string bytes = CellsBytes(cells);
    data->setData(QLatin1String(kCellsMimeType), QByteArray(bytes.data(), qsizetype(bytes.size())));
    data->setText(FromCp1252(cells.Text));
    return data;
}

std::optional<PageLine> CellsFromMimeData(const QMimeData& data, char size, char color,
                                          char blink) {
    if (data.hasFormat(QLatin1String(kCellsMimeType))) {
        const QByteArray bytes = data.data(QLatin1String(kCellsMimeType));
        // A damaged private form gives none, even when the clipboard also holds text.
        return ParseCellsBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    if (!data.hasText()) {
        return std::nullopt;
    }
    QString text = data.text();
    // Line breaks at the end are not cells: "AB\r\n" becomes "AB".
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
        text.chop(1);
    }
    const std::optional<std::string> bytes = ToCp1252(text);
    if (!bytes || !std::all_of(bytes->begin(), bytes->end(), IsStorableChar)) {
        return std::nullopt;
    }
    // Counted after the conversion, because a cell is one code page byte and each needs its own
    // attribute codes.
    const std::size_t n = bytes->size();
    return PageLine{*bytes, std::string(n, size), std::string(n, color), std::string(n, blink)};
}

}  // namespace pavrix
