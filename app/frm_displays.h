// The status board: every configured display with its state, polled all at
// once, and the commands and page downloads that act on several displays.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/display_board.h"
#include "app/frm_transfer_log.h"
#include "link/link_factory.h"
#include "platform/qt_enterless_dialog.h"
#include "transfer/fleet_run.h"

class QCloseEvent;

namespace pavrix {

class frmDisplays : public EnterlessDialog {
    Q_OBJECT
public:
    // Its transfers run on links that `links` makes.
    explicit frmDisplays(LinkFactory links, QWidget* parent = nullptr);
    // Stops what still runs.
    ~frmDisplays() override;

    QTableView* GridDisplays;
    QPushButton* butRefresh;
    QCheckBox* chkAutoRefresh;
    QSpinBox* txtRefreshSeconds;
    QLabel* lblSeconds;
    QPushButton* butPoll;
    QPushButton* butSetClock;
    QPushButton* butRunPage;
    QPushButton* butSendMsg;
    QPushButton* butTransferLog;
    QPushButton* butCancel;
    QPushButton* butDone;
    QLabel* lblStatus;
    QTimer* TimerRefresh;

    DisplayBoardModel& board() { return m_board; }
    bool running() const { return m_run != nullptr; }
    // The Transfer Log window, once Transfer Log has opened it and until it is closed.
    frmTransferLog* transferLog() const { return m_transferLog; }

public slots:
    // Escape: cancels what runs; otherwise closes the window.
    void reject() override;
    // Closing the window cancels what runs.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onButRefreshClicked();
    void onButPollClicked();
    void onButSetClockClicked();
    void onButRunPageClicked();
    void onButSendMsgClicked();
    void onButCancelClicked();
    void onTimerRefresh();
    // Shows the Transfer Log window beside the board, its records read afresh.
    void onButTransferLogClicked();

private:
    enum class Action { Refresh, Poll, SetClock, RunPage, SendMsgFile };
    using MakeTransfer = std::function<std::unique_ptr<Transfer>(const std::string& entry)>;

    void SetUpGrid();
    void LayOut();
    void Connect();
    void Load();
    // The model rows of the selected table rows, in ID order.
    std::vector<int> SelectedRows() const;
    std::vector<int> AllRows() const;
    // Runs one transfer per row; a row's own state and result show how it went.
    void StartRun(std::vector<int> rows, Action action, MakeTransfer make);
    void CommandOnSelected(Action action, int commandRow, std::string page = {});
    void onDisplayStarted(std::size_t index);
    void onDisplayConcluded(std::size_t index, Transfer& transfer, TransferResult result);
    void onDisplayFinished(std::size_t index);
    void onRunFinished();
    void UpdateControls();
    void StopRun();

    DisplayBoardModel m_board;
    QSortFilterProxyModel m_sorted;
    std::unique_ptr<FleetRun> m_run;
    Action m_action = Action::Refresh;
    std::vector<int> m_runRows;        // the model row of each display of the run
    std::vector<bool> m_runConcluded;  // its outcome is in its row
    std::size_t m_runEnded = 0;
    QString m_browseName;   // what the file dialog held last
    bool m_asking = false;  // an action asks for its page or file: no refresh starts
    LinkFactory m_links;
    QPointer<frmTransferLog> m_transferLog;
};

}  // namespace pavrix
