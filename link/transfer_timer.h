// The 100 ms timer of a transfer and the wait counters that it advances.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

namespace pavrix {

inline constexpr std::int16_t kAckTimeoutMs = 1001;
inline constexpr std::int16_t kCounterLimit = 30000;

// Each link has its own timer and counters: transfers at once never share them.
// Its real interval and the milliseconds that one tick counts are separate,
// so tests can run the counters fast.
class TransferTimer : public QObject {
    Q_OBJECT
public:
    explicit TransferTimer(QObject* parent = nullptr);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer.isActive(); }
    void setInterval(int realMs) { m_timer.setInterval(realMs); }
    int interval() const { return m_timer.interval(); }
    void setStep(std::int16_t countedMs) { m_step = countedMs; }
    std::int16_t step() const { return m_step; }

    // Advances the counters by one tick of `step` counted milliseconds; both
    // stop once they reach the limit, so they never overflow.
    void TransferTimerTick(std::int16_t step);

    std::int16_t TickCounter = 0;   // ms of timer time since the acknowledgement wait began
    std::int16_t DelayCounter = 0;  // ms of timer time since the current WaitTicks began
    bool DelayWaiting = false;      // true only while WaitTicks waits

signals:
    // After the counters have advanced.
    void ticked();

private:
    void onTimeout();

    QTimer m_timer;
    std::int16_t m_step = 100;
};

}  // namespace pavrix
