// What the runs of pavrix-send share, and pavrixd with them: the settings
// loading, the signals that stop a run, the display entries, and the links of
// the displays of a fleet.
#pragma once

#include <QString>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/async_link.h"
#include "transfer/fleet_run.h"

class QSocketNotifier;

namespace pavrix {

enum class SettingsRead { Read, NamedAbsent, Refused };

// Reads the settings file (`settingsFile`, else the program's search) and,
// when it turns the second language on, checks the language file; each
// refusal is told on `err` after "`program`: ". A named file that is absent
// leaves the defaults and is told; Refused: the settings cannot be used.
SettingsRead LoadToolSettings(const QString& settingsFile, std::string_view program,
                              std::ostream& err);

// Hands SIGINT and SIGTERM to `onSignal` from the event loop for as long as
// it lives. The handler, installed once for the process (InstallStopSignals)
// and kept until it exits, only writes the signal's number into one pipe,
// which the event loop reads: a signal that comes between two runs, or after
// the last, waits there and never ends the process by itself.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int)> onSignal);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal that came and was not read yet, or 0; reads them all.
    static int TakePending();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Installs the process's handler of SIGINT and SIGTERM; false when its pipe
// cannot be made. Later calls do nothing.
bool InstallStopSignals();

// The display's entry of the ID list, as the dialogs pick it; empty for a
// display that is not configured.
std::string DisplayEntryText(int id, bool withAddress = true);

// The displays that --all names: every configured one but display 0, ascending.
std::vector<int> ConfiguredDisplays();

// The displays of the request: those of --id, or with --all (and for status
// without --id) every configured one.
std::vector<int> RequestedDisplays(const std::vector<int>& ids, bool all);

// Runs the fleet until every display has ended; SIGINT and SIGTERM cancel it.
// The signal that cancelled it, or 0.
int RunFleetToEnd(FleetRun& fleet);

}  // namespace pavrix
