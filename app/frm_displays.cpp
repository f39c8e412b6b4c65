/*
 * Runs the status board window: a grid of displays, polled by refreshes and acted on by commands
 * and downloads. Two Run records, m_refresh and m_action, can be under way together; StartFleet
 * gives each a FleetRun, whose signals come back through the onDisplay handlers to onRunFinished,
 * which lets it go. The two meet at m_actionRows, the rows an action has taken, which the refresh
 * then leaves alone. On a shared serial line they must not overlap, so the action waits in
 * m_afterRefresh until the refresh has ended. Row numbers here are those of m_board, mapped back
 * from the sorted grid.
 */
#include "app/frm_displays.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>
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
#include "platform/code_page.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"
#include "schedules/schedule_transfer.h"
#include "scrolling/shift_transfer.h"
#include "transfer/command_transfer.h"
#include "transfer/frm_page.h"
#include "transfer/status_transfer.h"

namespace pavrix {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    return Named(new QPushButton(QLatin1String(caption), parent), name);
}

QString BoardText(const char* key, const char* english) {
    return LangText("frmDisplays", key, QLatin1String(english));
}

// The page that Run Page, Delete Page and Send Message File act on, asked
// once for all displays; none when the operator cancels.
std::optional<std::string> AskPage(QWidget* parent) {
    if (const std::optional<PageNumber> page = frmPage::Ask(parent)) {
        return page->text;
    }
    return std::nullopt;
}

// The schedule (A to J) that Send Schedule downloads into, asked once.
std::optional<std::string> AskScheduleLetter(QWidget* parent) {
    // The list is not editable and starts at A, so the answer is one of these ten letters.
    const QStringList letters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    bool ok = false;
    const QString letter = QInputDialog::getItem(
        parent, BoardText("DialogTitleSchedule", "Send Schedule"),
        BoardText("lblScheduleLetter", "Schedule (A to J):"), letters, 0, false, &ok);
    return ok ? std::optional(ToCp1252Lossy(letter)) : std::nullopt;
}

// The row that Send Scrolling Message scrolls on, asked once; each display
// checks it against its own rows.
std::optional<std::string> AskShiftLine(QWidget* parent) {
    bool ok = false;
    const QString line = QInputDialog::getText(
        parent, BoardText("DialogTitleShift", "Send Scrolling Message"),
        BoardText("lblShiftLine", "Line:"), QLineEdit::Normal, QStringLiteral("1"), &ok);
    // The text is passed on as typed, even when it is empty or no number.
    return ok ? std::optional(ToCp1252Lossy(line)) : std::nullopt;
}

}  // namespace

// The order matters. SetUpGrid's setModel creates the selection model that ConnectSignals listens
// to, and the spin box gets its default before valueChanged is connected, which would otherwise
// write that default over the saved period. RestoreRefresh comes after the connections and
// therefore blocks the signals itself.
frmDisplays::frmDisplays(LinkFactory links, QWidget* parent)
    : EnterlessDialog(parent), m_sorted(this), m_links(std::move(links)) {
    setObjectName(QStringLiteral("frmDisplays"));
    setWindowTitle(QStringLiteral("Displays"));
    BuildControls();
    SetUpGrid();
    ApplyLayout();
    ConnectSignals();
    Load();
    RestoreRefresh();
}

// The callbacks of the runs capture this, so the runs are cut off before the members they use are
// destroyed.
frmDisplays::~frmDisplays() { StopRuns(); }

void frmDisplays::BuildControls() {
    GridDisplays = Named(new QTableView(this), "GridDisplays");
    butRefresh = Button(this, "butRefresh", "Refresh");
    chkAutoRefresh = Named(new QCheckBox(QStringLiteral("Refresh every"), this), "chkAutoRefresh");
    txtRefreshSeconds = Named(new QSpinBox(this), "txtRefreshSeconds");
    lblSeconds = Captioned<QLabel>(this, "lblSeconds", "seconds");
    lblGroup = Captioned<QLabel>(this, "lblGroup", "Group:");
    cboGroup = Named(new QComboBox(this), "cboGroup");
    butPoll = Button(this, "butPoll", "Poll");
    butSetClock = Button(this, "butSetClock", "Set Clock");
    butRunPage = Button(this, "butRunPage", "Run Page");
    butDeletePage = Button(this, "butDeletePage", "Delete Page");
    butDeleteAll = Button(this, "butDeleteAll", "Delete All");
    butSendMsg = Button(this, "butSendMsg", "Send Message File");
    butSendSch = Button(this, "butSendSch", "Send Schedule");
    butSendShift = Button(this, "butSendShift", "Send Scrolling Message");
    butTransferLog = Button(this, "butTransferLog", "Transfer Log");
    butCancel = Button(this, "butCancel", "Cancel");
    butDone = Button(this, "butDone", "Done");
    lblStatus = Captioned<QLabel>(this, "lblStatus", "");
    TimerRefresh = Named(new QTimer(this), "TimerRefresh");
}

