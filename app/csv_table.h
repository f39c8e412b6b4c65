// Tables as comma-separated values (RFC 4180), for export.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace pavrix {

// One record per row, each ending in CR LF, in UTF-8. A field that holds a
// comma, a double quote, CR or LF is enclosed in double quotes, with each
// double quote inside doubled.
std::string CsvTable(const std::vector<QStringList>& rows);

}  // namespace pavrix
