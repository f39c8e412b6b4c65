// The Schedule editor: a weekly page sequence for one panel dimension, one
// table row per entry.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

#include "core/qt_recent_files_button.h"
#include "link/link_factory.h"
#include "platform/prompts.h"
#include "platform/qt_prompted_editor.h"
#include "schedules/schedule_file.h"

namespace pavrix {

class frmSchedule : public PromptedEditor {
    Q_OBJECT
public:
    // Its Send dialog runs on links that `links` makes.
    explicit frmSchedule(LinkFactory links, QWidget* parent = nullptr);

    // Open's steps after the file dialog; also a file given to the program
    // on its command line.
    void OpenSchFile(const QString& path);

    // Checks the hour and minute and writes the schedule with the dimension.
    // False, after its message, when a check refused or the write failed.
    bool SeqTableText(const QString& path, std::int16_t rows, std::int16_t columns);

    // Cell (row, column), row 0 the headings and column 0 the entry numbers:
    // makes it current (a heading cannot be) and sets its text.
    void SetTableCell(int row, int column, const QString& text);
    QString TableCellText(int row, int column) const;
    int TableRowCount() const;  // the heading row, n entry rows, the closing row
    void RefreshSeqTable();
    void SelectTableRow(int row);
    // The first row of the selection; the current row when nothing is selected.
    int SelectedRow() const;
    int FirstVisibleEntryRow() const;
    void ScrollToEntryRow(int row);  // makes `row` the first visible entry row

    // The schedule with the weekday, hour and minute of the controls.
    Schedule CurrentSchedule() const;
    const MsgFileList& MsgFiles() const { return m_msgFiles; }

protected:
    bool ExitPrompt() override;
    void FileTaken(const QString& path) override;

private slots:
    void onButNewClicked();
    void onButOpenClicked();
    void onButSaveClicked();
    void onButSaveAsClicked();
    void onButSendClicked();
    void onButExitClicked();
    void onRecentFileChosen(const QString& path);
    void onButAddClicked();
    void onButInsertClicked();
    void onButDeleteClicked();
    void onButClearClicked();
    // Row and column as the table counts them, row 0 the headings.
    void onTableClicked(int row, int column);
    void onTableDoubleClicked(int row, int column);

private:
    friend void LangApplyFrmSchedule(frmSchedule& window);

    void BuildTimeFields();
    void SetUpTable();
    void ApplyLayout();
    // The dimension, the file name and the file buttons above the table.
    void LayOutHead(QVBoxLayout& layout);
    void LayOutTableFrame();
    void ConnectSignals();
    void NameControls();
    // Label3 at its caption's size, the hour and minute fields over its blanks.
    void PlaceTimeFields();
    void Load();
    void FitTableToTenRows();
    QString CombinedFilter() const;
    // Save and Save As: the file name and Modified change only when the
    // schedule was written.
    void SaveTo(const QString& path);
    void SetFileName(const QString& path);
    // False when the operation is to stop: Cancel, an empty schedule, or a
    // save that did not happen.
    bool SavePrompt(const char* emptyMessage);
    // Save, Save As, the entry buttons and the table: off until New or Open.
    void SetScheduleControlsEnabled(bool enabled);
    void FillWeekList();
    void ShowOpenError(FileError error);
    void Clear();
    // Steps of Add and Insert up to the Message Property dialog: the new entry,
    // or nothing when the operation stops.
    std::optional<ScheduleEntry> NewEntry(const QString& title, const QString& filter,
                                          int filterIndex, const char* tooManyMessage);
    // The path chosen for a new entry, checked; nothing when Add or Insert stops.
    std::optional<std::string> ChooseEntryFile(const QString& title, const QString& filter,
                                               int filterIndex, const char* tooManyMessage);
    void ReplaceEntryFile(int row);
    void ReplaceEntryProperties(int row);
    // Makes (row, column) of the widget current as `command` says, without
    // scrolling: the scrolling rules of Add, Insert and Delete decide the view.
    void MakeCurrent(int widgetRow, int widgetColumn, QItemSelectionModel::SelectionFlags command);
    // Selects columns 1 to lastColumn + 1 of the row; the current cell stays.
    void SelectColumns(int row, int lastColumn);
    int EntryCount() const { return static_cast<int>(m_schedule.Entries.size()); }

    QGroupBox* FrameDimension;
    QLabel* labelRow;
    QLabel* lblRow;
    QLabel* labelCol;
    QLabel* lblCol;
    QGroupBox* Framefilename;
    QLabel* lblFileName;
    QPushButton* butNew;
    QPushButton* butOpen;
    QPushButton* butSave;
    QPushButton* butSaveAs;
    QPushButton* butSend;
    QPushButton* butExit;
    RecentFilesButton* butRecent;  // beside Open
    QGroupBox* FrameSchTable;
    QComboBox* comboWeek;
    QLineEdit* txtHour;
    QLineEdit* txtMin;
    QLabel* Label3;
    // Row 0 of the table is its horizontal header and column 0 its vertical
    // header, so that neither scrolls; cell (r, c) of the table as the
    // operations count it is item (r - 1, c - 1) of the widget.
    QTableWidget* GridSeqTable;
    QPushButton* butAdd;
    QPushButton* butInsert;
    QPushButton* butDelete;
    QPushButton* butClear;
    LinkFactory m_links;

    static constexpr int kVisibleEntryRows = 10;  // the table shows this many entry rows

    // Set by a double-click in the table: later clicks leave the focus there.
    bool m_doubleClickMark = false;
    QString m_fileName;   // the file the schedule is saved to; empty before New or Open
    Schedule m_schedule;  // rows, columns and entries; weekday and times live in the controls
    MsgFileList m_msgFiles;
};

}  // namespace pavrix
