#include "tests/support/slow_line.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <chrono>

namespace pavrix::testing {

namespace {

constexpr auto kStep = std::chrono::milliseconds(2);
// What a direction may save up while it idles: a few bytes, so that a frame
// after a pause starts at the line's speed and not with a burst.
constexpr double kMostBudgetBytes = 4;

}  // namespace

bool OpenRawPty(RawPty& pty) {
    pty.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char name[128];
    if (pty.master < 0 || ::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0 ||
        ::ptsname_r(pty.master, name, sizeof name) != 0) {
        return false;
    }
    pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    if (pty.slave < 0 || ::tcgetattr(pty.slave, &settings) != 0) {
        return false;
    }
    ::cfmakeraw(&settings);
    if (::tcsetattr(pty.slave, TCSANOW, &settings) != 0) {
        return false;
    }
    pty.device = QFile::decodeName(name);
    return true;
}

SlowLine::SlowLine(int bytesPerSecond) : m_rate(bytesPerSecond) {
    if (m_rate > 0 && OpenRawPty(m_ends[0].pty) && OpenRawPty(m_ends[1].pty)) {
        m_thread = std::thread([this] { Run(); });
    }
}

SlowLine::~SlowLine() { Stop(); }

void SlowLine::Stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (End& end : m_ends) {
        for (int* fd : {&end.pty.slave, &end.pty.master}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }
}

void SlowLine::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!m_stop) {
        ++m_step;
        std::this_thread::sleep_for(kStep);
        const auto now = Clock::now();
        const double earned = std::chrono::duration<double>(now - last).count() * m_rate;
        last = now;
        Pass(m_ends[0], m_ends[1], earned);
        Pass(m_ends[1], m_ends[0], earned);
    }
}

int SlowLine::DrainForward(int timeoutMs) {
    // A step that starts after this call reads what was written before it.
    const std::uint64_t since = m_step.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_ends[0].idleStep.load() <= since) {
        if (!ok() || std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(kStep);
    }
    return m_ends[0].lineEnds.load();
}

// Reads from one master no more than the line has carried since the last
// step, and writes it into the other. After an idle spell the line starts
// afresh: a late step (a busy machine) earns nothing for the time that no
// byte was waiting, so the line never runs ahead of its speed.
void SlowLine::Pass(End& from, End& to, double earned) {
    from.budget =
        std::min(from.budget + earned, from.busy ? kMostBudgetBytes + earned : kMostBudgetBytes);
    const auto whole = static_cast<std::size_t>(from.budget);
    if (from.inFlight.empty() && whole > 0) {
        std::string chunk(whole, '\0');
        const ssize_t got = ::read(from.pty.master, chunk.data(), chunk.size());
        from.busy = got == ssize_t(whole);
        if (got <= 0) {
            from.idleStep = m_step.load();
        } else {
            chunk.resize(std::size_t(got));
            from.inFlight = std::move(chunk);
            from.budget -= double(got);
        }
    }
    if (!from.inFlight.empty()) {
        const ssize_t put = ::write(to.pty.master, from.inFlight.data(), from.inFlight.size());
        if (put > 0) {
            from.lineEnds +=
                int(std::count(from.inFlight.begin(), from.inFlight.begin() + put, '\n'));
            from.inFlight.erase(0, std::size_t(put));
            from.passed += put;
        } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            from.inFlight.clear();
        }
    }
}

}  // namespace pavrix::testing
