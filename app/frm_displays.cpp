#include "app/frm_displays.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "app/localisers.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "pages/page_transfer.h"
#include "pages/send_browse.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "transfer/command_transfer.h"
#include "transfer/frm_page.h"
#include "transfer/status_transfer.h"

namespace pavrix {

namespace {

constexpr int kDefaultRefreshSeconds = 30;
constexpr int kMaxRefreshSeconds = 3600;

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    return Named(new QPushButton(QLatin1String(caption), parent), name);
}

// The page that Run Page and Send Message File act on, asked once for all
// displays; none when the operator cancels.
std::optional<std::string> AskPage(QWidget* parent) {
    if (const std::optional<PageNumber> page = frmPage::Ask(parent)) {
        return page->text;
    }
    return std::nullopt;
}

}  // namespace

frmDisplays::frmDisplays(LinkFactory links, QWidget* parent)
    : EnterlessDialog(parent),
      GridDisplays(Named(new QTableView(this), "GridDisplays")),
      butRefresh(Button(this, "butRefresh", "Refresh")),
      chkAutoRefresh(Named(new QCheckBox(QStringLiteral("Refresh every"), this), "chkAutoRefresh")),
      txtRefreshSeconds(Named(new QSpinBox(this), "txtRefreshSeconds")),
      lblSeconds(Captioned<QLabel>(this, "lblSeconds", "seconds")),
      butPoll(Button(this, "butPoll", "Poll")),
      butSetClock(Button(this, "butSetClock", "Set Clock")),
      butRunPage(Button(this, "butRunPage", "Run Page")),
      butSendMsg(Button(this, "butSendMsg", "Send Message File")),
      butTransferLog(Button(this, "butTransferLog", "Transfer Log")),
      butCancel(Button(this, "butCancel", "Cancel")),
      butDone(Button(this, "butDone", "Done")),
      lblStatus(Captioned<QLabel>(this, "lblStatus", "")),
      TimerRefresh(Named(new QTimer(this), "TimerRefresh")),
      m_links(std::move(links)) {
    setObjectName(QStringLiteral("frmDisplays"));
    setWindowTitle(QStringLiteral("Displays"));
    SetUpGrid();
    LayOut();
    Connect();
    Load();
}

frmDisplays::~frmDisplays() { StopRun(); }

void frmDisplays::SetUpGrid() {
    m_board.SetFailureIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_sorted.setSourceModel(&m_board);
    m_sorted.setSortRole(DisplayBoardModel::kSortRole);
    GridDisplays->setModel(&m_sorted);
    GridDisplays->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDisplays->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridDisplays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDisplays->setSortingEnabled(true);
    GridDisplays->sortByColumn(DisplayBoardModel::Id, Qt::AscendingOrder);
    GridDisplays->verticalHeader()->hide();
    GridDisplays->setWordWrap(false);
    GridDisplays->horizontalHeader()->setStretchLastSection(true);
    GridDisplays->setTabKeyNavigation(false);
    GridDisplays->setMinimumSize(860, 320);

    txtRefreshSeconds->setRange(1, kMaxRefreshSeconds);
    txtRefreshSeconds->setValue(kDefaultRefreshSeconds);
    lblSeconds->setBuddy(txtRefreshSeconds);
    butCancel->setEnabled(false);
}

