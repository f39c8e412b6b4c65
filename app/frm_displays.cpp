#include "app/frm_displays.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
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
#include "lang/lang_file.h"
#include "platform/qt_accessible_names.h"
#include "platform/qt_named.h"

namespace pavrix {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    return Named(new QPushButton(QLatin1String(caption), parent), name);
}

}  // namespace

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
    // Operators know a display by its name first: it follows the ID.
    GridDisplays->horizontalHeader()->moveSection(DisplayBoardModel::Name, 1);
    GridDisplays->setTabKeyNavigation(false);
    GridDisplays->setMinimumSize(980, 320);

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

void frmDisplays::ConnectRefreshTimer() {
    connect(TimerRefresh, &QTimer::timeout, this, &frmDisplays::onTimerRefresh);
    connect(chkAutoRefresh, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            TimerRefresh->start(txtRefreshSeconds->value() * 1000);
        } else {
            TimerRefresh->stop();
        }
        WriteBoardRefresh({txtRefreshSeconds->value(), on});
    });
    connect(txtRefreshSeconds, &QSpinBox::valueChanged, this, [this](int seconds) {
        TimerRefresh->setInterval(seconds * 1000);
        WriteBoardRefresh({seconds, chkAutoRefresh->isChecked()});
    });
}

// The interval and the tick of the last time; the timer starts once the board shows.
void frmDisplays::RestoreRefresh() {
    const BoardRefresh refresh = ReadBoardRefresh();
    const QSignalBlocker seconds(txtRefreshSeconds);
    const QSignalBlocker on(chkAutoRefresh);
    txtRefreshSeconds->setValue(refresh.seconds);
    chkAutoRefresh->setChecked(refresh.on);
    TimerRefresh->setInterval(refresh.seconds * 1000);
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
    const QSignalBlocker quiet(cboGroup);
    cboGroup->clear();
    cboGroup->addItem(LangText("frmDisplays", "cboGroupAll", QStringLiteral("All displays")));
    for (const DisplayGroup& group : m_board.groups()) {
        cboGroup->addItem(group.name);
    }
    // Nothing to choose from: the filter stays out of the way.
    cboGroup->setEnabled(cboGroup->count() > 1);
}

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

void frmDisplays::showEvent(QShowEvent* event) {
    EnterlessDialog::showEvent(event);
    if (m_polledOnOpen) {
        return;
    }
    m_polledOnOpen = true;
    // From the event loop: the window is up before the first row changes.
    QTimer::singleShot(0, this, [this] {
        StartRefresh(false);
        if (chkAutoRefresh->isChecked()) {
            TimerRefresh->start();
        }
    });
}

void frmDisplays::changeEvent(QEvent* event) {
    EnterlessDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_board.SetFailureColor(FailureColorOn(palette().color(QPalette::Base)));
    }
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

std::vector<int> frmDisplays::ShownRows() const {
    std::vector<int> rows;
    for (int row = 0; row < m_sorted.rowCount(); ++row) {
        rows.push_back(m_sorted.mapToSource(m_sorted.index(row, 0)).row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void frmDisplays::UpdateControls() {
    const bool selected = GridDisplays->selectionModel()->hasSelection();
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

void frmDisplays::reject() {
    if (running()) {
        onButCancelClicked();
        return;
    }
    EnterlessDialog::reject();
}

void frmDisplays::done(int result) {
    TimerRefresh->stop();
    onButCancelClicked();
    EnterlessDialog::done(result);
}

void frmDisplays::closeEvent(QCloseEvent* event) {
    event->accept();
    done(QDialog::Rejected);
}

}  // namespace pavrix
