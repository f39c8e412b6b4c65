/*
 * Shows the transfer log as a filtered table and exports what the table shows as CSV. Refresh
 * reads the records and display names into m_records and m_naming, rebuilds the display list and
 * fills the table. A changed filter only fills the table again from those records, without reading
 * the log. The export reads the table's cells back, so it follows the filters and the limit on
 * shown rows.
 */
#include "app/frm_transfer_log.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>
#include <algorithm>
#include <iterator>
#include <limits>
#include <set>

#include "app/csv_table.h"
#include "core/settings.h"
#include "lang/file_error_message.h"
#include "lang/lang_file.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "platform/save_target.h"

namespace pavrix {

namespace {

// The order is shared with RowTexts and with the column constants Time and Message, and the number
// of captions sets the number of columns. A new column needs its place in each of them.
const char* const kColumnCaptions[] = {"Time",     "Display", "Address",  "Kind",    "File or page",
                                       "Attempts", "Result",  "Duration", "Message", "Detail"};

// Used for rows of other days, for the search and for the export, so a time found in an exported
// file can be searched for here as it stands.
const QString kFullTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString DisplayText(int display) { return QString::fromStdString(DimensionKey(display)); }

// Failed and refused transfers did not do what was asked; a cancelled one
// was stopped on purpose.
bool IsFailure(const TransferRecord& record) {
    return record.result == TransferResult::Failed || record.result == TransferResult::Refused;
}

QTableWidgetItem* Cell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

}  // namespace

// Captions are translated before NameControlsAfterLabels takes names from them. Refresh comes
// after the signals are connected, which is harmless because FillDisplays blocks those of the
// list.
frmTransferLog::frmTransferLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTransferLog"));
    setWindowTitle(QStringLiteral("Transfer Log"));
    resize(960, 480);
    BuildControls();
    ConfigureTable();
    ApplyLayout();
    ConnectSignals();
    if (LanguageOn) {
        LangApplyFrmTransferLog(*this);
    }
    NameControlsAfterLabels(*this);
    Refresh();
    cboDisplay->setFocus();
}

void frmTransferLog::BuildControls() {
    lblDisplay = Captioned<QLabel>(this, "lblDisplay", "&Display:");
    cboDisplay = Named(new QComboBox(this), "cboDisplay");
    chkFailures = Captioned<QCheckBox>(this, "chkFailures", "&Failures only");
    lblSearch = Captioned<QLabel>(this, "lblSearch", "&Search:");
    txtSearch = Named(new QLineEdit(this), "txtSearch");
    lblTransfers = Captioned<QLabel>(this, "lblTransfers", "&Transfers:");
    grdLog = Named(new QTableWidget(0, int(std::size(kColumnCaptions)), this), "grdLog");
    lblCount = Named(new QLabel(this), "lblCount");
    butExport = Captioned<QPushButton>(this, "butExport", "&Export...");
    butRefresh = Captioned<QPushButton>(this, "butRefresh", "&Refresh");
    butClose = Captioned<QPushButton>(this, "butClose", "Close");
    // The buddies make the letter marked with & in a label move the focus to its control.
    lblDisplay->setBuddy(cboDisplay);
    lblSearch->setBuddy(txtSearch);
    lblTransfers->setBuddy(grdLog);
    txtSearch->setClearButtonEnabled(true);
    cboDisplay->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Enter in the table or the search box does not close the window.
    for (QPushButton* button : {butExport, butRefresh, butClose}) {
        button->setAutoDefault(false);
    }
}

void frmTransferLog::ConfigureTable() {
    QStringList captions;
    for (const char* caption : kColumnCaptions) {
        captions << QLatin1String(caption);
    }
    grdLog->setHorizontalHeaderLabels(captions);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the table for the next control and does not step through its cells, so the
    // buttons stay within reach of the keyboard.
    grdLog->setTabKeyNavigation(false);
    grdLog->setWordWrap(false);
    grdLog->verticalHeader()->hide();
    grdLog->horizontalHeader()->setStretchLastSection(true);
    // Column widths from the newest rows: measuring a thousand would stall.
    grdLog->horizontalHeader()->setResizeContentsPrecision(50);
}

