/*
 * Drives two wait counters from a repeating Qt timer: each timeout adds the counted step, then
 * signals, so that listeners see the new values.
 */
#include "link/transfer_timer.h"

#include <algorithm>
#include <cstdint>

namespace pavrix {

namespace {
void Advance(std::int16_t& counter, std::int16_t step) {
    if (counter < kCounterLimit) {
        // The sum is an int, capped before it is narrowed: 29950 plus 100 gives 30050, where later
        // ticks leave it.
        counter = static_cast<std::int16_t>(std::min(counter + step, INT16_MAX));
    }
}
}  // namespace

TransferTimer::TransferTimer(QObject* parent) : QObject(parent) {
    m_timer.setInterval(100);
    // The pauses of a transfer are counted in ticks; a coarse timer would stretch them.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TransferTimer::onTimeout);
}

void TransferTimer::setEnabled(bool enabled) {
    if (!enabled) {
        m_timer.stop();
    } else if (!m_timer.isActive()) {
        // Only an idle timer is started, since starting an active one would begin its interval
        // again.
        m_timer.start();
    }
}

void TransferTimer::TransferTimerTick(std::int16_t step) {
    Advance(TickCounter, step);
    if (DelayWaiting) {
        Advance(DelayCounter, step);
    }
}

void TransferTimer::onTimeout() {
    TransferTimerTick(m_step);
    emit ticked();
}

}  // namespace pavrix
