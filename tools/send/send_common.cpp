#include "tools/send/send_common.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <cerrno>
#include <ctime>

#include "core/settings.h"

namespace pavrix {

namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
    errno = saved;
}

sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void HoldStopSignals() {
    const sigset_t stops = StopSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // A signal that is ignored is dropped even while blocked, and a script's
    // background job starts with SIGINT ignored: with a handler it waits.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int TakeHeldStopSignal() {
    const sigset_t stops = StopSignalSet();
    const timespec now{};
    int signal = 0;
    // Both may wait; the first taken names the status, the other goes too.
    for (int taken; (taken = ::sigtimedwait(&stops, nullptr, &now)) > 0;) {
        signal = signal == 0 ? taken : signal;
    }
    return signal;
}

StopSignals::StopSignals(std::function<void(int)> onSignal) {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                     [onSignal = std::move(onSignal)] {
                         unsigned char number = 0;
                         while (::read(g_signalPipe[0], &number, 1) == 1) {
                             onSignal(number);
                         }
                     });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &m_oldInt);
    ::sigaction(SIGTERM, &action, &m_oldTerm);
    m_installed = true;
    // A signal held since the start reaches the handler here, and the loop then.
    const sigset_t stops = StopSignalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

StopSignals::~StopSignals() {
    if (m_installed) {
        const sigset_t stops = StopSignalSet();
        ::pthread_sigmask(SIG_BLOCK, &stops, nullptr);
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    m_notifier.reset();
    for (int& fd : g_signalPipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

std::string DisplayEntryText(int id, bool withAddress) {
    for (std::string& entry : DisplayIdListEntries(withAddress)) {
        if (ParseDisplayIdEntry(entry).id == id) {
            return std::move(entry);
        }
    }
    return {};
}

std::vector<int> ConfiguredDisplays() {
    std::vector<int> ids;
    // Display 0 reaches every panel of a line at once: only a list names it.
    for (int id = 1; id < kDisplayCount; ++id) {
        if (DisplayTable[std::size_t(id)].configured()) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<int> RequestedDisplays(const std::vector<int>& ids, bool all) {
    return all || ids.empty() ? ConfiguredDisplays() : ids;
}

std::unique_ptr<AsyncLink> MakeFleetLink(LinkKind kind, int tickMs) {
    std::unique_ptr<DeviceLink> link;
    switch (kind) {
        case LinkKind::Serial:
            link = std::make_unique<SerialLink>();
            break;
        case LinkKind::Tcp:
            link = std::make_unique<TcpLink>();
            break;
        case LinkKind::None:
            link = std::make_unique<NoLink>();
            break;
    }
    link->timer().setInterval(tickMs);
    return link;
}

int RunFleetToEnd(FleetRun& fleet) {
    QEventLoop loop;
    QObject::connect(&fleet, &FleetRun::finished, &loop, &QEventLoop::quit);
    int signal = 0;
    const StopSignals stopSignals([&](int number) {
        if (signal == 0) {
            signal = number;
        }
        fleet.cancel();
    });
    // finished() comes from the event loop, never inside start().
    fleet.start();
    loop.exec();
    return signal;
}

}  // namespace pavrix
