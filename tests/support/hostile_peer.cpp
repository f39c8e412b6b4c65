#include "tests/support/hostile_peer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/low_port.h"

namespace pavrix::testing {

namespace {

constexpr int kPollMs = 20;

// Waits until the descriptor is ready or the time is over.
bool Ready(int fd, short events, int timeoutMs = kPollMs) {
    pollfd ready{fd, events, 0};
    return ::poll(&ready, 1, timeoutMs) > 0 && (ready.revents & events) != 0;
}

}  // namespace

FloodingPeer::FloodingPeer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    m_port = m_listener >= 0 ? BindLowPort(m_listener) : 0;
    if (m_port == 0 || ::listen(m_listener, 4) != 0) {
        if (m_listener >= 0) {
            ::close(m_listener);
        }
        m_listener = -1;
        return;
    }
    m_thread = std::thread([this] { Run(); });
}

FloodingPeer::FloodingPeer(const QString& device) {
    m_fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        return;
    }
    termios settings{};
    ::tcgetattr(m_fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_fd, TCSANOW, &settings);
    m_thread = std::thread([this] { Run(); });
}

FloodingPeer::~FloodingPeer() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (const int fd : {m_fd, m_listener}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void FloodingPeer::Run() {
    while (!m_stop) {
        if (m_listener >= 0 && !AcceptNext()) {
            continue;
        }
        Flood();
    }
}

// Takes the next connection in place of the one before.
bool FloodingPeer::AcceptNext() {
    if (!Ready(m_listener, POLLIN)) {
        return false;
    }
    const int accepted = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK);
    if (accepted < 0) {
        return false;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = accepted;
    return true;
}

// Writes as fast as the far end takes it, until it goes away or the peer
// stops; over TCP a new connection takes over.
void FloodingPeer::Flood() {
    const std::vector<char> chunk(64 * 1024, 'x');
    while (!m_stop) {
        if (m_listener >= 0 && Ready(m_listener, POLLIN, 0)) {
            return;
        }
        if (!Ready(m_fd, POLLOUT)) {
            continue;
        }
        // A socket whose far end closed must not raise SIGPIPE in the test.
        const ssize_t written = m_listener >= 0
                                    ? ::send(m_fd, chunk.data(), chunk.size(), MSG_NOSIGNAL)
                                    : ::write(m_fd, chunk.data(), chunk.size());
        if (written > 0) {
            m_sent += written;
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            // The far end went away: over a pty wait for it to come back.
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            if (m_listener >= 0) {
                return;
            }
        }
    }
}

SilentPeer::SilentPeer(Wire wire) {
    if (wire == Wire::Tcp) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        m_port = m_listener >= 0 ? BindLowPort(m_listener) : 0;
        if (m_port == 0 || ::listen(m_listener, 4) != 0) {
            return;
        }
    } else {
        // Held open until the program has its end, so that the master reads
        // no hang-up before.
        if (!OpenRawPty(m_pty)) {
            return;
        }
        // A freed pty number is soon another test's: the program gets a name of its own.
        m_device = m_dir.filePath(QStringLiteral("tty") + QFileInfo(m_dir.path()).fileName());
        if (!QFile::link(m_pty.device, m_device)) {
            return;
        }
    }
    m_thread = std::thread([this] { Run(); });
}

SilentPeer::~SilentPeer() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (const int fd : {m_listener, m_pty.master, m_pty.slave}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool SilentPeer::WaitForBytes(int timeoutMs) const {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_bytes && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_bytes;
}

std::optional<SilentPeer::Clock::time_point> SilentPeer::WaitForClose(int timeoutMs) const {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_closed && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!m_closed) {
        return std::nullopt;
    }
    return Clock::time_point(Clock::duration(m_closedAt.load()));
}

void SilentPeer::Run() {
    if (m_pty.master >= 0) {
        Serve(m_pty.master);
        return;
    }
    while (!m_stop) {
        if (Ready(m_listener, POLLIN)) {
            const int accepted = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK);
            if (accepted >= 0) {
                Serve(accepted);
                ::close(accepted);
                return;
            }
        }
    }
}

// Reads and drops what comes, until the far end closes: the end of a TCP
// stream, or the hang-up of a pty whose last other holder let go. Polls 1 ms
// apart, so that the moment of the close is known to a millisecond.
void SilentPeer::Serve(int fd) {
    char chunk[4096];
    while (!m_stop) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 1) <= 0) {
            continue;
        }
        if ((ready.revents & POLLIN) != 0) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got > 0) {
                if (!m_bytes && m_pty.slave >= 0) {
                    // The program has the device: from now on its close is the last one.
                    ::close(m_pty.slave);
                    m_pty.slave = -1;
                }
                m_bytes = true;
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
        }
        // The end of the stream, or a hang-up.
        if (m_bytes) {
            m_closedAt = Clock::now().time_since_epoch().count();
            m_closed = true;
            return;
        }
        // A hang-up before the program's first bytes is no close of its link.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::int64_t PeakMemoryKib(std::int64_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

WatchedSend RunSenderWatchingMemory(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"), arguments);
    WatchedSend watched;
    if (!process.waitForStarted(5000)) {
        watched.result.err = process.errorString().toStdString();
        return watched;
    }
    const std::int64_t pid = process.processId();
    // VmHWM only grows: the last reading before the end is the peak, give or take
    // what the last few milliseconds added.
    constexpr int kWaitMs = 30000;
    int waited = 0;
    while (!process.waitForFinished(10) && waited < kWaitMs) {
        waited += 10;
        if (const std::int64_t peak = PeakMemoryKib(pid); peak > 0) {
            watched.peakKib = peak;
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        watched.result = {
            -1, process.readAllStandardOutput().toStdString(),
            "pavrix-send did not end within 30 s\n" + process.readAllStandardError().toStdString()};
        return watched;
    }
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    watched.result = {status, process.readAllStandardOutput().toStdString(),
                      process.readAllStandardError().toStdString()};
    return watched;
}

}  // namespace pavrix::testing
