/*
 * Holds the status board's rows as a Qt table model, with a filter by display ID, a legible
 * failure red and the saved refresh settings. Load builds the rows; after that StartRow,
 * SetProgress and the outcome setters change a row in place and announce it through RowChanged.
 * data() answers the view by role, and the shown text, sort key, tooltip and failure marks all
 * come from the same row, so a setter must leave its fields consistent. Row numbers are the
 * model's own, not those of a sorted view, and the setters do not check their range.
 */
#include "app/display_board.h"

#include <QBrush>
#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <algorithm>
#include <cmath>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/ini_file.h"
#include "transfer/transfer_log.h"

namespace pavrix {

namespace {

// In the order of the Column enum, because headerData looks a caption up by its section number.
const char* const kHeaders[] = {"ID",          "Dimension",  "Color",  "Address", "State",
                                "Last Answer", "Round Trip", "Result", "Cause",   "Name"};

const char kBoardSection[] = "Status Board";
const char kSecondsKey[] = "Refresh Seconds";
const char kOnKey[] = "Refresh On";

QString Translated(const char* english) { return LangTranslate(QLatin1String(english)); }

// "ok", "failed", "refused", "cancelled", "sent", translated.
QString TranslatedResult(TransferResult result) { return Translated(TransferResultText(result)); }

// Undoes the sRGB curve for one channel from 0 to 1, since luminance adds up light and not stored
// values: 0.5 becomes about 0.214.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The relative luminance of WCAG 2.
double Luminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    // The braces matter: this form of minmax returns its pair by value, while the two-argument
    // form would return references to temporaries that are gone by the next line. Sorting the two
    // makes the order of a and b irrelevant; black and white give 1.05 / 0.05 = 21.
    const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

}  // namespace

DisplayBoardModel::DisplayBoardModel(QObject* parent) : QAbstractTableModel(parent) {
    for (const char* header : kHeaders) {
        m_headers << Translated(header);
    }
}

// Builds fresh rows, so states, results and progress of the old ones are lost, and row numbers
// kept from before may mean other displays.
void DisplayBoardModel::Load() {
    beginResetModel();
    m_rows.clear();
    const DisplayNaming naming = LoadDisplayNaming();
    m_groups = naming.groups;
    const std::vector<std::string> serialEntries = DisplayIdListEntries(false);
    std::size_t next = 0;
    for (std::string& entry : DisplayIdListEntries(true)) {
        DisplayBoardRow row;
        // The ID is read before the entry is moved into the row further down. It also serves as
        // index into DisplayTable and the names, so it has to lie within both.
        row.id = ParseDisplayIdEntry(entry).id;
        const DisplayEntry& display = DisplayTable[std::size_t(row.id)];
        row.dimension = QStringLiteral("%1x%2").arg(display.Rows).arg(display.Columns);
        row.color = Translated(ColorTypeText(display.ColorType));
        row.address = QString::fromStdString(display.Address);
        row.name = naming.names[std::size_t(row.id)];
        row.groups = naming.GroupsOf(row.id);
        row.entry = std::move(entry);
        // Both lists hold the configured displays in ID order.
        row.serialEntry = serialEntries[next++];
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

// The row numbers must be valid; they are not checked.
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

void DisplayBoardModel::SetFailureColor(const QColor& color) {
    m_failureColor = color;
    // An empty table has no last row: rowCount() - 1 would be -1 and give an invalid index.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

// Clears what the last run reported, but keeps the state, the last answer and the round trip. With
// resultAt invalid, the Result column is empty and neither Result nor Cause is marked.
void DisplayBoardModel::StartRow(int index, const QString& progress) {
    DisplayBoardRow& row = m_rows[std::size_t(index)];
    row.progress = progress;
    row.resultKind.reset();
    row.result.clear();
    row.resultAt = QDateTime();
    row.cause.clear();
    row.failed = false;
    RowChanged(index);
}

void DisplayBoardModel::SetProgress(int index, const QString& progress) {
    m_rows[std::size_t(index)].progress = progress;
    RowChanged(index);
}

// Anything but Online counts as a failed state, so a new DisplayState value is marked as a failure
// unless this test changes. The caller announces the change.
void DisplayBoardModel::SetState(DisplayBoardRow& row, DisplayState state) {
    row.state = Translated(DisplayStateText(state));
    row.stateFailed = state != DisplayState::Online;
}

void DisplayBoardModel::SetStatus(int index, DisplayState state, std::optional<double> roundTripMs,
                                  const QString& cause, const QDateTime& at) {
    DisplayBoardRow& row = m_rows[std::size_t(index)];
    const bool online = state == DisplayState::Online;
    SetState(row, state);
    row.progress.clear();
    // Taken over even when empty, so a failed poll wipes the old round trip, whereas lastAnswer
    // below keeps the time of the last success.
    row.roundTripMs = roundTripMs;
    if (online) {
        row.lastAnswer = at;
    }
    row.resultKind = online ? TransferResult::Succeeded : TransferResult::Failed;
    row.result = TranslatedResult(*row.resultKind);
    row.resultAt = at;
    row.cause = online ? QString() : cause;
    row.failed = !online;
    RowChanged(index);
}

// Unlike SetStatus, this leaves the round trip alone, and the state too when none is given. An
// empty message falls back to the translated result word.
void DisplayBoardModel::SetActionResult(int index, TransferResult result, const QString& message,
                                        const QString& detail, std::optional<DisplayState> state,
                                        const QDateTime& at, bool answered) {
    DisplayBoardRow& row = m_rows[std::size_t(index)];
    if (state) {
        SetState(row, *state);
    }
    row.progress.clear();
    row.resultKind = result;
    row.result = message.isEmpty() ? TranslatedResult(result) : message;
    row.resultAt = at;
    row.cause = detail;
    // Sent is no failure; nor is it an answer.
    row.failed = result != TransferResult::Succeeded && result != TransferResult::Sent;
    if (result == TransferResult::Succeeded && answered) {
        row.lastAnswer = at;
    }
    RowChanged(index);
}

void DisplayBoardModel::SetCancelled(int index, const QDateTime& at) {
    DisplayBoardRow& row = m_rows[std::size_t(index)];
    row.progress.clear();
    row.resultKind = TransferResult::Cancelled;
    row.result = TranslatedResult(TransferResult::Cancelled);
    row.resultAt = at;
    row.cause.clear();
    // Cancelled counts as failed, so the row gets the icon and colour of a failure, although its
    // state is untouched.
    row.failed = true;
    RowChanged(index);
}

void DisplayBoardModel::ReleaseRow(int index) {
    m_rows[std::size_t(index)].progress.clear();
    RowChanged(index);
}

// Reports the whole row, since one setter changes several columns and the sort may depend on one
// of them. The parameter hides the method index(), hence this->.
void DisplayBoardModel::RowChanged(int index) {
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

int DisplayBoardModel::rowCount(const QModelIndex& parent) const {
    // A table has no children: a valid parent must give 0 rows, or a view could take cells for
    // branches.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DisplayBoardModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DisplayBoardModel::Display(const DisplayBoardRow& row, int column) const {
    switch (column) {
        case Id:
            return QString::fromStdString(DimensionKey(row.id));
        case Name:
            return row.name;
        case Dimension:
            return row.dimension;
        case Color:
            return row.color;
        case Address:
            return row.address;
        case State:
            // The step of a run hides the state while it lasts; clearing progress brings the state
            // back.
            return row.progress.isEmpty() ? row.state : row.progress;
        case LastAnswer:
            return row.lastAnswer.isValid() ? row.lastAnswer.toString(QStringLiteral("hh:mm:ss"))
                                            : QString();
        case RoundTrip:
            return row.roundTripMs ? QStringLiteral("%1 ms").arg(*row.roundTripMs, 0, 'f', 1)
                                   : QString();
        case Result:
            return row.resultAt.isValid()
                       ? row.resultAt.toString(QStringLiteral("hh:mm:ss ")) + row.result
                       : QString();
        case Cause:
            return row.cause;
        default:
            return {};
    }
}

// Returns a number where the shown text would sort badly, and the shown text for the columns
// without a case of their own.
QVariant DisplayBoardModel::SortKey(const DisplayBoardRow& row, int column) const {
    switch (column) {
        case Id:
            return row.id;
        case LastAnswer:
            // Displays that never answered sort before all times.
            return row.lastAnswer.isValid() ? row.lastAnswer.toMSecsSinceEpoch() : qint64(-1);
        case RoundTrip:
            // Displays that did not answer sort after every round trip.
            return row.roundTripMs.value_or(1e12);
        // The key is text, yet it sorts by time, because present-day millisecond counts all have
        // 13 digits. Within one millisecond the flag decides: "... 0failed" comes before "...
        // 1ok". Rows without a result have an empty key and come first.
        case Result:
            // Failures first among rows of one time: the time alone would hide them.
            return row.resultAt.isValid()
                       ? QString::number(row.resultAt.toMSecsSinceEpoch()) + QLatin1Char(' ') +
                             (row.failed ? QLatin1Char('0') : QLatin1Char('1')) + row.result
                       : QString();
        default:
            return Display(row, column);
    }
}

// The time columns show only hours, minutes and seconds, so the tooltip gives the date as well.
QVariant DisplayBoardModel::ToolTip(const DisplayBoardRow& row, int column) const {
    if (column == LastAnswer && row.lastAnswer.isValid()) {
        return row.lastAnswer.toString(Qt::ISODate);
    }
    if (column == Result && row.resultAt.isValid()) {
        return row.resultAt.toString(Qt::ISODate);
    }
    // A cause is often longer than its column.
    if (column == Cause && !row.cause.isEmpty()) {
        return row.cause;
    }
    if (column == Name && !row.groups.isEmpty()) {
        return LangText("frmDisplays", "tipGroups", QStringLiteral("Groups: %1"))
            .arg(row.groups.join(QStringLiteral(", ")));
    }
    return {};
}

// The one test behind the icon, the colour, the bold font and the spoken text, so that they agree.
// A running step suppresses the mark on State, and a row without a result has none on Result or
// Cause.
bool DisplayBoardModel::Marked(const DisplayBoardRow& row, int column) const {
    switch (column) {
        case State:
            return row.progress.isEmpty() && row.stateFailed;
        case Result:
        case Cause:
            return row.failed && row.resultAt.isValid();
        default:
            return false;
    }
}

QVariant DisplayBoardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const DisplayBoardRow& row = m_rows[std::size_t(index.row())];
    const int column = index.column();
    const bool marked = Marked(row, column);
    switch (role) {
        case Qt::DisplayRole:
            return Display(row, column);
        // Answers the proxy models: DisplayBoardFilter also reads the numeric ID through this
        // role.
        case kSortRole:
            return SortKey(row, column);
        case Qt::ToolTipRole:
            return ToolTip(row, column);
        case Qt::DecorationRole:
            return column == Result && marked ? QVariant(m_failureIcon) : QVariant();
        case Qt::ForegroundRole:
            return marked ? QVariant(QBrush(m_failureColor)) : QVariant();
        case Qt::FontRole:
            if (column == Result && marked) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::AccessibleTextRole:
            // A screen reader hears the mark that the icon and colour show.
            if (column == Result && marked && row.resultKind) {
                return TranslatedResult(*row.resultKind) + QStringLiteral(": ") + row.result;
            }
            return {};
        default:
            return {};
    }
}

// Sections without a caption, as after SetHeaders with too short a list, fall through to Qt's
// default, the section's number.
QVariant DisplayBoardModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size()) {
        return m_headers[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Reads the link's record of the transfer, so it is meant for the end of a transfer, while the
// link still exists. Success without an awaited answer proves nothing about the display and gives
// none.
std::optional<DisplayState> StateAfterAction(TransferResult result, bool awaitsAnswer,
                                             const AsyncLink& link) {
    if (result == TransferResult::Succeeded) {
        return awaitsAnswer ? std::optional(DisplayState::Online) : std::nullopt;
    }
    if (result != TransferResult::Failed) {
        return std::nullopt;
    }
    // No attempt: the link did not open.
    if (link.mostAttempts() == 0) {
        return link.kind() == LinkKind::Serial ? DisplayState::PortError
                                               : DisplayState::CannotConnect;
    }
    return link.closedByPeer() ? DisplayState::ConnectionClosed : DisplayState::NoAnswer;
}

// Red 176, 0, 0 has a contrast of about 7.4 on white, so the loop does not run there. On black it
// has only about 2.8; the first step, lightness 0.5, is pure red with 5.25 and ends the search.
// Should no step reach the ratio, the last one tried is returned.
QColor FailureColorOn(const QColor& base) {
    constexpr double kReadable = 4.5;
    // Around this luminance both directions are open: white gives 1.05 / 0.23 and black 0.23 /
    // 0.05, each about 4.6.
    const bool darkBase = Luminance(base) < 0.18;
    QColor red(176, 0, 0);
    // Lighter on a dark base, darker on a light one, until it reads.
    for (double lightness = darkBase ? 0.5 : red.lightnessF();
         Contrast(red, base) < kReadable && lightness >= 0 && lightness <= 1;
         lightness += darkBase ? 0.02 : -0.02) {
        red = QColor::fromHslF(0, 1, std::clamp(lightness, 0.0, 1.0));
    }
    return red;
}

// No set and an empty set differ: the first shows every row, the second none.
void DisplayBoardFilter::SetShownIds(std::optional<std::set<int>> ids) {
    m_ids = std::move(ids);
    invalidateFilter();
}

bool DisplayBoardFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!m_ids) {
        return true;
    }
    // The sort role, because it gives the ID as a number; the display role gives text.
    const QModelIndex id = sourceModel()->index(sourceRow, DisplayBoardModel::Id, sourceParent);
    return m_ids->count(id.data(DisplayBoardModel::kSortRole).toInt()) != 0;
}

BoardRefresh ReadBoardRefresh() {
    const IniFile file = IniFile::Load(SettingsFilePath());
    BoardRefresh refresh;
    // A value edited by hand is brought into range: 0 becomes 1, and 5000 becomes 3600.
    refresh.seconds = std::clamp(file.Int(kBoardSection, kSecondsKey, refresh.seconds),
                                 kMinRefreshSeconds, kMaxRefreshSeconds);
    refresh.on = file.Int(kBoardSection, kOnKey, 0) != 0;
    return refresh;
}

// The flag is stored as 1 or 0 because ReadBoardRefresh reads it as a number. The seconds are
// written as given; the limits are applied on reading.
bool WriteBoardRefresh(const BoardRefresh& refresh) {
    return UpdateSettingsFile([&](IniFile& file) {
        file.Write(kBoardSection, kSecondsKey, std::to_string(refresh.seconds));
        file.Write(kBoardSection, kOnKey, refresh.on ? "1" : "0");
    });
}

}  // namespace pavrix
