// The board's runs: the refresh that polls the shown displays, and each
// run's fleet as it reports into the rows.
#include <QDateTime>
#include <QLabel>

#include "app/frm_displays.h"
#include "lang/lang_file.h"
#include "transfer/status_transfer.h"

namespace pavrix {

// Only the refresh run can answer true here: a row an action holds is off limits to the poll,
// while the action itself still writes it. The callbacks below ask this at the moment they fire,
// so a row taken midway through a refresh is respected too.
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

void frmDisplays::StartRefresh(bool automatic) {
    // The kind is read once and captured, so the fleet and its links agree even if m_links changes
    // while the run lasts.
    const LinkKind kind = m_links.kind();
    // Two runs on one serial line would collide: the action has it.
    if (refreshing() ||
        (acting() && kind == LinkKind::Serial && m_action.kind == LinkKind::Serial)) {
        return;
    }
    std::vector<int> rows;
    for (const int row : ShownRows()) {
        if (m_actionRows.count(row) == 0) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        return;
    }
    // A refresh asked for by hand takes the footer back from the last action. This stands after
    // the empty check, so a click that starts nothing leaves that text in place.
    if (!automatic) {
        m_footerFromAction = false;
    }
    m_refresh.action = Action::Refresh;
    m_refresh.automatic = automatic;
    m_refresh.rows = std::move(rows);
    StartFleet(m_refresh, kind, [this, kind](const DisplayBoardRow& row) {
        return std::make_unique<StatusTransfer>(m_links.Make(kind), row.entry);
    });
}

// The caller fills run.rows, run.action and, for a refresh, run.automatic first. From here on a
// fleet index is a position in run.rows, not a board row: with rows {4, 9}, index 1 means board
// row 9.
void frmDisplays::StartFleet(Run& run, LinkKind kind, MakeTransfer make) {
    run.kind = kind;
    run.concluded.assign(run.rows.size(), false);
    run.ended = 0;
    run.taken = 0;
    std::vector<FleetDisplay> displays;
    for (const int index : run.rows) {
        const DisplayBoardRow& row = m_board.row(index);
        displays.push_back({row.id, row.entry});
        if (&run == &m_refresh) {
            m_board.StartRow(index, LangTranslate(QStringLiteral("waiting")));
        }
    }
    // The callbacks keep this pointer for as long as the fleet lives, so the Run must outlive its
    // fleet and stay at one address.
    Run* const owner = &run;
    run.fleet = std::make_unique<FleetRun>(
        std::move(displays), kind, kDefaultFleetParallel,
        [this, owner, make = std::move(make)](std::size_t index, const FleetDisplay&) {
            return MakeFleetTransfer(*owner, index, make);
        });
    // Connected before start(), or signals sent while the fleet starts would be lost.
    ConnectFleet(run);
    if (!m_footerFromAction || &run == &m_action) {
        lblStatus->clear();
    }
    UpdateControls();
    run.fleet->start();
}

std::unique_ptr<Transfer> frmDisplays::MakeFleetTransfer(Run& run, std::size_t index,
                                                         const MakeTransfer& make) {
    const int row = run.rows[index];
    // An action took the row while its poll waited: none runs.
    if (HeldByAction(run, row)) {
        return nullptr;
    }
    std::unique_ptr<Transfer> transfer = make(m_board.row(row));
    // Ownership goes to the caller, so the callback keeps the bare pointer. It is used only while
    // that same transfer is signalling.
    Transfer* made = transfer.get();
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
    if (HeldByAction(run, run.rows[index])) {
        return;
    }
    const char* state = run.action == Action::Refresh ? "polling" : "sending";
    m_board.SetProgress(run.rows[index], LangTranslate(QLatin1String(state)));
}

// A refresh row keeps the word set when its poll started. For an action, text that comes after the
// conclusion is dropped, or it would cover the result.
void frmDisplays::onDisplayStatus(Run& run, std::size_t index, const QString& text) {
    if (run.action != Action::Refresh && !run.concluded[index] && !text.isEmpty()) {
        m_board.SetProgress(run.rows[index], text);
    }
}

void frmDisplays::onDisplayConcluded(Run& run, std::size_t index, Transfer& transfer,
                                     TransferResult result) {
    if (run.concluded[index]) {
        return;
    }
    // Marked before the check for a held row, so onDisplayFinished does not take this display for
    // one that never began.
    run.concluded[index] = true;
    const int row = run.rows[index];
    if (HeldByAction(run, row)) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (result == TransferResult::Cancelled) {
        m_board.SetCancelled(row, now);
    } else if (run.action == Action::Refresh) {
        // The cast rests on StartRefresh, which pairs Action::Refresh with a maker of
        // StatusTransfer. Another transfer type under that action would break it.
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

void frmDisplays::onDisplayFinished(Run& run, std::size_t index) {
    // Counted before ShowProgress reads it, and for held rows as well, since the fleet reports
    // those as finished too.
    ++run.ended;
    ShowProgress(run);
    const int row = run.rows[index];
    // A display whose transfer never began (the run was cancelled first).
    if (run.concluded[index] || HeldByAction(run, row)) {
        run.concluded[index] = true;
        return;
    }
    run.concluded[index] = true;
    // No transfer reported a result for this display, so the fleet's own outcome is shown, without
    // a display state.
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
    // Taken rows come off both numbers: with 10 rows, 4 ended and 1 taken, the footer says 3 of 9.
    lblStatus->setText(LangTranslate(QStringLiteral("%1 of %2 displays done"))
                           .arg(run.ended - run.taken)
                           .arg(run.rows.size() - run.taken));
}

void frmDisplays::onRunFinished(Run& run) {
    const bool refresh = &run == &m_refresh;
    if (!refresh || !m_footerFromAction) {
        const int ok = run.fleet->succeeded();
        const int total = int(run.rows.size() - run.taken);
        const int sent = run.fleet->count(TransferResult::Sent);
        const char* summary = refresh    ? "%1 of %2 displays online"
                              : sent > 0 ? "%1 of %2 displays ok, %3 sent"
                                         : "%1 of %2 displays ok";
        QString text = LangTranslate(QLatin1String(summary)).arg(ok).arg(total);
        lblStatus->setText(sent > 0 ? text.arg(sent) : text);
    }
    // The run is inside its own signal: it goes from the event loop.
    run.fleet->disconnect(this);
    // release() empties run.fleet at once, so next() below can start a new fleet in this run
    // without destroying the old one while it is still signalling.
    run.fleet.release()->deleteLater();
    if (!refresh) {
        m_actionRows.clear();
    } else if (m_afterRefresh) {
        // Moved out and cleared before the call, because next() may itself set m_afterRefresh, and
        // clearing it afterwards would lose that.
        const std::function<void()> next = std::move(m_afterRefresh);
        m_afterRefresh = nullptr;
        next();
    }
    UpdateControls();
    emit runFinished();
}

// Ends both runs at once, without onRunFinished: m_actionRows keeps its rows and runFinished is
// not emitted. The fleets are destroyed on the spot, so this must not be called from one of their
// signals. Disconnecting first keeps a fleet's destruction from calling back into the window.
void frmDisplays::StopRuns() {
    m_afterRefresh = nullptr;
    for (Run* run : {&m_action, &m_refresh}) {
        if (run->fleet) {
            run->fleet->disconnect(this);
            run->fleet.reset();
        }
    }
}

}  // namespace pavrix