void frmDisplays::SetUpGrid() {
    m_board.SetFailureIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_board.SetFailureColor(FailureColorOn(palette().color(QPalette::Base)));
    m_sorted.setSourceModel(&m_board);
    // By the model's own keys, so that IDs and round trips sort as numbers and not as text.
    m_sorted.setSortRole(DisplayBoardModel::kSortRole);
    GridDisplays->setModel(&m_sorted);
    GridDisplays->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDisplays->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridDisplays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDisplays->setSortingEnabled(true);
    GridDisplays->sortByColumn(DisplayBoardModel::Id, Qt::AscendingOrder);
    GridDisplays->verticalHeader()->hide();
    GridDisplays->setWordWrap(false);
    // This means the last section as shown. Once Name has moved to second place below, that is
    // Cause, whose free text can use the width. The move changes only what is seen: column numbers
    // in the code stay those of the enum.
    GridDisplays->horizontalHeader()->setStretchLastSection(true);
    // Operators know a display by its name first: it follows the ID.
    GridDisplays->horizontalHeader()->moveSection(DisplayBoardModel::Name, 1);
    GridDisplays->setTabKeyNavigation(false);
    GridDisplays->setMinimumSize(980, 320);

    // Without the range, a saved period above 99, the spin box's default maximum, would be cut
    // when RestoreRefresh sets it.
    txtRefreshSeconds->setRange(kMinRefreshSeconds, kMaxRefreshSeconds);
    txtRefreshSeconds->setValue(BoardRefresh().seconds);
    lblSeconds->setBuddy(txtRefreshSeconds);
    lblGroup->setBuddy(cboGroup);
    cboGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    butCancel->setEnabled(false);
}

void frmDisplays::ApplyLayout() {
    auto* refresh = new QHBoxLayout;
    refresh->addWidget(butRefresh);
    refresh->addWidget(chkAutoRefresh);
    refresh->addWidget(txtRefreshSeconds);
    refresh->addWidget(lblSeconds);
    refresh->addStretch();
    refresh->addWidget(lblGroup);
    refresh->addWidget(cboGroup);
    refresh->addWidget(butTransferLog);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {butPoll, butSetClock, butRunPage, butDeletePage, butDeleteAll}) {
        commands->addWidget(button);
    }
    commands->addStretch();
    auto* downloads = new QHBoxLayout;
    for (QPushButton* button : {butSendMsg, butSendSch, butSendShift}) {
        downloads->addWidget(button);
    }
    downloads->addStretch();
    downloads->addWidget(butCancel);
    downloads->addWidget(butDone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(refresh);
    layout->addWidget(GridDisplays);
    layout->addWidget(lblStatus);
    layout->addLayout(commands);
    layout->addLayout(downloads);
    const std::array<QWidget*, 16> order = {
        GridDisplays, butRefresh,     chkAutoRefresh, txtRefreshSeconds,
        cboGroup,     butTransferLog, butPoll,        butSetClock,
        butRunPage,   butDeletePage,  butDeleteAll,   butSendMsg,
        butSendSch,   butSendShift,   butCancel,      butDone};
    // Each control is chained to the one before it, so a new control needs its place in the array,
    // and the array's size must grow with it.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void frmDisplays::ConnectSignals() {
    connect(butRefresh, &QPushButton::clicked, this, &frmDisplays::onButRefreshClicked);
    connect(butPoll, &QPushButton::clicked, this, &frmDisplays::onButPollClicked);
    connect(butSetClock, &QPushButton::clicked, this, &frmDisplays::onButSetClockClicked);
    connect(butRunPage, &QPushButton::clicked, this, &frmDisplays::onButRunPageClicked);
    connect(butDeletePage, &QPushButton::clicked, this, &frmDisplays::onButDeletePageClicked);
    connect(butDeleteAll, &QPushButton::clicked, this, &frmDisplays::onButDeleteAllClicked);
    connect(butSendMsg, &QPushButton::clicked, this, &frmDisplays::onButSendMsgClicked);
    connect(butSendSch, &QPushButton::clicked, this, &frmDisplays::onButSendSchClicked);
    connect(butSendShift, &QPushButton::clicked, this, &frmDisplays::onButSendShiftClicked);
    connect(butCancel, &QPushButton::clicked, this, &frmDisplays::onButCancelClicked);
    connect(butDone, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(butTransferLog, &QPushButton::clicked, this, &frmDisplays::onButTransferLogClicked);
    connect(cboGroup, &QComboBox::currentIndexChanged, this, &frmDisplays::onCboGroupChanged);
    connect(GridDisplays->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmDisplays::UpdateControls);
    ConnectRefreshTimer();
}

// Both handlers save at once, so the period and the tick outlast the window without a step at
// closing. The result of the write is not looked at: the setting still holds for this window.
void frmDisplays::ConnectRefreshTimer() {
    connect(TimerRefresh, &QTimer::timeout, this, &frmDisplays::onTimerRefresh);
    connect(chkAutoRefresh, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            // Counts from the tick, so the first automatic refresh comes a full period later. The
            // longest period, 3600 seconds, makes 3,600,000 ms and fits an int.
            TimerRefresh->start(txtRefreshSeconds->value() * 1000);
        } else {
            TimerRefresh->stop();
        }
        WriteBoardRefresh({txtRefreshSeconds->value(), on});
    });
    connect(txtRefreshSeconds, &QSpinBox::valueChanged, this, [this](int seconds) {
        // A stopped timer stays stopped and only remembers the period; a running one starts the
        // new period afresh.
        TimerRefresh->setInterval(seconds * 1000);
        WriteBoardRefresh({seconds, chkAutoRefresh->isChecked()});
    });
}

