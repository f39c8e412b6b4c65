// The rows of the status board: one per configured display, with what the
// last refresh and the last action on it found.
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "transfer/status_transfer.h"
#include "transfer/transfer.h"

namespace pavrix {

struct DisplayBoardRow {
    int id = 0;
    std::string entry;  // its display-ID list entry, with the address
    QString dimension;
    QString color;
    QString address;
    QString state;
    QDateTime lastAnswer;  // invalid: never answered while the window was open
    std::optional<double> roundTripMs;
    QString result;
    QString detail;       // the result's detail, shown as its tool tip
    bool failed = false;  // the last action did not succeed
};

class DisplayBoardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Id,
        Dimension,
        Color,
        Address,
        State,
        LastAnswer,
        RoundTrip,
        Result,
        ColumnCount
    };
    // What each column sorts by: the number, the time, or the text.
    static constexpr int kSortRole = Qt::UserRole;

    explicit DisplayBoardModel(QObject* parent = nullptr);

    // One row per entry of DisplayIdListEntries(true), in their order.
    void Load();
    // The entries of the given rows, in the rows' order.
    std::vector<std::string> Entries(const std::vector<int>& rows) const;
    const DisplayBoardRow& row(int index) const { return m_rows[std::size_t(index)]; }

    // The column captions, in the columns' order; the localiser may replace them.
    void SetHeaders(QStringList headers);
    QStringList headers() const { return m_headers; }
    // Shown beside a result that did not succeed.
    void SetFailureIcon(QIcon icon) { m_failureIcon = std::move(icon); }

    // A row that waits for its turn, or whose transfer runs and says `state`.
    void SetState(int index, const QString& state);
    // A refresh's outcome: the state, and the round trip when it answered.
    void SetStatus(int index, DisplayState state, std::optional<double> roundTripMs,
                   const QDateTime& at);
    // An action's outcome: its result word as the state, its final message;
    // `answeredAt` when its success means that the display answered.
    void SetActionResult(int index, TransferResult result, const QString& message,
                         const QString& detail, const QDateTime& answeredAt = {});
    // A transfer cancelled before it knew anything: the state says so.
    void SetCancelled(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant Display(const DisplayBoardRow& row, int column) const;
    QVariant SortKey(const DisplayBoardRow& row, int column) const;
    void RowChanged(int index);

    std::vector<DisplayBoardRow> m_rows;
    QStringList m_headers;
    QIcon m_failureIcon;
};

}  // namespace pavrix
