#include "transfer/fleet_run.h"

#include <QMetaObject>
#include <algorithm>

namespace pavrix {

namespace {

// The transfers that one turn of the event loop starts.
constexpr int kStartsAtOnce = 8;

}  // namespace

FleetRun::FleetRun(std::vector<FleetDisplay> displays, LinkKind kind, int parallel,
                   MakeTransfer make, QObject* parent)
    : QObject(parent),
      m_displays(std::move(displays)),
      m_outcomes(m_displays.size()),
      m_transfers(m_displays.size()),
      m_make(std::move(make)),
      // One line is one bus: its displays answer one at a time.
      m_parallel(kind == LinkKind::Serial ? 1 : std::max(parallel, 1)) {}

FleetRun::~FleetRun() {
    // The transfers stop their links as they go.
    m_transfers.clear();
}

Transfer* FleetRun::transfer(std::size_t index) const {
    return index < m_transfers.size() ? m_transfers[index].get() : nullptr;
}

int FleetRun::count(TransferResult result) const {
    return int(
        std::count_if(m_outcomes.begin(), m_outcomes.end(), [result](const FleetOutcome& outcome) {
            return outcome.ended && outcome.result == result;
        }));
}

void FleetRun::start() {
    if (m_running) {
        return;
    }
    m_running = true;
    m_cancelled = false;
    m_next = 0;
    m_active = 0;
    std::fill(m_outcomes.begin(), m_outcomes.end(), FleetOutcome{});
    // From the event loop: the caller has connected to every signal by then,
    // and a list of refused displays cannot end inside start().
    QMetaObject::invokeMethod(
        this, [this] { StartNext(); }, Qt::QueuedConnection);
}

void FleetRun::cancel() {
    if (!m_running || m_cancelled) {
        return;
    }
    m_cancelled = true;
    for (const std::unique_ptr<Transfer>& transfer : m_transfers) {
        if (transfer) {
            transfer->cancel();
        }
    }
    StartNext();
}

void FleetRun::StartNext() {
    if (!m_running) {
        return;
    }
    int started = 0;
    while (m_next < m_displays.size() && (m_cancelled || m_active < m_parallel)) {
        // A few at a time, the rest from the event loop: the first links
        // that connect send their frames while later ones are still made,
        // rather than after all of a large fleet.
        if (!m_cancelled && started == kStartsAtOnce) {
            QMetaObject::invokeMethod(
                this, [this] { StartNext(); }, Qt::QueuedConnection);
            return;
        }
        ++started;
        const std::size_t index = m_next++;
        std::unique_ptr<Transfer> transfer =
            m_cancelled ? nullptr : m_make(index, m_displays[index]);
        if (!transfer) {
            End(index, m_cancelled ? TransferResult::Cancelled : TransferResult::Refused);
            continue;
        }
        Transfer* begun = transfer.get();
        m_transfers[index] = std::move(transfer);
        m_outcomes[index].address = begun->link().address();
        ++m_active;
        connect(begun, &Transfer::statusChanged, this,
                [this, index](const QString& text) { emit displayStatusChanged(index, text); });
        // A transfer may end inside its link's last signal: it goes from the event loop.
        connect(
            begun, &Transfer::finished, this,
            [this, index](TransferResult result) {
                --m_active;
                End(index, result);
                StartNext();
            },
            Qt::QueuedConnection);
        emit displayStarted(index);
        begun->start();
    }
    if (m_active == 0 && m_next >= m_displays.size() && m_running) {
        m_running = false;
        emit finished();
    }
}

void FleetRun::End(std::size_t index, TransferResult result) {
    FleetOutcome& outcome = m_outcomes[index];
    outcome.ended = true;
    outcome.result = result;
    if (const std::unique_ptr<Transfer>& transfer = m_transfers[index]) {
        outcome.seconds = transfer->seconds();
        outcome.address = transfer->link().address();
        const TransferMessage told = transfer->finalMessage();
        outcome.finalMessage = told.text;
        outcome.detail = told.detail;
    }
    emit displayFinished(index);
    // After the signal: its receivers may still read what the transfer knows.
    m_transfers[index].reset();
}

}  // namespace pavrix
