/*
 * Turns rows of Qt strings into one UTF-8 CSV text: CsvTable sets the separators and line ends,
 * and AppendField decides field by field whether to quote.
 */
#include "app/csv_table.h"

namespace pavrix {

namespace {

void AppendField(std::string& text, const QString& field) {
    const QByteArray bytes = field.toUtf8();
    const bool quoted =
        bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n');
    if (!quoted) {
        text.append(bytes.constData(), std::size_t(bytes.size()));
        return;
    }
    text += '"';
    // A quote goes out twice: the field a"b becomes "a""b".
    for (const char c : bytes) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    text += '"';
}

}  // namespace

std::string CsvTable(const std::vector<QStringList>& rows) {
    std::string text;
    // A row without fields still adds its CR LF; no rows give an empty string.
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            AppendField(text, row[i]);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace pavrix
