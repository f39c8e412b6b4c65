// Far ends of a link that misbehave, for tests and benchmarks: a peer that
// streams bytes without end, on a thread of its own, over loopback TCP or
// into a pty; and the peak memory of a program run against one.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "tests/support/slow_line.h"
#include "tests/support/wired_panel.h"

namespace pavrix::testing {

class FloodingPeer {
public:
    // Listens on a low loopback port and floods the connections it accepts;
    // ok() tells whether it listens.
    FloodingPeer();
    // Floods the device (a pty end) from the start; ok() tells whether it opened.
    explicit FloodingPeer(const QString& device);
    ~FloodingPeer();
    FloodingPeer(const FloodingPeer&) = delete;
    FloodingPeer& operator=(const FloodingPeer&) = delete;

    bool ok() const { return m_fd >= 0 || m_listener >= 0; }
    int port() const { return m_port; }
    // Bytes written so far.
    std::int64_t sent() const { return m_sent; }

private:
    void Run();
    bool AcceptNext();
    void Flood();

    int m_listener = -1;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<std::int64_t> m_sent = 0;
    std::thread m_thread;
};

// A far end that takes every byte and never answers, on a thread of its own:
// over loopback TCP it listens on a low port and takes one connection; over a
// pty it is the far end of a pseudo-terminal whose device() the program opens.
// It tells when the program's first bytes came and when the program closed
// the link.
class SilentPeer {
public:
    using Clock = std::chrono::steady_clock;

    explicit SilentPeer(Wire wire);
    ~SilentPeer();
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;

    bool ok() const { return m_thread.joinable(); }
    int port() const { return m_port; }
    // Over a pty, the program's end: a name of its own in a folder of the peer's.
    const QString& device() const { return m_device; }

    // Waits up to timeoutMs for the program's first bytes; true once they came.
    bool WaitForBytes(int timeoutMs) const;
    // Waits up to timeoutMs for the program to close the link after its first
    // bytes; the moment it did, or nothing.
    std::optional<Clock::time_point> WaitForClose(int timeoutMs) const;

private:
    void Run();
    void Serve(int fd);

    int m_listener = -1;
    RawPty m_pty;  // its slave held until the program has the device
    int m_port = 0;
    QTemporaryDir m_dir;
    QString m_device;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_bytes = false;
    std::atomic<bool> m_closed = false;
    std::atomic<Clock::rep> m_closedAt = 0;
    std::thread m_thread;
};

// The highest resident memory (VmHWM) of a process in KiB; 0 when unknown.
std::int64_t PeakMemoryKib(std::int64_t pid);

struct WatchedSend {
    SendResult result;
    std::int64_t peakKib = 0;  // VmHWM shortly before it ended
};

// RunSender, reading the sender's peak memory while it runs.
WatchedSend RunSenderWatchingMemory(const QStringList& arguments);

}  // namespace pavrix::testing
