// The wait counters of the link layer and the timer that advances them.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

namespace pavrix {

// Shared by every window that talks to a panel; one transfer runs at a time.
extern std::int16_t TickCounter;   // ms of timer time since the acknowledgement wait began
extern std::int16_t DelayCounter;  // ms of timer time since the current WaitTicks began
extern bool DelayWaiting;          // true only while WaitTicks waits
extern std::int16_t AckStatus;     // last wait: 1 acknowledged, 0 wrong reply, -1 time-out

inline constexpr std::int16_t kAckTimeoutMs = 1001;
inline constexpr std::int16_t kCounterLimit = 30000;

// Advances the counters by one tick of `step` counted milliseconds; both stop
// once they reach the limit, so they never overflow.
void TransferTimerTick(std::int16_t step = 100);

// The 100 ms timer of a window. Its real interval and the milliseconds that
// one tick counts are separate, so tests can run the counters fast.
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

signals:
    // After the counters have advanced.
    void ticked();

private:
    void onTimeout();

    QTimer m_timer;
    std::int16_t m_step = 100;
};

}  // namespace pavrix