void frmDisplays::LayOut() {
    auto* refresh = new QHBoxLayout;
    refresh->addWidget(butRefresh);
    refresh->addWidget(chkAutoRefresh);
    refresh->addWidget(txtRefreshSeconds);
    refresh->addWidget(lblSeconds);
    refresh->addStretch();
    refresh->addWidget(butTransferLog);
    auto* actions = new QHBoxLayout;
    for (QPushButton* button : {butPoll, butSetClock, butRunPage, butSendMsg}) {
        actions->addWidget(button);
    }
    actions->addStretch();
    actions->addWidget(butCancel);
    actions->addWidget(butDone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(refresh);
    layout->addWidget(GridDisplays);
    layout->addWidget(lblStatus);
    layout->addLayout(actions);
    const std::array<QWidget*, 11> order = {
        GridDisplays, butRefresh, chkAutoRefresh, txtRefreshSeconds, butTransferLog, butPoll,
        butSetClock,  butRunPage, butSendMsg,     butCancel,         butDone};
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void frmDisplays::Connect() {
    connect(butRefresh, &QPushButton::clicked, this, &frmDisplays::onButRefreshClicked);
    connect(butPoll, &QPushButton::clicked, this, &frmDisplays::onButPollClicked);
    connect(butSetClock, &QPushButton::clicked, this, &frmDisplays::onButSetClockClicked);
    connect(butRunPage, &QPushButton::clicked, this, &frmDisplays::onButRunPageClicked);
    connect(butSendMsg, &QPushButton::clicked, this, &frmDisplays::onButSendMsgClicked);
    connect(butCancel, &QPushButton::clicked, this, &frmDisplays::onButCancelClicked);
    connect(butDone, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(butTransferLog, &QPushButton::clicked, this, &frmDisplays::onButTransferLogClicked);
    connect(TimerRefresh, &QTimer::timeout, this, &frmDisplays::onTimerRefresh);
    connect(chkAutoRefresh, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            TimerRefresh->start(txtRefreshSeconds->value() * 1000);
        } else {
            TimerRefresh->stop();
        }
    });
    connect(txtRefreshSeconds, &QSpinBox::valueChanged, this,
            [this](int seconds) { TimerRefresh->setInterval(seconds * 1000); });
    connect(GridDisplays->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmDisplays::UpdateControls);
}

void frmDisplays::onButTransferLogClicked() {
    // Beside the board, not over it: the board's rows go on changing while
    // the log is read.
    if (!m_transferLog) {
        m_transferLog = new frmTransferLog(this);
        m_transferLog->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_transferLog->Refresh();
    }
    m_transferLog->show();
    m_transferLog->raise();
    m_transferLog->activateWindow();
}

void frmDisplays::Load() {
    m_board.Load();
    GridDisplays->resizeColumnsToContents();
    // Room for what a refresh writes, so that the columns keep their widths.
    const QFontMetrics metrics = GridDisplays->fontMetrics();
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const std::array<std::pair<int, const char*>, 3> widest = {{
        {DisplayBoardModel::State, "cannot connect"},
        {DisplayBoardModel::LastAnswer, "00:00:00"},
        {DisplayBoardModel::RoundTrip, "0000.0 ms"},
    }};
    for (const auto& [column, text] : widest) {
        GridDisplays->setColumnWidth(
            column,
            std::max(GridDisplays->columnWidth(column),
                     metrics.horizontalAdvance(LangTranslate(QLatin1String(text))) + margin));
    }
    if (LanguageOn) {
        LangApplyFrmDisplays(*this);
    }
    GridDisplays->setAccessibleName(QStringLiteral("Displays"));
    txtRefreshSeconds->setAccessibleName(chkAutoRefresh->text() + QStringLiteral(" (") +
                                         lblSeconds->text() + QLatin1Char(')'));
    NameControlsAfterLabels(*this);
    UpdateControls();
}

std::vector<int> frmDisplays::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : GridDisplays->selectionModel()->selectedRows()) {
        rows.push_back(m_sorted.mapToSource(index).row());
    }
    // The model holds the displays in ID order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<int> frmDisplays::AllRows() const {
    std::vector<int> rows(std::size_t(m_board.rowCount()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = int(i);
    }
    return rows;
}

void frmDisplays::onButRefreshClicked() {
    StartRun(AllRows(), Action::Refresh, [this](const std::string& entry) {
        return std::make_unique<StatusTransfer>(m_links.Make(), entry);
    });
}

void frmDisplays::onTimerRefresh() {
    // A refresh that still runs, or an action, is not interrupted; nor is an
    // action whose page or file is being asked for, or its OK would find the
    // board busy.
    if (!running() && !m_asking) {
        onButRefreshClicked();
    }
}

void frmDisplays::CommandOnSelected(Action action, int commandRow, std::string page) {
    StartRun(SelectedRows(), action, [this, commandRow, page](const std::string& entry) {
        return std::make_unique<CommandTransfer>(m_links.Make(), entry, commandRow,
                                                 CommandTransfer::KnownPage(page));
    });
}

void frmDisplays::onButPollClicked() { CommandOnSelected(Action::Poll, int(Command::Polling)); }

void frmDisplays::onButSetClockClicked() {
    CommandOnSelected(Action::SetClock, int(Command::SetClock));
}

