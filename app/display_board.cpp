#include "app/display_board.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "transfer/transfer_log.h"

namespace pavrix {

namespace {

const char* const kHeaders[] = {"ID",    "Dimension",   "Color",      "Address",
                                "State", "Last Answer", "Round Trip", "Result"};

QString Translated(const char* english) { return LangTranslate(QLatin1String(english)); }

// "ok", "failed", "refused", "cancelled", translated.
QString TranslatedResult(TransferResult result) { return Translated(TransferResultText(result)); }

}  // namespace

DisplayBoardModel::DisplayBoardModel(QObject* parent) : QAbstractTableModel(parent) {
    for (const char* header : kHeaders) {
        m_headers << Translated(header);
    }
}

void DisplayBoardModel::Load() {
    beginResetModel();
    m_rows.clear();
    for (std::string& entry : DisplayIdListEntries(true)) {
        DisplayBoardRow row;
        row.id = ParseDisplayIdEntry(entry).id;
        const DisplayEntry& display = DisplayTable[std::size_t(row.id)];
        row.dimension = QStringLiteral("%1x%2").arg(display.Rows).arg(display.Columns);
        row.color = Translated(ColorTypeText(display.ColorType));
        row.address = QString::fromStdString(display.Address);
        row.entry = std::move(entry);
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

std::vector<std::string> DisplayBoardModel::Entries(const std::vector<int>& rows) const {
    std::vector<std::string> entries;
    for (int index : rows) {
        entries.push_back(m_rows[std::size_t(index)].entry);
    }
    return entries;
}

void DisplayBoardModel::SetHeaders(QStringList headers) {
    m_headers = std::move(headers);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void DisplayBoardModel::SetState(int index, const QString& state) {
    m_rows[std::size_t(index)].state = state;
    RowChanged(index);
}

void DisplayBoardModel::SetStatus(int index, DisplayState state, std::optional<double> roundTripMs,
                                  const QDateTime& at) {
    DisplayBoardRow& row = m_rows[std::size_t(index)];
    row.state = Translated(DisplayStateText(state));
    row.roundTripMs = roundTripMs;
    if (state == DisplayState::Online) {
        row.lastAnswer = at;
    }
    RowChanged(index);
}

void DisplayBoardModel::SetActionResult(int index, TransferResult result, const QString& message,
                                        const QString& detail, const QDateTime& answeredAt) {
    DisplayBoardRow& row = m_rows[std::size_t(index)];
    row.state = TranslatedResult(result);
    row.result = message;
    row.detail = detail;
    // Sent is no failure; nor is it an answer.
    row.failed = result != TransferResult::Succeeded && result != TransferResult::Sent;
    if (result == TransferResult::Succeeded && answeredAt.isValid()) {
        row.lastAnswer = answeredAt;
    }
    RowChanged(index);
}

void DisplayBoardModel::SetCancelled(int index) {
    m_rows[std::size_t(index)].state = TranslatedResult(TransferResult::Cancelled);
    RowChanged(index);
}

void DisplayBoardModel::RowChanged(int index) {
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

int DisplayBoardModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DisplayBoardModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DisplayBoardModel::Display(const DisplayBoardRow& row, int column) const {
    switch (column) {
        case Id:
            return QString::fromStdString(DimensionKey(row.id));
        case Dimension:
            return row.dimension;
        case Color:
            return row.color;
        case Address:
            return row.address;
        case State:
            return row.state;
        case LastAnswer:
            return row.lastAnswer.isValid() ? row.lastAnswer.toString(QStringLiteral("hh:mm:ss"))
                                            : QString();
        case RoundTrip:
            return row.roundTripMs ? QStringLiteral("%1 ms").arg(*row.roundTripMs, 0, 'f', 1)
                                   : QString();
        case Result:
            return row.result;
        default:
            return {};
    }
}

QVariant DisplayBoardModel::SortKey(const DisplayBoardRow& row, int column) const {
    switch (column) {
        case Id:
            return row.id;
        case LastAnswer:
            return row.lastAnswer.isValid() ? row.lastAnswer.toMSecsSinceEpoch() : qint64(-1);
        case RoundTrip:
            // Displays that did not answer sort after every round trip.
            return row.roundTripMs.value_or(1e12);
        default:
            return Display(row, column);
    }
}

QVariant DisplayBoardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const DisplayBoardRow& row = m_rows[std::size_t(index.row())];
    const bool failedResult = index.column() == Result && row.failed && !row.result.isEmpty();
    switch (role) {
        case Qt::DisplayRole:
            return Display(row, index.column());
        case kSortRole:
            return SortKey(row, index.column());
        case Qt::ToolTipRole:
            if (index.column() == LastAnswer && row.lastAnswer.isValid()) {
                return row.lastAnswer.toString(Qt::ISODate);
            }
            if (index.column() == Result && !row.detail.isEmpty()) {
                return row.detail;
            }
            return {};
        case Qt::DecorationRole:
            return failedResult ? QVariant(m_failureIcon) : QVariant();
        case Qt::ForegroundRole:
            return failedResult ? QVariant(QBrush(QColor(176, 0, 0))) : QVariant();
        case Qt::FontRole:
            if (failedResult) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::AccessibleTextRole:
            // A screen reader hears the mark that the icon and colour show.
            return failedResult ? QVariant(row.state + QStringLiteral(": ") + row.result)
                                : QVariant();
        default:
            return {};
    }
}

QVariant DisplayBoardModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size()) {
        return m_headers[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace pavrix
