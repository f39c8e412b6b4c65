// The status board: every configured display with its state, polled all at
// once, and the commands and downloads that act on several displays.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/display_board.h"
#include "app/frm_transfer_log.h"
#include "link/link_factory.h"
#include "platform/qt_enterless_dialog.h"
#include "transfer/fleet_run.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QSpinBox;
class QTableView;
class QTimer;

namespace pavrix {

class frmDisplays : public EnterlessDialog {
    Q_OBJECT
public:
    // Its transfers run on links that `links` makes.
    explicit frmDisplays(LinkFactory links, QWidget* parent = nullptr);
    // Stops what still runs.
    ~frmDisplays() override;

    DisplayBoardModel& board() { return m_board; }
    // A refresh or an action runs.
    bool running() const { return refreshing() || acting(); }
    bool refreshing() const { return m_refresh.fleet != nullptr; }
    // An action runs, or waits for the serial line.
    bool acting() const { return m_action.fleet != nullptr || bool(m_afterRefresh); }
    // The Transfer Log window, once Transfer Log has opened it and until it is closed.
    frmTransferLog* transferLog() const { return m_transferLog; }

signals:
    // A refresh or an action has ended, its rows and footer filled.
    void runFinished();

public slots:
    // Escape: cancels what runs; otherwise closes the window.
    void reject() override;
    // Closing the window cancels what runs.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The first show polls every display once.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onButRefreshClicked();
    void onButPollClicked();
    void onButSetClockClicked();
    void onButRunPageClicked();
    void onButDeletePageClicked();
    void onButDeleteAllClicked();
    void onButSendMsgClicked();
    void onButSendSchClicked();
    void onButSendShiftClicked();
    void onButCancelClicked();
    void onCboGroupChanged(int index);
    void onTimerRefresh();
    // Shows the Transfer Log window beside the board, its records read afresh.
    void onButTransferLogClicked();

private:
    enum class Action {
        Refresh,
        Poll,
        SetClock,
        RunPage,
        DeletePage,
        DeleteAll,
        SendMsgFile,
        SendSchFile,
        SendShiftFile
    };
    using MakeTransfer = std::function<std::unique_ptr<Transfer>(const DisplayBoardRow& row)>;

    // One fleet run and the board rows it acts on.
    struct Run {
        std::unique_ptr<FleetRun> fleet;
        Action action = Action::Refresh;
        LinkKind kind = LinkKind::None;
        bool automatic = false;       // a refresh of "Refresh every"
        std::vector<int> rows;        // the model row of each display of the run
        std::vector<bool> concluded;  // its outcome is in its row
        std::size_t ended = 0;
        std::size_t taken = 0;  // rows that an action took from the refresh
    };

    void BuildControls();
    void SetUpGrid();
    void ApplyLayout();
    void ConnectSignals();
    void ConnectRefreshTimer();
    void Load();
    void FillGroups();
    void WidenStateColumns();
    void RestoreRefresh();
    // The model rows of the selected table rows, in ID order.
    std::vector<int> SelectedRows() const;
    // The model rows that the view shows, in ID order.
    std::vector<int> ShownRows() const;
    bool Busy() const;

    void StartRefresh(bool automatic);
    // Runs one transfer per selected row; a row's own state and result show how it went.
    void StartAction(Action action, MakeTransfer make, LinkKind kind);
    void RunAction(Action action, std::vector<int> rows, MakeTransfer make, LinkKind kind);
    // Takes the rows of an action from the refresh: their polls stop, the others go on.
    void TakeFromRefresh(const std::vector<int>& rows);
    void CommandOnSelected(Action action, int commandRow, std::string page = {});
    bool ConfirmDelete(const QString& question);
    void StartFleet(Run& run, LinkKind kind, MakeTransfer make);
    std::unique_ptr<Transfer> MakeFleetTransfer(Run& run, std::size_t index,
                                                const MakeTransfer& make);
    void ConnectFleet(Run& run);
    void onDisplayStarted(Run& run, std::size_t index);
    void onDisplayStatus(Run& run, std::size_t index, const QString& text);
    void onDisplayConcluded(Run& run, std::size_t index, Transfer& transfer, TransferResult result);
    void onDisplayFinished(Run& run, std::size_t index);
    void onRunFinished(Run& run);
    // The row belongs to the action: the refresh leaves it alone.
    bool HeldByAction(const Run& run, int row) const;
    void ShowProgress(const Run& run);
    void UpdateControls();
    void StopRuns();

    QTableView* GridDisplays = nullptr;
    QPushButton* butRefresh = nullptr;
    QCheckBox* chkAutoRefresh = nullptr;
    QSpinBox* txtRefreshSeconds = nullptr;
    QLabel* lblSeconds = nullptr;
    QLabel* lblGroup = nullptr;
    QComboBox* cboGroup = nullptr;
    QPushButton* butPoll = nullptr;
    QPushButton* butSetClock = nullptr;
    QPushButton* butRunPage = nullptr;
    QPushButton* butDeletePage = nullptr;
    QPushButton* butDeleteAll = nullptr;
    QPushButton* butSendMsg = nullptr;
    QPushButton* butSendSch = nullptr;
    QPushButton* butSendShift = nullptr;
    QPushButton* butTransferLog = nullptr;
    QPushButton* butCancel = nullptr;
    QPushButton* butDone = nullptr;
    QLabel* lblStatus = nullptr;
    QTimer* TimerRefresh = nullptr;

    DisplayBoardModel m_board;
    DisplayBoardFilter m_sorted;
    Run m_refresh;
    Run m_action;
    std::set<int> m_actionRows;            // the model rows that the action holds
    std::function<void()> m_afterRefresh;  // an action that waits for the serial line
    bool m_footerFromAction = false;       // the footer tells the last action, not a refresh
    bool m_polledOnOpen = false;
    // What each kind's file dialog held last.
    QString m_browseMsg;
    QString m_browseSch;
    QString m_browseShift;
    bool m_asking = false;  // an action asks for its page or file: no refresh starts
    LinkFactory m_links;
    QPointer<frmTransferLog> m_transferLog;
};

}  // namespace pavrix