void frmTransferLog::ApplyLayout() {
    auto* filters = new QHBoxLayout;
    filters->addWidget(lblDisplay);
    filters->addWidget(cboDisplay);
    filters->addSpacing(12);
    filters->addWidget(chkFailures);
    filters->addSpacing(12);
    filters->addWidget(lblSearch);
    filters->addWidget(txtSearch, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblCount);
    buttons->addStretch();
    buttons->addWidget(butExport);
    buttons->addWidget(butRefresh);
    buttons->addWidget(butClose);
    auto* layout = new QGridLayout(this);
    layout->addLayout(filters, 0, 0);
    layout->addWidget(lblTransfers, 1, 0);
    layout->addWidget(grdLog, 2, 0);
    layout->addLayout(buttons, 3, 0);
    // Each call places its second control right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(cboDisplay, chkFailures);
    setTabOrder(chkFailures, txtSearch);
    setTabOrder(txtSearch, grdLog);
    setTabOrder(grdLog, butExport);
    setTabOrder(butExport, butRefresh);
    setTabOrder(butRefresh, butClose);
}

void frmTransferLog::ConnectSignals() {
    // The three filters lead to FillTable alone; only the button and the refresh key read the log
    // again.
    connect(cboDisplay, &QComboBox::currentIndexChanged, this, &frmTransferLog::onFilterChanged);
    connect(chkFailures, &QCheckBox::toggled, this, &frmTransferLog::onFilterChanged);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmTransferLog::onFilterChanged);
    connect(butExport, &QPushButton::clicked, this, &frmTransferLog::onButExportClicked);
    connect(butRefresh, &QPushButton::clicked, this, &frmTransferLog::Refresh);
    connect(butClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    connect(refreshKey, &QShortcut::activated, this, &frmTransferLog::Refresh);
}

void frmTransferLog::Refresh() {
    // Read without a limit, because the filters and the count of matches look at the whole log.
    // Only the table is limited.
    m_records = ReadTransferLog(std::numeric_limits<std::size_t>::max());
    m_naming = LoadDisplayNaming();
    // The list comes before the table, as FillTable reads the chosen display from it.
    FillDisplays();
    FillTable();
}

void frmTransferLog::onFilterChanged() { FillTable(); }

// All displays, then each display ID of the log in order; the choice stays.
void frmTransferLog::FillDisplays() {
    // Entry 0 is "All displays", and -1 stands for it. The choice is read before the list is
    // cleared.
    const int chosen = cboDisplay->currentIndex() > 0 ? cboDisplay->currentData().toInt() : -1;
    std::set<int> displays;
    for (const TransferRecord& record : m_records) {
        // A negative ID marks a record without a display. It gets no entry and appears only under
        // "All displays".
        if (record.display >= 0) {
            displays.insert(record.display);
        }
    }
    // The chosen display stays in the list even if the log no longer has it: with 7 chosen and
    // only 2 and 5 in the log, the list offers 2, 5 and 7.
    if (chosen >= 0) {
        displays.insert(chosen);
    }
    // Clearing and filling the list would otherwise signal a changed choice and fill the table
    // from a half-built list. Refresh fills it once afterwards.
    const QSignalBlocker blocker(cboDisplay);
    cboDisplay->clear();
    cboDisplay->addItem(LangTranslate(QStringLiteral("All displays")), -1);
    for (int display : displays) {
        cboDisplay->addItem(DisplayText(display), display);
    }
    // Looking for -1 finds "All displays" at 0, and a failed search also ends at 0.
    cboDisplay->setCurrentIndex(std::max(cboDisplay->findData(chosen), 0));
}

// The display as the row shows it: its ID, and the name it had when the
// record was written, else the one it has now.
QStringList frmTransferLog::RowTexts(const TransferRecord& record, const QDate& today) const {
    const QDateTime local = record.time.toLocalTime();
    QString display;
    if (record.display >= 0) {
        const QString name =
            record.name.isEmpty() ? m_naming.names[std::size_t(record.display)] : record.name;
        display = DisplayText(record.display) + (name.isEmpty() ? QString() : ' ' + name);
    }
    return {
        local.toString(local.date() == today ? QStringLiteral("HH:mm:ss") : kFullTime),
        display,
        record.address,
        LangTranslate(QLatin1String(TransferKindText(record.kind))),
        record.item,
        QString::number(record.attempts),
        LangTranslate(QLatin1String(TransferResultText(record.result))),
        QString::number(record.seconds, 'f', 3) + QStringLiteral(" s"),
        record.message,
        record.detail,
    };
}

