#include "app/frm_transfer_log.h"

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

#include "app/localisers.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"

namespace pavrix {

namespace {

const char* const kColumnCaptions[] = {"Time",     "Display", "Address",  "Kind",   "File or page",
                                       "Attempts", "Result",  "Duration", "Message"};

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

frmTransferLog::frmTransferLog(QWidget* parent)
    : QDialog(parent),
      lblDisplay(Captioned<QLabel>(this, "lblDisplay", "&Display:")),
      cboDisplay(Named(new QComboBox(this), "cboDisplay")),
      chkFailures(Captioned<QCheckBox>(this, "chkFailures", "&Failures only")),
      lblTransfers(Captioned<QLabel>(this, "lblTransfers", "&Transfers:")),
      grdLog(Named(new QTableWidget(0, int(std::size(kColumnCaptions)), this), "grdLog")),
      lblCount(Named(new QLabel(this), "lblCount")),
      butRefresh(Captioned<QPushButton>(this, "butRefresh", "&Refresh")),
      butClose(Captioned<QPushButton>(this, "butClose", "Close")) {
    setObjectName(QStringLiteral("frmTransferLog"));
    setWindowTitle(QStringLiteral("Transfer Log"));
    resize(960, 480);

    QStringList captions;
    for (const char* caption : kColumnCaptions) {
        captions << QLatin1String(caption);
    }
    grdLog->setHorizontalHeaderLabels(captions);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->setTabKeyNavigation(false);
    grdLog->setWordWrap(false);
    grdLog->verticalHeader()->hide();
    grdLog->horizontalHeader()->setStretchLastSection(true);
    // Column widths from the newest rows: measuring a thousand would stall.
    grdLog->horizontalHeader()->setResizeContentsPrecision(50);
    cboDisplay->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* filters = new QHBoxLayout;
    filters->addWidget(lblDisplay);
    filters->addWidget(cboDisplay);
    filters->addSpacing(12);
    filters->addWidget(chkFailures);
    filters->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblCount);
    buttons->addStretch();
    buttons->addWidget(butRefresh);
    buttons->addWidget(butClose);
    auto* layout = new QGridLayout(this);
    layout->addLayout(filters, 0, 0);
    layout->addWidget(lblTransfers, 1, 0);
    layout->addWidget(grdLog, 2, 0);
    layout->addLayout(buttons, 3, 0);

    setTabOrder(cboDisplay, chkFailures);
    setTabOrder(chkFailures, grdLog);
    setTabOrder(grdLog, butRefresh);
    setTabOrder(butRefresh, butClose);
    // Enter in the table does not close the window.
    butRefresh->setAutoDefault(false);
    butClose->setAutoDefault(false);

    connect(cboDisplay, &QComboBox::currentIndexChanged, this, &frmTransferLog::onFilterChanged);
    connect(chkFailures, &QCheckBox::toggled, this, &frmTransferLog::onFilterChanged);
    connect(butRefresh, &QPushButton::clicked, this, &frmTransferLog::Refresh);
    connect(butClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    connect(refreshKey, &QShortcut::activated, this, &frmTransferLog::Refresh);

    lblDisplay->setBuddy(cboDisplay);
    lblTransfers->setBuddy(grdLog);
    if (LanguageOn) {
        LangApplyFrmTransferLog(*this);
    }
    NameControlsAfterLabels(*this);
    Refresh();
    cboDisplay->setFocus();
}

void frmTransferLog::Refresh() {
    m_records = ReadTransferLog(std::numeric_limits<std::size_t>::max());
    FillDisplays();
    FillTable();
}

void frmTransferLog::onFilterChanged() { FillTable(); }

// All displays, then each display ID of the log in order; the choice stays.
void frmTransferLog::FillDisplays() {
    const int chosen = cboDisplay->currentIndex() > 0 ? cboDisplay->currentData().toInt() : -1;
    std::set<int> displays;
    for (const TransferRecord& record : m_records) {
        if (record.display >= 0) {
            displays.insert(record.display);
        }
    }
    if (chosen >= 0) {
        displays.insert(chosen);
    }
    const QSignalBlocker blocker(cboDisplay);
    cboDisplay->clear();
    cboDisplay->addItem(LangTranslate(QStringLiteral("All displays")), -1);
    for (int display : displays) {
        cboDisplay->addItem(DisplayText(display), display);
    }
    cboDisplay->setCurrentIndex(std::max(cboDisplay->findData(chosen), 0));
}

void frmTransferLog::FillTable() {
    const int display = cboDisplay->currentIndex() > 0 ? cboDisplay->currentData().toInt() : -1;
    const bool failuresOnly = chkFailures->isChecked();
    std::vector<const TransferRecord*> rows;
    int matching = 0;
    for (const TransferRecord& record : m_records) {
        if ((display >= 0 && record.display != display) || (failuresOnly && !IsFailure(record))) {
            continue;
        }
        if (++matching <= kShownRecords) {
            rows.push_back(&record);
        }
    }
    grdLog->setUpdatesEnabled(false);
    grdLog->clearContents();
    grdLog->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const TransferRecord& record = *rows[std::size_t(row)];
        const QString texts[] = {
            record.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            record.display >= 0 ? DisplayText(record.display) : QString(),
            record.address,
            LangTranslate(QLatin1String(TransferKindText(record.kind))),
            record.item,
            QString::number(record.attempts),
            LangTranslate(QLatin1String(TransferResultText(record.result))),
            QString::number(record.seconds, 'f', 3) + QStringLiteral(" s"),
            record.message,
        };
        for (int column = 0; column < int(std::size(texts)); ++column) {
            grdLog->setItem(row, column, Cell(texts[column]));
        }
        grdLog->item(row, Message)->setToolTip(record.detail);
    }
    grdLog->resizeColumnsToContents();
    grdLog->setUpdatesEnabled(true);
    const int shown = int(rows.size());
    lblCount->setText(
        matching > shown
            ? LangTranslate(QStringLiteral("Latest %1 of %2 transfers")).arg(shown).arg(matching)
            : LangTranslate(QStringLiteral("%1 transfers")).arg(shown));
}

}  // namespace pavrix