// The interval and the tick of the last time; the timer starts once the board shows.
void frmDisplays::RestoreRefresh() {
    const BoardRefresh refresh = ReadBoardRefresh();
    // Without the blockers, setting the saved values would start the timer before the window shows
    // and write each value straight back into the file.
    const QSignalBlocker seconds(txtRefreshSeconds);
    const QSignalBlocker on(chkAutoRefresh);
    txtRefreshSeconds->setValue(refresh.seconds);
    chkAutoRefresh->setChecked(refresh.on);
    // Takes the place of the blocked valueChanged. showEvent later calls start() without a period
    // and relies on this one.
    TimerRefresh->setInterval(refresh.seconds * 1000);
}

void frmDisplays::onButTransferLogClicked() {
    // Beside the board, not over it: the board's rows go on changing while
    // the log is read.
    if (!m_transferLog) {
        m_transferLog = new frmTransferLog(this);
        // The log is destroyed when it closes, so the next click makes a new one; the test above
        // relies on m_transferLog being null by then.
        m_transferLog->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_transferLog->Refresh();
    }
    m_transferLog->show();
    m_transferLog->raise();
    m_transferLog->activateWindow();
}

// The captions come before the accessible names, which are put together from them: the English
// ones give "Refresh every (seconds)" for the spin box. UpdateControls comes last, when the rows
// are there to decide what is enabled.
void frmDisplays::Load() {
    m_board.Load();
    WidenStateColumns();
    if (LanguageOn) {
        LangApplyFrmDisplays(*this);
    }
    FillGroups();
    GridDisplays->setAccessibleName(QStringLiteral("Displays"));
    txtRefreshSeconds->setAccessibleName(chkAutoRefresh->text() + QStringLiteral(" (") +
                                         lblSeconds->text() + QLatin1Char(')'));
    NameControlsAfterLabels(*this);
    UpdateControls();
}

void frmDisplays::FillGroups() {
    // Clearing and filling move the current index, and each move would run onCboGroupChanged on a
    // half-filled list.
    const QSignalBlocker quiet(cboGroup);
    cboGroup->clear();
    cboGroup->addItem(BoardText("cboGroupAll", "All displays"));
    for (const DisplayGroup& group : m_board.groups()) {
        cboGroup->addItem(group.name);
    }
    // Nothing to choose from: the filter stays out of the way.
    cboGroup->setEnabled(cboGroup->count() > 1);
}

// Item 0 is "All displays", so group n stands at index n + 1: index 2 picks groups[1]. An index of
// -1, no current item, also shows everything. The filter can take selected rows out of the grid,
// hence UpdateControls at the end.
void frmDisplays::onCboGroupChanged(int index) {
    const std::vector<DisplayGroup>& groups = m_board.groups();
    if (index <= 0 || std::size_t(index) > groups.size()) {
        m_sorted.SetShownIds(std::nullopt);
    } else {
        const std::vector<int>& ids = groups[std::size_t(index - 1)].ids;
        m_sorted.SetShownIds(std::set<int>(ids.begin(), ids.end()));
    }
    UpdateControls();
}

