#include "tools/send/send_common.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <cerrno>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/ini_file.h"

namespace pavrix {

namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    // write() may change errno, and the interrupted code may be about to read it.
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

SettingsRead LoadToolSettings(const QString& settingsFile, std::string_view program,
                              std::ostream& err) {
    if (!settingsFile.isEmpty()) {
        SetSettingsFilePath(settingsFile);
    }
    SettingsRead read = SettingsRead::Read;
    if (FileReadFailure failure; !LoadSettings(&failure)) {
        err << program << ": " << SettingsRefusalText(failure).toStdString() << '\n';
        return SettingsRead::Refused;
    } else if (failure.absent && !settingsFile.isEmpty()) {
        err << program << ": " << SettingsRefusalText(failure).toStdString() << '\n';
        read = SettingsRead::NamedAbsent;
    }
    LanguageOn = ReadProfileInt(SettingsFilePath(), "Language", "Language", 1) == 2;
    if (FileReadFailure failure; LanguageOn && !CheckLanguageFile(&failure)) {
        err << program << ": " << LanguageRefusalText(failure).toStdString() << '\n';
    }
    return read;
}

bool InstallStopSignals() {
    static const bool installed = [] {
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            return false;
        }
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
        // A caller may start the tool with them blocked; one pending since
        // then reaches the handler now, and the first transfer then.
        const sigset_t stops = StopSignalSet();
        ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        return true;
    }();
    return installed;
}

int StopSignals::TakePending() {
    int first = 0;
    unsigned char number = 0;
    while (g_signalPipe[0] >= 0 && ::read(g_signalPipe[0], &number, 1) == 1) {
        if (first == 0) {
            first = number;
        }
    }
    return first;
}

StopSignals::StopSignals(std::function<void(int)> onSignal) {
    if (!InstallStopSignals()) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [onSignal = std::move(onSignal)] {
                         unsigned char number = 0;
                         while (::read(g_signalPipe[0], &number, 1) == 1) {
                             onSignal(number);
                         }
                     });
}

StopSignals::~StopSignals() = default;

std::string DisplayEntryText(int id, bool withAddress) {
    // The one entry: a fleet asks for each of its displays, and listing them
    // all for each cost the square of its size.
    return DisplayIdListEntry(id, withAddress);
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
    // A signal that came before the run started stops it at once.
    if (const int pending = StopSignals::TakePending()) {
        signal = pending;
        fleet.cancel();
    }
    loop.exec();
    return signal;
}

}  // namespace pavrix
