// The sequence table of the Schedule editor and the entry buttons.
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidgetItem>
#include <algorithm>

#include "core/numeric_value.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "pages/message_file.h"
#include "platform/blanks.h"
#include "platform/code_page.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_schedule.h"

namespace pavrix {

namespace {

// The last widget column: table column 3, the feature.
constexpr int kLastColumn = 2;

// Gives the heading's own item and creates one the first time, which the table then owns. Sections
// count from 0, one less than the table's rows and columns, and must already exist in the widget:
// Qt does not store a heading for a row that is not there.
QTableWidgetItem* HeaderItem(QTableWidget& table, Qt::Orientation orientation, int section) {
    const bool across = orientation == Qt::Horizontal;
    QTableWidgetItem* item =
        across ? table.horizontalHeaderItem(section) : table.verticalHeaderItem(section);
    if (item == nullptr) {
        // Without an item of its own a heading shows its number.
        item = new QTableWidgetItem;
        if (across) {
            table.setHorizontalHeaderItem(section, item);
        } else {
            table.setVerticalHeaderItem(section, item);
        }
    }
    return item;
}

QString SignPosition(int value) { return QString::fromStdString(SignPositionText(value)); }

// The path as an entry keeps it: in Windows-1252 and in 100 characters. One
// that does not fit is refused, since cut or converted it would name another
// file; the message says which limit it passed.
std::optional<std::string> StorablePath(const QString& path) {
    std::optional<std::string> bytes = ToCp1252(path);
    if (!bytes) {
        ShowMessage(FileErrorText(FileError::PathNotValid));
        return std::nullopt;
    }
    // The length is counted after conversion, where each character takes one byte, so bytes and
    // characters agree. A path of exactly kMsgFileWidth still passes.
    if (bytes->size() > kMsgFileWidth) {
        ShowMessage(LangTranslate(QStringLiteral("Path too long: at most 100 characters.")));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

void frmSchedule::MakeCurrent(int widgetRow, int widgetColumn,
                              QItemSelectionModel::SelectionFlags command) {
    // Qt scrolls to a new current cell while auto-scroll is on. RefreshSeqTable makes every cell
    // it fills current, so without this the view would run to the closing row on each refresh. The
    // earlier setting is put back afterwards.
    const bool autoScroll = GridSeqTable->hasAutoScroll();
    GridSeqTable->setAutoScroll(false);
    GridSeqTable->setCurrentCell(widgetRow, widgetColumn, command);
    GridSeqTable->setAutoScroll(autoScroll);
}

// Shifts both indexes by one for the widget: cell (3, 2) is item (2, 1), and cell (3, 0) is the
// heading of widget row 2. Cell (0, 0) belongs to neither header and is ignored. Writing an entry
// cell also replaces the selection, so read SelectedRow before filling cells, not after.
void frmSchedule::SetTableCell(int row, int column, const QString& text) {
    if (row == 0 && column > 0) {
        HeaderItem(*GridSeqTable, Qt::Horizontal, column - 1)->setText(text);
        return;
    }
    if (column == 0 && row > 0) {
        HeaderItem(*GridSeqTable, Qt::Vertical, row - 1)->setText(text);
        return;
    }
    if (row > 0 && column > 0) {
        QTableWidgetItem* item = GridSeqTable->item(row - 1, column - 1);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            GridSeqTable->setItem(row - 1, column - 1, item);
        }
        item->setText(text);
        MakeCurrent(row - 1, column - 1, QItemSelectionModel::ClearAndSelect);
    }
}

// A cell without an item reads as an empty string, and reading never creates an item. Cell (0, 0)
// asks for section -1, which has none, so it is empty too.
QString frmSchedule::TableCellText(int row, int column) const {
    const QTableWidgetItem* item = row == 0      ? GridSeqTable->horizontalHeaderItem(column - 1)
                                   : column == 0 ? GridSeqTable->verticalHeaderItem(row - 1)
                                                 : GridSeqTable->item(row - 1, column - 1);
    return item == nullptr ? QString() : item->text();
}

// The widget's rows leave out the heading row. Three entries give four widget rows, so the result
// is 5: heading 0, entries 1 to 3 and closing row 4.
int frmSchedule::TableRowCount() const { return GridSeqTable->rowCount() + 1; }

// Rewrites the whole table from m_schedule. The row count is set first because an item can only be
// placed in a row that exists. The last cell written stays current and selected, so callers note
// the selection and the view beforehand and set them again afterwards. With no entries only the
// closing row remains.
void frmSchedule::RefreshSeqTable() {
    const int n = EntryCount();
    GridSeqTable->setRowCount(n + 1);
    for (int k = 1; k <= n; ++k) {
        const ScheduleEntry& entry = m_schedule.Entries[k - 1];
        SetTableCell(k, 0, SignPosition(k));
        SetTableCell(k, 1, FromCp1252(entry.MsgFile));
        SetTableCell(k, 2, SignPosition(entry.DelaySeconds));
        SetTableCell(k, 3, FromCp1252(entry.FeatureName));
    }
    SetTableCell(n + 1, 0, QStringLiteral("End"));
    // The closing row may have held an entry until now: when three entries become two, it is row
    // 3, which still has the third entry's texts.
    for (int column = 1; column <= 3; ++column) {
        SetTableCell(n + 1, column, QString());
    }
}

// The row counts from the heading, but lastColumn is a widget column, so 1 selects table columns 1
// and 2. The old selection is cleared first because setRangeSelected only adds to it.
void frmSchedule::SelectColumns(int row, int lastColumn) {
    GridSeqTable->clearSelection();
    GridSeqTable->setRangeSelected(QTableWidgetSelectionRange(row - 1, 0, row - 1, lastColumn),
                                   true);
}

// A row outside the entries, 0 included, falls back to the closing row: with a TableRowCount of 5,
// both 0 and 5 select row 4. NoUpdate moves only the current cell and leaves the selecting to
// SelectColumns.
void frmSchedule::SelectTableRow(int row) {
    const int rows = TableRowCount();
    const int selected = row > 0 && row < rows ? row : rows - 1;
    MakeCurrent(selected - 1, 0, QItemSelectionModel::NoUpdate);
    SelectColumns(selected, 1);
}

// The result is 0 when nothing is selected and there is no current row, so callers that index the
// entries must check the range.
int frmSchedule::SelectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = GridSeqTable->selectedRanges();
    if (ranges.isEmpty()) {
        // A click beside the rows empties the selection; the current row is
        // still the one the operator works on.
        return GridSeqTable->currentRow() + 1;
    }
    int top = ranges.front().topRow();
    for (const QTableWidgetSelectionRange& range : ranges) {
        top = std::min(top, range.topRow());
    }
    return top + 1;
}

// Rows scroll one at a time, so the scroll bar's value is the first visible
// entry row less one.
int frmSchedule::FirstVisibleEntryRow() const {
    return GridSeqTable->verticalScrollBar()->value() + 1;
}

// The scroll bar limits the value to its own range, so a row too far down shows the last possible
// view.
void frmSchedule::ScrollToEntryRow(int row) {
    GridSeqTable->verticalScrollBar()->setValue(row - 1);
}

// Entries.

std::optional<std::string> frmSchedule::ChooseEntryFile(const QString& title, const QString& filter,
                                                        int filterIndex,
                                                        const char* tooManyMessage) {
    const std::optional<QString> path =
        BrowseExistingFile(title, ProgramDir(), QString(), filter, filterIndex);
    if (!path) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = StorablePath(*path);
    if (!bytes) {
        return std::nullopt;
    }
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    FileError error = FileError::None;
    if (!CheckMsgFileHeader(*path, rows, columns, &error)) {
        // A file that cannot be read ends Add without a message.
        if (error == FileError::None) {
            ShowMessage(LangTranslate(QStringLiteral("Not Message File Format!")));
        }
        return std::nullopt;
    }
    if (rows != m_schedule.Rows || columns != m_schedule.Columns) {
        ShowMessage(LangTranslate(QStringLiteral("Dimension not matched!")));
        return std::nullopt;
    }
    // This comes last because it is the only check that changes m_msgFiles: a file refused for its
    // path, header or dimension leaves the list as it was.
    if (!AddDistinctMsgFile(m_msgFiles, *bytes)) {
        ShowMessage(LangTranslate(QLatin1String(tooManyMessage)));
        return std::nullopt;
    }
    return bytes;
}

std::optional<ScheduleEntry> frmSchedule::NewEntry(const QString& title, const QString& filter,
                                                   int filterIndex, const char* tooManyMessage) {
    // Tested before any dialog opens, so the operator does not choose a file and properties for an
    // entry that cannot be taken.
    if (EntryCount() >= kMaxEditorEntries) {
        ShowMessage(LangTranslate(QStringLiteral("Schedule is full!")),
                    LangTranslate(QStringLiteral("Schedule")), PromptIcon::Warning);
        return std::nullopt;
    }
    const std::optional<std::string> path =
        ChooseEntryFile(title, filter, filterIndex, tooManyMessage);
    if (!path) {
        return std::nullopt;
    }
    // Appear, under its translated name with the second language on.
    const MessageProperty start{
        1, LanguageOn ? LangRead(QStringLiteral("frmDelay"), QStringLiteral("ListFeature.List(0)"),
                                 QStringLiteral("Appear"))
                      : QStringLiteral("Appear")};
    // A cancelled dialog leaves the path in the list of message files.
    const std::optional<MessageProperty> property = frmDelay::Ask(start, this);
    if (!property) {
        return std::nullopt;
    }
    // The path was refused if it did not convert exactly; the feature text uses the lossy
    // conversion instead, so an unsuitable character does not stop the entry.
    return MakeScheduleEntry(*path, property->delay, ToCp1252Lossy(property->feature));
}

void frmSchedule::onButAddClicked() {
    std::optional<ScheduleEntry> entry =
        NewEntry(QStringLiteral("Add Message"), QStringLiteral("Message File(*.msg)|*.msg|All|*.*"),
                 1, "Cannot Exceed 26 different message file!");
    if (!entry) {
        return;
    }
    m_schedule.Entries.push_back(std::move(*entry));
    RefreshSeqTable();
    // Selects the closing row, not the new entry above it.
    SelectTableRow(TableRowCount() - 1);
    const int n = EntryCount();
    // Scrolls only when the new entry lies below the view. With the view at row 1 and 14 entries,
    // 14 > 10, so row 5 becomes the first and rows 5 to 14 show.
    if (n > FirstVisibleEntryRow() + kVisibleEntryRows - 1) {
        ScrollToEntryRow(n - (kVisibleEntryRows - 1));
    }
    m_modified = true;
}

void frmSchedule::onButInsertClicked() {
    std::optional<ScheduleEntry> entry =
        NewEntry(LangTranslate(QStringLiteral("Add Message")), CombinedFilter(), 0,
                 "Cannot Exceed 26 different Message Files!");
    if (!entry) {
        return;
    }
    // View and position are read before the refresh, which moves the selection. With the view at
    // row 1, position 11 gives 11 < 12 and the view moves to row 2; position 10 leaves it at row
    // 1.
    const int top = FirstVisibleEntryRow();
    const int position = SelectedRow();
    InsertEntry(m_schedule.Entries, position, std::move(*entry));
    RefreshSeqTable();
    // An entry inserted at the bottom of the view pushes the view down one row.
    ScrollToEntryRow(top + kVisibleEntryRows < position + 1 ? top + 1 : top);
    SelectTableRow(position + 1);
    m_modified = true;
}

void frmSchedule::onButDeleteClicked() {
    // Position 0 and the closing row are no entries, so Delete does nothing there.
    const int position = SelectedRow();
    if (position >= 1 && position <= EntryCount()) {
        const int top = FirstVisibleEntryRow();
        DeleteEntry(m_schedule.Entries, position);
        // The list is rebuilt instead of losing one path, because another entry may use the same
        // file. This also drops paths left by cancelled dialogs and takes in those set by
        // ReplaceEntryFile.
        ClearMsgFileList(m_msgFiles);
        for (const ScheduleEntry& remaining : m_schedule.Entries) {
            AddDistinctMsgFile(m_msgFiles, remaining.MsgFile);
        }
        RefreshSeqTable();
        // The count includes the heading and closing rows. Below 12 everything fits and the view
        // starts at row 1. Otherwise the old view stays unless it would run past the end: with 15
        // rows and the view at 6, 16 < 15 fails and it moves to 5, leaving closing row 14 at the
        // bottom.
        const int rows = TableRowCount();
        if (top + kVisibleEntryRows < rows) {
            ScrollToEntryRow(top);
        } else if (rows < kVisibleEntryRows + 2) {
            ScrollToEntryRow(1);
        } else {
            ScrollToEntryRow(rows - kVisibleEntryRows);
        }
        // The same number now means the entry that followed the deleted one, or the closing row
        // when the last entry went.
        SelectTableRow(position);
        m_modified = true;
    }
}

// Row 1 is the closing row once the entries are gone. The schedule counts as modified even if it
// was already empty.
void frmSchedule::Clear() {
    m_schedule.Entries.clear();
    ClearMsgFileList(m_msgFiles);
    RefreshSeqTable();
    SelectTableRow(1);
    m_modified = true;
}

void frmSchedule::onButClearClicked() { Clear(); }

void frmSchedule::onTableClicked(int row, int) {
    SelectColumns(row, kLastColumn);
    if (!m_doubleClickMark) {
        butAdd->setFocus();
    }
}

void frmSchedule::onTableDoubleClicked(int row, int column) {
    // Set before the row is checked, so a double-click on a heading or on the closing row counts
    // as well.
    m_doubleClickMark = true;
    if (row <= 0 || row >= TableRowCount() - 1) {
        return;
    }
    if (column == 1) {
        ReplaceEntryFile(row);
    } else if (column == 2 || column == 3) {
        ReplaceEntryProperties(row);
    }
}

// The new path is taken as it is: its header, dimension and the count of
// different files are checked when the schedule is sent.
void frmSchedule::ReplaceEntryFile(int row) {
    const std::optional<QString> path =
        BrowseExistingFile(LangTranslate(QStringLiteral("Message File")), ProgramDir(), QString(),
                           CombinedFilter(), 0);
    if (!path) {
        return;
    }
    std::optional<std::string> bytes = StorablePath(*path);
    if (!bytes) {
        return;
    }
    // StorablePath has already refused anything longer, so fixing the width cuts nothing off the
    // path.
    m_schedule.Entries[row - 1].MsgFile = FixedWidth(*bytes, kMsgFileWidth);
    m_modified = true;
    RefreshSeqTable();
}

// The dialog starts from the entry's own delay and feature.
void frmSchedule::ReplaceEntryProperties(int row) {
    // The reference stays valid only while m_schedule.Entries is neither resized nor replaced, and
    // it is used again after the dialog closes. The name is trimmed for the dialog because the
    // feature list is matched by exact text.
    ScheduleEntry& entry = m_schedule.Entries[row - 1];
    const std::optional<MessageProperty> property =
        frmDelay::Ask({entry.DelaySeconds, FromCp1252(TrimBlanks(entry.FeatureName))}, this);
    if (!property) {
        return;
    }
    entry.DelaySeconds = property->delay;
    entry.FeatureName = FixedWidth(ToCp1252Lossy(property->feature), kFeatureNameWidth);
    m_modified = true;
    RefreshSeqTable();
}

}  // namespace pavrix
