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
    QString serialDevice;
    int baud = 9600;
    std::vector<int> displayIds;  // {1} when no --id is given
    QString stateFile;
    FaultModes faults;
    bool window = false;  // show the panels in a window
    PanelSize size;
    bool help = false;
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