void frmDisplays::onButRunPageClicked() {
    if (running() || SelectedRows().empty()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    if (const std::optional<std::string> page = AskPage(this)) {
        CommandOnSelected(Action::RunPage, int(Command::RunPage), *page);
    }
}

void frmDisplays::onButSendMsgClicked() {
    if (running() || SelectedRows().empty()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::optional<QString> path =
        BrowseSendFile(QStringLiteral("Message File|*.msg|All|*.*"), m_browseName);
    if (!path) {
        return;
    }
    const std::optional<std::string> page = AskPage(this);
    if (!page) {
        return;
    }
    // Each display runs the checks of a page download itself: one of another
    // dimension is refused in its own row.
    StartRun(SelectedRows(), Action::SendMsgFile,
             [this, file = *path, pageText = *page](const std::string& entry) {
                 return std::make_unique<PageTransfer>(m_links.Make(), file, entry, pageText);
             });
}

void frmDisplays::onButCancelClicked() {
    if (m_run) {
        m_run->cancel();
    }
}

void frmDisplays::StartRun(std::vector<int> rows, Action action, MakeTransfer make) {
    if (running() || rows.empty()) {
        return;
    }
    m_action = action;
    m_runRows = std::move(rows);
    m_runConcluded.assign(m_runRows.size(), false);
    m_runEnded = 0;
    std::vector<FleetDisplay> displays;
    for (const int index : m_runRows) {
        const DisplayBoardRow& row = m_board.row(index);
        displays.push_back({row.id, row.entry});
        m_board.SetState(index, LangTranslate(QStringLiteral("waiting")));
    }
    m_run = std::make_unique<FleetRun>(
        std::move(displays), m_links.kind(), kDefaultFleetParallel,
        [this, make = std::move(make)](std::size_t index, const FleetDisplay& display) {
            std::unique_ptr<Transfer> transfer = make(display.entry);
            Transfer* made = transfer.get();
            connect(made, &Transfer::concluded, this, [this, index, made](TransferResult result) {
                onDisplayConcluded(index, *made, result);
            });
            return transfer;
        });
    connect(m_run.get(), &FleetRun::displayStarted, this, &frmDisplays::onDisplayStarted);
    connect(m_run.get(), &FleetRun::displayStatusChanged, this,
            [this](std::size_t index, const QString& text) {
                if (m_action != Action::Refresh && !m_runConcluded[index] && !text.isEmpty()) {
                    m_board.SetState(m_runRows[index], text);
                }
            });
    connect(m_run.get(), &FleetRun::displayFinished, this, &frmDisplays::onDisplayFinished);
    connect(m_run.get(), &FleetRun::finished, this, &frmDisplays::onRunFinished);
    lblStatus->clear();
    UpdateControls();
    // The window stays usable: only the pointer says that work goes on.
    setCursor(Qt::BusyCursor);
    m_run->start();
}

void frmDisplays::onDisplayStarted(std::size_t index) {
    const char* state = m_action == Action::Refresh ? "polling" : "sending";
    m_board.SetState(m_runRows[index], LangTranslate(QLatin1String(state)));
}

void frmDisplays::onDisplayConcluded(std::size_t index, Transfer& transfer, TransferResult result) {
    if (m_runConcluded[index]) {
        return;
    }
    m_runConcluded[index] = true;
    const int row = m_runRows[index];
    const QDateTime now = QDateTime::currentDateTime();
    if (result == TransferResult::Cancelled) {
        m_board.SetCancelled(row);
    } else if (m_action == Action::Refresh) {
        auto& status = static_cast<StatusTransfer&>(transfer);
        m_board.SetStatus(row, status.state(), status.roundTripMs(), now);
    } else {
        const TransferMessage told = transfer.finalMessage();
        // A poll, a page run or a download succeeds on the display's answer;
        // Set Clock over TCP, and anything to ID 0, await none.
        const bool answered = m_action != Action::SetClock && m_board.row(row).id != 0;
        m_board.SetActionResult(row, result, told.text, told.detail, answered ? now : QDateTime());
    }
}

void frmDisplays::onDisplayFinished(std::size_t index) {
    ++m_runEnded;
    lblStatus->setText(LangTranslate(QStringLiteral("%1 of %2 displays done"))
                           .arg(m_runEnded)
                           .arg(m_runRows.size()));
    // A display whose transfer never began (the run was cancelled first).
    if (!m_runConcluded[index]) {
        m_runConcluded[index] = true;
        const FleetOutcome& outcome = m_run->outcomes()[index];
        if (outcome.result == TransferResult::Cancelled) {
            m_board.SetCancelled(m_runRows[index]);
        } else {
            m_board.SetActionResult(m_runRows[index], outcome.result, outcome.finalMessage,
                                    outcome.detail);
        }
    }
}

void frmDisplays::onRunFinished() {
    const int ok = m_run->succeeded();
    const int total = int(m_runRows.size());
    const int sent = m_run->count(TransferResult::Sent);
    const char* summary = m_action == Action::Refresh ? "%1 of %2 displays online"
                          : sent > 0                  ? "%1 of %2 displays ok, %3 sent"
                                                      : "%1 of %2 displays ok";
    QString text = LangTranslate(QLatin1String(summary)).arg(ok).arg(total);
    lblStatus->setText(sent > 0 ? text.arg(sent) : text);
    // The run is inside its own signal: it goes from the event loop.
    m_run->disconnect(this);
    m_run.release()->deleteLater();
    unsetCursor();
    UpdateControls();
}

void frmDisplays::UpdateControls() {
    const bool idle = !running();
    const bool selected = GridDisplays->selectionModel()->hasSelection();
    butRefresh->setEnabled(idle && m_board.rowCount() > 0);
    for (QPushButton* action : {butPoll, butSetClock, butRunPage, butSendMsg}) {
        action->setEnabled(idle && selected);
    }
    // Focus leaves a control that the run disables, or Cancel once it has gone.
    if (QWidget* focused = focusWidget(); focused && !focused->isEnabled()) {
        GridDisplays->setFocus();
    }
    butCancel->setEnabled(!idle);
    if (idle && butCancel->hasFocus()) {
        GridDisplays->setFocus();
    }
}

void frmDisplays::StopRun() {
    if (m_run) {
        m_run->disconnect(this);
        m_run.reset();
    }
}

void frmDisplays::reject() {
    if (running()) {
        m_run->cancel();
        return;
    }
    EnterlessDialog::reject();
}

void frmDisplays::done(int result) {
    TimerRefresh->stop();
    if (running()) {
        m_run->cancel();
    }
    EnterlessDialog::done(result);
}

void frmDisplays::closeEvent(QCloseEvent* event) {
    event->accept();
    done(QDialog::Rejected);
}

}  // namespace pavrix