// Room for what a refresh writes, so that the columns keep their widths.
void frmDisplays::WidenStateColumns() {
    // First, because it sets every width from the present content. State, Last Answer and Round
    // Trip only grow from there, while Result is set outright.
    GridDisplays->resizeColumnsToContents();
    const QFontMetrics metrics = GridDisplays->fontMetrics();
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const std::array<std::pair<int, const char*>, 3> widest = {{
        {DisplayBoardModel::State, "connection closed"},
        {DisplayBoardModel::LastAnswer, "00:00:00"},
        {DisplayBoardModel::RoundTrip, "0000.0 ms"},
    }};
    for (const auto& [column, text] : widest) {
        GridDisplays->setColumnWidth(
            column,
            std::max(GridDisplays->columnWidth(column),
                     metrics.horizontalAdvance(LangTranslate(QLatin1String(text))) + margin));
    }
    // A failed result is bold and has its icon: room for the usual messages so.
    QFont bold = GridDisplays->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    // Measured with the time in front, in the form in which the model shows a result. The widest
    // of the messages decides.
    int result = 0;
    for (const char* message : {"Command is sent successfully!", "Dimension not matched!",
                                "Cannot create TCP link!", "Transmission failure!"}) {
        result =
            std::max(result, boldMetrics.horizontalAdvance(QStringLiteral("00:00:00 ") +
                                                           LangTranslate(QLatin1String(message))));
    }
    GridDisplays->setColumnWidth(DisplayBoardModel::Result,
                                 result + style()->pixelMetric(QStyle::PM_SmallIconSize) + margin);
}

// Showing the window again, after hiding for example, does not poll again.
void frmDisplays::showEvent(QShowEvent* event) {
    EnterlessDialog::showEvent(event);
    if (m_polledOnOpen) {
        return;
    }
    m_polledOnOpen = true;
    // From the event loop: the window is up before the first row changes.
    QTimer::singleShot(0, this, [this] {
        // Not automatic: this refresh counts as the operator's own, with the busy pointer and the
        // footer. The timer starts after it, so the first automatic refresh follows a full period
        // later.
        StartRefresh(false);
        if (chkAutoRefresh->isChecked()) {
            TimerRefresh->start();
        }
    });
}

void frmDisplays::changeEvent(QEvent* event) {
    EnterlessDialog::changeEvent(event);
    // The failure red was chosen for the old background and may not be legible on the new one.
    if (event->type() == QEvent::PaletteChange) {
        m_board.SetFailureColor(FailureColorOn(palette().color(QPalette::Base)));
    }
}

// Gives the model's row numbers, whatever the grid is sorted by. They must be sorted:
// TakeFromRefresh searches them with binary_search, and the runs take the displays in this order.
std::vector<int> frmDisplays::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : GridDisplays->selectionModel()->selectedRows()) {
        rows.push_back(m_sorted.mapToSource(index).row());
    }
    // The model holds the displays in ID order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The proxy counts only rows that pass the group filter, so a refresh polls just the displays that
