// Opening and closing the serial and TCP links, and the waits of a transfer.
// Every wait is a step that a transfer awaits: it suspends until data, a
// written byte, a tick, an error or a stop wakes it, and nothing blocks.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTcpSocket>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "link/transfer_task.h"
#include "link/transfer_timer.h"

namespace pavrix {

// The most input that a link holds: far more than an acknowledgement needs,
// and a bound on what a peer that never stops sending can make it keep.
inline constexpr qint64 kLinkInputBufferBytes = 4096;

// Stops the waits of one link: once stopped, every wait ends at once.
class LinkStop : public QObject {
    Q_OBJECT
public:
    bool stopped() const { return m_stopped; }
    void Stop() {
        if (!m_stopped) {
            m_stopped = true;
            emit stopRequested();
        }
    }
    void Reset() { m_stopped = false; }

signals:
    void stopRequested();

private:
    bool m_stopped = false;
};

// How a signal wakes the step that waits on it.
enum class WakeFrom {
    // From the event loop: the step that resumes may close or drop the object
    // that woke it (a local timer, a socket that reports an error).
    EventLoop,
    // Inside the signal itself, with no turn of the event loop between the
    // input and the step that reads it: for input and ticks, after which a
    // step only reads, writes or waits again.
    Signal,
};

// What a wait is woken by: the signals connected to it for as long as it
// lives. Destroying the Wake drops its connections and any wake-up still
// queued. A signal that fires while the step runs makes its next Sleep return
// at once.
class Wake {
public:
    Wake() = default;
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;
    ~Wake() {
        for (const QMetaObject::Connection& connection : m_connections) {
            QObject::disconnect(connection);
        }
        m_state->waiting = {};
    }

    template <typename Sender, typename Signal>
    void On(const Sender* sender, Signal signal, WakeFrom from = WakeFrom::EventLoop) {
        if (from == WakeFrom::Signal) {
            m_connections.push_back(
                QObject::connect(sender, signal, [state = m_state] { Resume(state); }));
        } else {
            m_connections.push_back(
                QObject::connect(sender, signal, [state = m_state] { Post(state); }));
        }
    }

    // Suspends until one of the signals has fired.
    auto Sleep() {
        struct Awaiter {
            Wake& wake;
            bool await_ready() noexcept { return std::exchange(wake.m_state->fired, false); }
            void await_suspend(std::coroutine_handle<> waiting) noexcept {
                wake.m_state->waiting = waiting;
            }
            void await_resume() noexcept {}
        };
        return Awaiter{*this};
    }

private:
    struct State {
        std::coroutine_handle<> waiting;
        bool fired = false;   // fired while nothing waited
        bool posted = false;  // a wake-up is queued
    };

    static void Resume(const std::shared_ptr<State>& state) {
        if (std::coroutine_handle<> waiting = std::exchange(state->waiting, {})) {
            waiting.resume();
        } else {
            state->fired = true;
        }
    }

    static void Post(const std::shared_ptr<State>& state) {
        if (!state->waiting) {
            state->fired = true;
            return;
        }
        if (state->posted) {
            return;
        }
        state->posted = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                state->posted = false;
                if (std::coroutine_handle<> waiting = std::exchange(state->waiting, {})) {
                    waiting.resume();
                }
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<QMetaObject::Connection> m_connections;
};

// The device of a serial port and its bit rate.
struct SerialLine {
    QString device;
    qint32 baudrate = 9600;
};

// LinkSettings.ComPort's device (the settings file's serial devices) at
// LinkSettings.Baudrate, as they are now.
SerialLine CurrentSerialLine();

// Opens the line's device at its rate, no parity, 8 data bits, 1 stop bit;
// false (and the port closed) when any step fails.
bool OpenSerialPort(QSerialPort& port, const SerialLine& line);
// The current serial line.
bool OpenSerialPort(QSerialPort& port);
bool CloseSerialPort(QSerialPort& port);

// Why the last OpenSerialPort of the port failed, for the detail text under
// the failure's message: the device and the system's reason (missing, in use,
// no permission: then the group the user must join); empty after an open
// that worked.
QString SerialOpenFailureCause(const QSerialPort& port);

// The device that a port names, as the operator knows it (/dev/pts/3).
QString SerialDeviceName(const QSerialPort& port);

inline constexpr int kTcpConnectMs = 500;

// Connects to host and port; true once connected, false on an error, a stop
// or when the connection is not up within kTcpConnectMs.
Task<bool> OpenTcpLink(QTcpSocket& client, QString host, std::int32_t port, const LinkStop& stop);
// Drops the connection at once, with whatever it has not yet written: for a
// cancel, a quit, and a connection that did not open.
bool CloseTcpLink(QTcpSocket& client);

inline constexpr int kTcpCloseMs = 1000;

// Ends the connection once what was written has left: done when it is
// closed, on a stop, or after kTcpCloseMs, when the caller drops it.
Task<void> DisconnectTcpLink(QTcpSocket& client, const LinkStop& stop);

// How an acknowledgement wait ended.
enum class AckOutcome { Acknowledged, WrongReply, TimedOut };

// Collects input until exactly one acknowledgement's worth (8 characters) has
// arrived or the time-out has passed; Acknowledged when it is the AckFrame of
// the display. Display ID 0 is never answered: acknowledged at once. A stop
// ends the wait as a time-out.
Task<AckOutcome> WaitSerialAck(QSerialPort& port, TransferTimer& timer, int displayId,
                               const LinkStop& stop);
Task<AckOutcome> WaitTcpAck(QTcpSocket& client, TransferTimer& timer, int displayId,
                            const LinkStop& stop);

// Waits until the timer has counted the given milliseconds (at most the
// counters' limit, so that the wait always ends), or the stop.
Task<void> WaitTicks(TransferTimer& timer, int milliseconds, const LinkStop& stop);

// The time that `bytes` take on the line at `baud` bits a second, ten bits a
// byte (start, eight data, stop), in whole milliseconds rounded up.
int ByteTimeMs(qint64 bytes, qint32 baud);

// Waits until the port has handed all its output to the line and the byte
// time of `bytes` has passed since `sinceMs` (a QDeadlineTimer-free monotonic
// ms value from the same clock as MonotonicMs), at most `boundMs` in all.
Task<void> DrainSerialOutput(QSerialPort& port, qint64 bytes, qint64 sinceMs, int boundMs,
                             const LinkStop& stop);

// Milliseconds of the monotonic clock.
qint64 MonotonicMs();

// Drops the input that is waiting: what the port or client holds and what
// the system holds for it (up to kDiscardBytes of a client's, since a peer
// that never stops sending could keep the drop going without end).
inline constexpr qint64 kDiscardBytes = 64 * 1024;
void DiscardSerialInput(QSerialPort& port);
void DiscardTcpInput(QTcpSocket& client);

// Writes a whole frame; false when it cannot be written (port gone,
// connection closed), which the caller counts as a failed attempt.
bool WriteFrame(QIODevice& link, const std::string& frame);

}  // namespace pavrix
