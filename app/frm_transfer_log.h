// The Transfer Log window: the latest transfers, newest first, filtered by
// display and by failures.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "transfer/transfer_log.h"

namespace pavrix {

class frmTransferLog : public QDialog {
    Q_OBJECT
public:
    explicit frmTransferLog(QWidget* parent = nullptr);

    // The most rows the table shows.
    static constexpr int kShownRecords = 1000;

    enum Column { Time, Display, Address, Kind, Item, Attempts, Result, Duration, Message };

    QLabel* lblDisplay;
    QComboBox* cboDisplay;  // all displays, or one display ID
    QCheckBox* chkFailures;
    QLabel* lblTransfers;
    QTableWidget* grdLog;
    QLabel* lblCount;
    QPushButton* butRefresh;
    QPushButton* butClose;

public slots:
    // Reads the log again.
    void Refresh();

private slots:
    void onFilterChanged();

private:
    void FillDisplays();
    void FillTable();

    // Every record of the log and its previous file, newest first.
    std::vector<TransferRecord> m_records;
};

}  // namespace pavrix
