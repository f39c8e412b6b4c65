// The command line of pavrix-panel.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "tools/panel/reply_plan.h"

namespace pavrix {

struct TcpEndpoint {
    QString host;
    quint16 port = 0;  // 0: any free port below 32768
};

// The dimension of the played panels: text rows and dot-columns.
struct PanelSize {
    int rows = 2;
    int columns = 80;
    bool operator==(const PanelSize&) const = default;
};

struct PanelOptions {
    std::vector<TcpEndpoint> tcp;
    // The one display that each listener of tcp plays, in its order; empty when
    // every link plays every display ID of the process.
    std::vector<int> tcpDisplayIds;
    QString serialDevice;
    int baud = 9600;
    // Every display ID that the process plays; {1} when no --id is given.
    std::vector<int> displayIds;
    // --fleet N --tcp-base PORT as given: N displays, IDs 1 to N, on ports PORT
    // to PORT+N-1 (their listeners are in tcp); 0 when not given.
    int fleet = 0;
    int tcpBase = 0;
    QString stateFile;
    FaultModes faults;
    bool window = false;  // show the panels in a window
    PanelSize size;
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    PanelOptions options;
    QString error;  // empty when the command line is good
};

// Reads the arguments after the program name; "--name value" and "--name=value" both work.
OptionsResult ParsePanelOptions(const QStringList& arguments);

// The usage line and one line per option.
QString PanelUsage();

}  // namespace pavrix
