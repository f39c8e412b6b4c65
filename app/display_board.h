// The rows of the status board: one per configured display, with what the
// last refresh and the last action on it found.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/display_names.h"
#include "link/async_link.h"
#include "transfer/status_transfer.h"
#include "transfer/transfer.h"

namespace pavrix {

struct DisplayBoardRow {
    int id = 0;
    std::string entry;        // its display-ID list entry, with the address
    std::string serialEntry;  // the same without the address, as the serial line takes it
    QString name;
    QStringList groups;  // the groups that list it, in the settings file's order
    QString dimension;
    QString color;
    QString address;
    QString state;             // what the display was found to be; empty: not yet known
    bool stateFailed = false;  // the state is no answer, cannot connect, ...
    QString progress;          // while a run holds the row: its step; else empty
    QDateTime lastAnswer;      // invalid: never answered while the window was open
    std::optional<double> roundTripMs;
    std::optional<TransferResult> resultKind;  // none: no result since the last start
    QString result;                            // the last run's final message, or its result word
    QDateTime resultAt;                        // when that run ended on this row
    QString cause;                             // why it failed: the result's detail
    bool failed = false;                       // the last run did not succeed
};

class DisplayBoardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The model's order, which the language file's column keys follow; the
    // view shows Name after Id.
    enum Column {
        Id,
        Dimension,
        Color,
        Address,
        State,
        LastAnswer,
        RoundTrip,
        Result,
        Cause,
        Name,
        ColumnCount
    };
    // What each column sorts by: the number, the time, or the text.
    static constexpr int kSortRole = Qt::UserRole;

    explicit DisplayBoardModel(QObject* parent = nullptr);

    // One row per entry of DisplayIdListEntries(true), in their order, with
    // the names and groups of the settings file.
    void Load();
    // The groups of the settings file, in its order.
    const std::vector<DisplayGroup>& groups() const { return m_groups; }
    // The entries of the given rows, in the rows' order.
    std::vector<std::string> Entries(const std::vector<int>& rows) const;
    const DisplayBoardRow& row(int index) const { return m_rows[std::size_t(index)]; }

    // The column captions, in the columns' order; the localiser may replace them.
    void SetHeaders(QStringList headers);
    QStringList headers() const { return m_headers; }
    // Shown beside a result that did not succeed.
    void SetFailureIcon(QIcon icon) { m_failureIcon = std::move(icon); }
    // The text colour of a failure, chosen for the view's palette.
    void SetFailureColor(const QColor& color);
    QColor failureColor() const { return m_failureColor; }

    // A run takes the row: its old result goes, and `progress` shows until it ends.
    void StartRow(int index, const QString& progress);
    // The step of the run that holds the row.
    void SetProgress(int index, const QString& progress);
    // A refresh's outcome: the state, its cause, and the round trip when it answered.
    void SetStatus(int index, DisplayState state, std::optional<double> roundTripMs,
                   const QString& cause, const QDateTime& at);
    // An action's outcome: its final message and detail; the display's state
    // when the action tells it (else the state stays), and the time of its
    // answer when it answered.
    void SetActionResult(int index, TransferResult result, const QString& message,
                         const QString& detail, std::optional<DisplayState> state,
                         const QDateTime& at, bool answered);
    // A run cancelled on the row: the state stays as it was before it.
    void SetCancelled(int index, const QDateTime& at);
    // The run let the row go without a result (a refresh that gave it to an action).
    void ReleaseRow(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant Display(const DisplayBoardRow& row, int column) const;
    QVariant SortKey(const DisplayBoardRow& row, int column) const;
    QVariant ToolTip(const DisplayBoardRow& row, int column) const;
    bool Marked(const DisplayBoardRow& row, int column) const;
    void RowChanged(int index);
    void SetState(DisplayBoardRow& row, DisplayState state);

    std::vector<DisplayBoardRow> m_rows;
    std::vector<DisplayGroup> m_groups;
    QStringList m_headers;
    QIcon m_failureIcon;
    QColor m_failureColor{176, 0, 0};
};

// The display's state that an action's end tells: online when it answered,
// cannot connect or port error when its link did not open, connection
// closed or no answer when its frames went unanswered; none when the action
// says nothing of the display (refused, cancelled, or sent without an answer).
std::optional<DisplayState> StateAfterAction(TransferResult result, bool awaitsAnswer,
                                             const AsyncLink& link);

// A red for failures whose contrast with `base` is at least 4.5 : 1 (the
// ratio that text needs to be read), the darkest such on a light base and
// the lightest on a dark one.
QColor FailureColorOn(const QColor& base);

// The rows of the board that a group shows, sorted as the view asks.
class DisplayBoardFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // None: every display.
    void SetShownIds(std::optional<std::set<int>> ids);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::optional<std::set<int>> m_ids;
};

// "Refresh every": its period and whether it is on, kept in the settings file.
struct BoardRefresh {
    int seconds = 30;
    bool on = false;
};

inline constexpr int kMinRefreshSeconds = 1;
inline constexpr int kMaxRefreshSeconds = 3600;

BoardRefresh ReadBoardRefresh();
// Written into the settings file when it exists, every other line kept;
// false when it was not written.
bool WriteBoardRefresh(const BoardRefresh& refresh);

}  // namespace pavrix