bool frmTransferLog::Shown(const TransferRecord& record, int display) const {
    return (display < 0 || record.display == display) &&
           (!chkFailures->isChecked() || IsFailure(record));
}

// Works in two passes: first the matching records and their texts are collected, then the table is
// filled. The pairs point into m_records, which must not change in between.
void frmTransferLog::FillTable() {
    const int display = cboDisplay->currentIndex() > 0 ? cboDisplay->currentData().toInt() : -1;
    const QString search = txtSearch->text().trimmed();
    const QDate today = QDate::currentDate();
    std::vector<std::pair<const TransferRecord*, QStringList>> rows;
    int matching = 0;
    for (const TransferRecord& record : m_records) {
        if (!Shown(record, display)) {
            continue;
        }
        QStringList texts = RowTexts(record, today);
        // The search looks at what the row shows, and at the full time.
        if (!search.isEmpty() && !texts.join('\t').contains(search, Qt::CaseInsensitive) &&
            !record.time.toLocalTime().toString(kFullTime).contains(search)) {
            continue;
        }
        // Counting goes on past the limit while no more rows are kept. With a limit of 1000 and
        // 1200 matches the label reads "Latest 1000 of 1200 transfers", which holds only if
        // ReadTransferLog returns the newest records first.
        if (++matching <= kShownRecords) {
            rows.emplace_back(&record, std::move(texts));
        }
    }
    // Painting is held back until the cells and column widths are in place, or the table could
    // repaint again and again while it fills.
    grdLog->setUpdatesEnabled(false);
    grdLog->clearContents();
    grdLog->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const auto& [record, texts] = rows[std::size_t(row)];
        for (int column = 0; column < int(texts.size()); ++column) {
            grdLog->setItem(row, column, Cell(texts[column]));
        }
        // The full time travels with the cell whatever its text shows, and ShownTable takes it
        // from here.
        grdLog->item(row, Time)->setData(Qt::UserRole,
                                         record->time.toLocalTime().toString(kFullTime));
        grdLog->item(row, Message)->setToolTip(record->detail);
    }
    grdLog->resizeColumnsToContents();
    grdLog->setUpdatesEnabled(true);
    const int shown = int(rows.size());
    lblCount->setText(
        matching > shown
            ? LangTranslate(QStringLiteral("Latest %1 of %2 transfers")).arg(shown).arg(matching)
            : LangTranslate(QStringLiteral("%1 transfers")).arg(shown));
}

// The first row holds the headers as they stand in the table, translated if they were. The others
// rely on FillTable having set an item in each cell, since item() returns null for an empty one.
std::vector<QStringList> frmTransferLog::ShownTable() const {
    std::vector<QStringList> table(1);
    for (int column = 0; column < grdLog->columnCount(); ++column) {
        table.front() << grdLog->horizontalHeaderItem(column)->text();
    }
    for (int row = 0; row < grdLog->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grdLog->columnCount(); ++column) {
            cells << grdLog->item(row, column)->text();
        }
        // A file outlives the day: its times keep their date.
        cells[Time] = grdLog->item(row, Time)->data(Qt::UserRole).toString();
        table.push_back(std::move(cells));
    }
    return table;
}

void frmTransferLog::onButExportClicked() {
    FileDialogRequest request;
    request.title = LangText("frmTransferLog", "exportTitle", QStringLiteral("Export Transfers"));
    // The dialog starts in the folder of the log itself.
    request.directory = QFileInfo(TransferLogPath()).path();
    request.fileName = QStringLiteral("transfers.csv");
    request.filter =
        LangText("frmTransferLog", "exportFilter", QStringLiteral("CSV file (*.csv)")) +
        QStringLiteral("|*.csv");
    request.save = true;
    const std::optional<QString> path = ChooseSaveAsTarget(request);
    // No path means no target was chosen, and nothing is written.
    if (!path) {
        return;
    }
    if (const FileError error = SaveWholeFile(*path, CsvTable(ShownTable()));
        error != FileError::None) {
        ShowWriteFailure(error, *path);
    }
}

}  // namespace pavrix
