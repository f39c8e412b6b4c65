// The Transfer Log window: the latest transfers, newest first, filtered by
// display, by failures and by a search text, and exported as shown.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "app/localisers.h"
#include "core/display_names.h"
#include "transfer/transfer_log.h"

namespace pavrix {

class frmTransferLog : public QDialog {
    Q_OBJECT
public:
    explicit frmTransferLog(QWidget* parent = nullptr);

    // The most rows the table shows.
    static constexpr int kShownRecords = 1000;

    enum Column { Time, Display, Address, Kind, Item, Attempts, Result, Duration, Message, Detail };

public slots:
    // Reads the log again.
    void Refresh();

private slots:
    void onFilterChanged();
    void onButExportClicked();

private:
    friend void LangApplyFrmTransferLog(frmTransferLog& window);

    void BuildControls();
    void ConfigureTable();
    void ApplyLayout();
    void ConnectSignals();
    void FillDisplays();
    void FillTable();
    bool Shown(const TransferRecord& record, int display) const;
    QStringList RowTexts(const TransferRecord& record, const QDate& today) const;
    // The captions and the cells of the rows shown, the times with their date.
    std::vector<QStringList> ShownTable() const;

    QLabel* lblDisplay = nullptr;
    QComboBox* cboDisplay = nullptr;  // all displays, or one display ID
    QCheckBox* chkFailures = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* txtSearch = nullptr;  // rows holding the text, in any column
    QLabel* lblTransfers = nullptr;
    QTableWidget* grdLog = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* butExport = nullptr;
    QPushButton* butRefresh = nullptr;
    QPushButton* butClose = nullptr;

    // Every record of the log and its previous file, newest first.
    std::vector<TransferRecord> m_records;
    DisplayNaming m_naming;
};

}  // namespace pavrix