// the chosen group shows.
std::vector<int> frmDisplays::ShownRows() const {
    std::vector<int> rows;
    for (int row = 0; row < m_sorted.rowCount(); ++row) {
        rows.push_back(m_sorted.mapToSource(m_sorted.index(row, 0)).row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// True only for the refresh. An action's own rows are in m_actionRows too, but its run must go on
// writing to them.
bool frmDisplays::HeldByAction(const Run& run, int row) const {
    return &run == &m_refresh && m_actionRows.count(row) != 0;
}

void frmDisplays::onButRefreshClicked() { StartRefresh(false); }

void frmDisplays::onTimerRefresh() {
    // A refresh that still runs is left to end: this turn is skipped. Nor
    // does one start under the question of an action's page or file.
    if (!m_asking) {
        StartRefresh(true);
    }
}

// Does nothing when a refresh runs already, when an action has the serial line, or when no shown
// row is free. Over TCP a refresh can run beside an action.
void frmDisplays::StartRefresh(bool automatic) {
    const LinkKind kind = m_links.kind();
    // Two runs on one serial line would collide: the action has it.
    if (refreshing() ||
        (acting() && kind == LinkKind::Serial && m_action.kind == LinkKind::Serial)) {
        return;
    }
    std::vector<int> rows;
    for (const int row : ShownRows()) {
        // These rows show the action's progress, which a poll would overwrite.
        if (m_actionRows.count(row) == 0) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        return;
    }
    // A refresh that the operator asked for takes the footer back from the last action.
    if (!automatic) {
        m_footerFromAction = false;
    }
    m_refresh.action = Action::Refresh;
    m_refresh.automatic = automatic;
    m_refresh.rows = std::move(rows);
    // The kind is captured because transfers are made one by one during the run: later ones must
    // use the line that was checked above, even if the send mode has changed meanwhile.
    StartFleet(m_refresh, kind, [this, kind](const DisplayBoardRow& row) {
        return std::make_unique<StatusTransfer>(m_links.Make(kind), row.entry);
    });
}

// The factory runs later, as the fleet reaches each display, when this call has long returned. It
// therefore holds copies of the command and the page.
void frmDisplays::CommandOnSelected(Action action, int commandRow, std::string page) {
    StartAction(
        action,
        [this, commandRow, page](const DisplayBoardRow& row) {
            return std::make_unique<CommandTransfer>(m_links.Make(), row.entry, commandRow,
                                                     CommandTransfer::KnownPage(page));
        },
        m_links.kind());
}

// Asked before any question, so that the operator does not answer dialogs for an action that
// StartAction would then turn down.
bool frmDisplays::Busy() const { return acting() || SelectedRows().empty(); }

void frmDisplays::onButPollClicked() { CommandOnSelected(Action::Poll, int(Command::Polling)); }

void frmDisplays::onButSetClockClicked() {
    CommandOnSelected(Action::SetClock, int(Command::SetClock));
}

void frmDisplays::onButRunPageClicked() {
    if (Busy()) {
        return;
    }
    // Keeps onTimerRefresh from starting a refresh while the question is open. The guard restores
    // the flag on each way out, early returns included.
    const QScopedValueRollback asking(m_asking, true);
    if (const std::optional<std::string> page = AskPage(this)) {
        CommandOnSelected(Action::RunPage, int(Command::RunPage), *page);
    }
}

bool frmDisplays::ConfirmDelete(const QString& question) {
    return ActivePrompts().Message(question, BoardText("DialogTitleDelete", "Delete"),
                                   PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

void frmDisplays::onButDeletePageClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::optional<std::string> page = AskPage(this);
    if (!page) {
        return;
    }
    const std::size_t count = SelectedRows().size();
    // The plural text is filled in two steps. The inner arg puts the count into %2 and a literal
    // %1 back into %1, so 3 displays give "Delete page %1 on 3 displays?"; the outer arg then
    // fills in the page, for the singular text as well.
    const QString question =
        (count == 1 ? BoardText("msgConfirmDeletePage1", "Delete page %1 on 1 display?")
                    : BoardText("msgConfirmDeletePage", "Delete page %1 on %2 displays?")
                          .arg(QStringLiteral("%1"), QString::number(count)))
            .arg(FromCp1252(PageDigits(*page)));
    if (ConfirmDelete(question)) {
        CommandOnSelected(Action::DeletePage, int(Command::DeletePage), *page);
    }
}

void frmDisplays::onButDeleteAllClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    // The count is only for the question. StartAction reads the selection itself once the answer
    // is yes.
    const std::size_t count = SelectedRows().size();
    const QString question =
        count == 1
            ? BoardText("msgConfirmDeleteAll1", "Delete all pages on 1 display?")
            : BoardText("msgConfirmDeleteAll", "Delete all pages on %1 displays?").arg(count);
    if (ConfirmDelete(question)) {
        CommandOnSelected(Action::DeleteAll, int(Command::DeleteAll));
    }
}

// File and page are asked before anything starts, so cancelling either question leaves the rows as
// they were. One answer serves all selected displays.
void frmDisplays::onButSendMsgClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    // m_browseMsg belongs to message files alone; schedules and scrolling messages have members of
    // their own.
    const std::optional<QString> path =
        BrowseSendFile(QStringLiteral("Message File|*.msg|All|*.*"), m_browseMsg);
    if (!path) {
        return;
    }
    const std::optional<std::string> page = AskPage(this);
    if (!page) {
        return;
    }
    // Each display runs the checks of a page download itself: one of another
    // dimension is refused in its own row.
    StartAction(
        Action::SendMsgFile,
        [this, file = *path, pageText = *page](const DisplayBoardRow& row) {
            return std::make_unique<PageTransfer>(m_links.Make(), file, row.entry, pageText);
        },
        m_links.kind());
}

// Asks for the file, then the letter, and starts only when both are given. The factory keeps
// copies, since it is called after this method has returned.
void frmDisplays::onButSendSchClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::optional<QString> path =
        BrowseSendFile(QStringLiteral("Schedule File|*.sch|All|*.*"), m_browseSch, false);
    if (!path) {
        return;
    }
    const std::optional<std::string> letter = AskScheduleLetter(this);
    if (!letter) {
        return;
    }
    // The header is read for each display: one of another dimension is refused in its row.
    StartAction(
        Action::SendSchFile,
        [this, file = *path, letter = *letter](const DisplayBoardRow& row) {
            return std::make_unique<ScheduleTransfer>(m_links.Make(), file, row.entry, letter,
                                                      std::nullopt);
        },
        m_links.kind());
}

// Names the serial line to StartAction instead of the current kind, so that a refresh on that line
// is stopped first, while one over TCP goes on beside it. The row's serial entry goes with it.
void frmDisplays::onButSendShiftClicked() {
    if (Busy()) {
        return;
    }
    const QScopedValueRollback asking(m_asking, true);
    const std::optional<QString> path =
        BrowseSendFile(QStringLiteral("Scrolling Message File|*.srl|All|*.*"), m_browseShift);
    if (!path) {
        return;
    }
    const std::optional<std::string> line = AskShiftLine(this);
    if (!line) {
        return;
    }
    // Scrolling messages go over the serial line whatever the send mode says.
    StartAction(
        Action::SendShiftFile,
        [this, file = *path, line = *line](const DisplayBoardRow& row) {
            return std::make_unique<ShiftTransfer>(m_links.Make(LinkKind::Serial), file,
                                                   row.serialEntry, line,
                                                   ShiftTransfer::FileSource::Browsed);
        },
        LinkKind::Serial);
}

// Ends both runs and the action that still waits for the line. Their fleets are not destroyed
// here: each tells its end through onRunFinished. With nothing running it only updates the
// controls, so done() can call it at any time.
void frmDisplays::onButCancelClicked() {
    if (m_afterRefresh) {
        // The action that waited for the line never starts.
        m_afterRefresh = nullptr;
        const QDateTime now = QDateTime::currentDateTime();
        // These rows belong to no fleet yet, so no signal would ever take their "waiting" away.
        for (const int row : m_actionRows) {
            m_board.SetCancelled(row, now);
        }
        m_actionRows.clear();
    }
    for (Run* run : {&m_action, &m_refresh}) {
        if (run->fleet) {
            run->fleet->cancel();
        }
    }
    UpdateControls();
}

// The common start of commands and downloads. It takes the selected rows, then either starts at
// once or, when a refresh has the same serial line, leaves the start to onRunFinished. The kind is
// the line that the transfers from make will use; the check for a collision rests on it.
void frmDisplays::StartAction(Action action, MakeTransfer make, LinkKind kind) {
    std::vector<int> rows = SelectedRows();
    if (acting() || rows.empty()) {
        return;
    }
    // Set before the refresh is touched: from here on HeldByAction is true for these rows, so the
    // cancelled polls cannot write "cancelled" over the action's progress.
    m_actionRows = std::set<int>(rows.begin(), rows.end());
    m_footerFromAction = true;
    lblStatus->clear();
    for (const int row : rows) {
        m_board.StartRow(row, LangTranslate(QStringLiteral("waiting")));
    }
    if (refreshing() && kind == LinkKind::Serial && m_refresh.kind == LinkKind::Serial) {
        // One line: the refresh stops, and the action starts once it has let go of the port.
        m_afterRefresh = [this, action, rows, make = std::move(make), kind] {
            RunAction(action, rows, make, kind);
        };
        // Only after m_afterRefresh is set: should the cancel end the refresh at once,
        // onRunFinished must already find the waiting action.
        m_refresh.fleet->cancel();
        UpdateControls();
        return;
    }
    TakeFromRefresh(rows);
    RunAction(action, std::move(rows), std::move(make), kind);
}

// Takes single rows out of a refresh that goes on for the others. The rows must be sorted for
// binary_search.
void frmDisplays::TakeFromRefresh(const std::vector<int>& rows) {
    if (!refreshing()) {
        return;
    }
    for (std::size_t index = 0; index < m_refresh.rows.size(); ++index) {
        if (std::binary_search(rows.begin(), rows.end(), m_refresh.rows[index])) {
            ++m_refresh.taken;
            // A poll that runs stops now; one that waits its turn never starts.
            if (Transfer* poll = m_refresh.fleet->transfer(index)) {
                poll->cancel();
            }
        }
    }
}

void frmDisplays::RunAction(Action action, std::vector<int> rows, MakeTransfer make,
                            LinkKind kind) {
    m_action.action = action;
    m_action.automatic = false;
    m_action.rows = std::move(rows);
    StartFleet(m_action, kind, std::move(make));
}

// Expects run.rows and run.action to be set, and resets the rest of the record, which is used
// again from run to run. The signals are connected before start(), so that not even an early one
// is lost.
void frmDisplays::StartFleet(Run& run, LinkKind kind, MakeTransfer make) {
    run.kind = kind;
    run.concluded.assign(run.rows.size(), false);
    run.ended = 0;
    run.taken = 0;
    std::vector<FleetDisplay> displays;
    for (const int index : run.rows) {
        const DisplayBoardRow& row = m_board.row(index);
        displays.push_back({row.id, row.entry});
        // StartAction has already done this for the rows of an action, which may have been waiting
        // for the line since.
        if (&run == &m_refresh) {
            m_board.StartRow(index, LangTranslate(QStringLiteral("waiting")));
        }
    }
    // Points to m_action or m_refresh, members that outlive the fleet, so the callbacks can keep
    // the address.
    Run* const owner = &run;
    run.fleet = std::make_unique<FleetRun>(
        std::move(displays), kind, kDefaultFleetParallel,
        [this, owner, make = std::move(make)](std::size_t index, const FleetDisplay&) {
            return MakeFleetTransfer(*owner, index, make);
        });
    ConnectFleet(run);
    // An automatic refresh after an action leaves that action's summary standing.
    if (!m_footerFromAction || &run == &m_action) {
        lblStatus->clear();
    }
    UpdateControls();
    run.fleet->start();
}

// Called by the fleet when a display's turn comes, which may be long after the start. So the check
// for a taken row is made here and not only when the run begins.
std::unique_ptr<Transfer> frmDisplays::MakeFleetTransfer(Run& run, std::size_t index,
                                                         const MakeTransfer& make) {
    const int row = run.rows[index];
    // An action took the row while its poll waited: none runs.
    if (HeldByAction(run, row)) {
        return nullptr;
    }
    std::unique_ptr<Transfer> transfer = make(m_board.row(row));
    Transfer* made = transfer.get();
    // Listens to the transfer itself and not only to the fleet, because onDisplayConcluded needs
    // the living object: its state, its round trip and its link.
    connect(made, &Transfer::concluded, this,
            [this, owner = &run, index, made](TransferResult result) {
                onDisplayConcluded(*owner, index, *made, result);
            });
    return transfer;
}

void frmDisplays::ConnectFleet(Run& run) {
    Run* const owner = &run;
    FleetRun* fleet = run.fleet.get();
    connect(fleet, &FleetRun::displayStarted, this,
            [this, owner](std::size_t index) { onDisplayStarted(*owner, index); });
    connect(fleet, &FleetRun::displayStatusChanged, this,
            [this, owner](std::size_t index, const QString& text) {
                onDisplayStatus(*owner, index, text);
            });
    connect(fleet, &FleetRun::displayFinished, this,
            [this, owner](std::size_t index) { onDisplayFinished(*owner, index); });
    connect(fleet, &FleetRun::finished, this, [this, owner] { onRunFinished(*owner); });
}

void frmDisplays::onDisplayStarted(Run& run, std::size_t index) {
    // The action may have taken the row already, and its progress must stay.
    if (HeldByAction(run, run.rows[index])) {
        return;
    }
    const char* state = run.action == Action::Refresh ? "polling" : "sending";
    m_board.SetProgress(run.rows[index], LangTranslate(QLatin1String(state)));
}

// Only actions show their steps; a refresh stays at "polling". Text that comes after the result is
// dropped, because it would set progress again and hide the state.
void frmDisplays::onDisplayStatus(Run& run, std::size_t index, const QString& text) {
    if (run.action != Action::Refresh && !run.concluded[index] && !text.isEmpty()) {
        m_board.SetProgress(run.rows[index], text);
    }
}

// Writes a transfer's result into its row. The flag is set even for a row that an action holds, so
// that onDisplayFinished does not report that row a second time.
void frmDisplays::onDisplayConcluded(Run& run, std::size_t index, Transfer& transfer,
                                     TransferResult result) {
    if (run.concluded[index]) {
        return;
    }
    run.concluded[index] = true;
    const int row = run.rows[index];
    if (HeldByAction(run, row)) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (result == TransferResult::Cancelled) {
        m_board.SetCancelled(row, now);
    } else if (run.action == Action::Refresh) {
        // The cast holds because the factory in StartRefresh, the one place that sets
        // Action::Refresh, makes nothing but StatusTransfer.
        auto& status = static_cast<StatusTransfer&>(transfer);
        m_board.SetStatus(row, status.state(), status.roundTripMs(), status.cause(), now);
    } else {
        const TransferMessage told = transfer.finalMessage();
        // A poll, a page run or a download succeeds on the display's answer;
        // Set Clock over TCP, and anything to ID 0, await none.
        const bool answers = run.action != Action::SetClock && m_board.row(row).id != 0;
        m_board.SetActionResult(row, result, told.text, told.detail,
                                StateAfterAction(result, answers, transfer.link()), now, answers);
    }
}

// Counts the display as ended, and fills in the row only when onDisplayConcluded did not. The
// count covers displays without a transfer too, so the progress can reach its total.
void frmDisplays::onDisplayFinished(Run& run, std::size_t index) {
    ++run.ended;
    ShowProgress(run);
    const int row = run.rows[index];
    // A display whose transfer never began (the run was cancelled first).
    if (run.concluded[index] || HeldByAction(run, row)) {
        run.concluded[index] = true;
        return;
    }
    run.concluded[index] = true;
    // With no transfer to ask, the fleet's own record is all there is. The state and the last
    // answer stay, since nothing was learnt about the display.
    const FleetOutcome& outcome = run.fleet->outcomes()[index];
    const QDateTime now = QDateTime::currentDateTime();
    if (outcome.result == TransferResult::Cancelled) {
        m_board.SetCancelled(row, now);
    } else {
        m_board.SetActionResult(row, outcome.result, outcome.finalMessage, outcome.detail,
                                std::nullopt, now, false);
    }
}

void frmDisplays::ShowProgress(const Run& run) {
    // An automatic refresh leaves the footer to the action it told last.
    if (&run == &m_refresh && m_footerFromAction) {
        return;
    }
    lblStatus->setText(LangTranslate(QStringLiteral("%1 of %2 displays done"))
                           .arg(run.ended - run.taken)
                           .arg(run.rows.size() - run.taken));
}

// The footer is written first, while the fleet still has its counts. Then the fleet goes, and only
// after that may a waiting action start.
void frmDisplays::onRunFinished(Run& run) {
    const bool refresh = &run == &m_refresh;
    if (!refresh || !m_footerFromAction) {
        const int ok = run.fleet->succeeded();
        const int total = int(run.rows.size() - run.taken);
        const int sent = run.fleet->count(TransferResult::Sent);
        const char* summary = refresh    ? "%1 of %2 displays online"
                              : sent > 0 ? "%1 of %2 displays ok, %3 sent"
                                         : "%1 of %2 displays ok";
        // Each arg fills the lowest number left: 3 ok of 5 with 2 sent gives "3 of 5 displays ok,
        // 2 sent".
        QString text = LangTranslate(QLatin1String(summary)).arg(ok).arg(total);
        lblStatus->setText(sent > 0 ? text.arg(sent) : text);
    }
    // The run is inside its own signal: it goes from the event loop.
    run.fleet->disconnect(this);
    // Release empties run.fleet at once, so the record is free for the next run, while the object
    // lives until its signal has returned.
    run.fleet.release()->deleteLater();
    if (!refresh) {
        // The rows are free again, and the next refresh polls them.
        m_actionRows.clear();
    } else if (m_afterRefresh) {
        // Moved out and cleared before the call, so that the start finds no waiting action left
        // and cannot be repeated.
        const std::function<void()> next = std::move(m_afterRefresh);
        m_afterRefresh = nullptr;
        next();
    }
    // After next(), so the buttons show the action that has just started and not a gap between the
    // two runs.
    UpdateControls();
    emit runFinished();
}

// Derives everything from the present state, so it can be called after any change; a new condition
// for starting a run belongs here as well as in the start itself.
void frmDisplays::UpdateControls() {
    const bool selected = GridDisplays->selectionModel()->hasSelection();
    // The same test as in StartRefresh: the button is off when a click would do nothing.
    const bool lineTaken =
        acting() && m_links.kind() == LinkKind::Serial && m_action.kind == LinkKind::Serial;
    butRefresh->setEnabled(!refreshing() && !lineTaken && m_board.rowCount() > 0);
    for (QPushButton* action : {butPoll, butSetClock, butRunPage, butDeletePage, butDeleteAll,
                                butSendMsg, butSendSch, butSendShift}) {
        action->setEnabled(!acting() && selected);
    }
    butCancel->setEnabled(running());
    // Focus leaves a control that the run disables, or Cancel once it has gone.
    if (QWidget* focused = focusWidget(); focused && !focused->isEnabled()) {
        GridDisplays->setFocus();
    }
    // The window stays usable: only the pointer says that work goes on, and
    // an automatic refresh says nothing.
    if (acting() || (refreshing() && !m_refresh.automatic)) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

// For destruction only: unlike Cancel, it writes nothing into the rows and awaits no last signal.
// Disconnecting first keeps a fleet from calling back while it is being destroyed.
void frmDisplays::StopRuns() {
    m_afterRefresh = nullptr;
    for (Run* run : {&m_action, &m_refresh}) {
        if (run->fleet) {
            run->fleet->disconnect(this);
            run->fleet.reset();
        }
    }
}

// Escape first stops what runs and leaves the window open; with nothing running it closes the
// window.
void frmDisplays::reject() {
    if (running()) {
        onButCancelClicked();
        return;
    }
    EnterlessDialog::reject();
}

// The timer stops before the runs are cancelled, so that no new refresh begins behind a closed
// window.
void frmDisplays::done(int result) {
    TimerRefresh->stop();
    onButCancelClicked();
    EnterlessDialog::done(result);
}

// Calls done() directly, because QDialog's own handler goes through reject(), which would only
// cancel a run and keep the window open.
void frmDisplays::closeEvent(QCloseEvent* event) {
    event->accept();
    done(QDialog::Rejected);
}

}  // namespace pavrix
