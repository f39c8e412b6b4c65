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

struct PanelOptions {
    std::vector<TcpEndpoint> tcp;
    QString serialDevice;
    int baud = 9600;
    std::vector<int> displayIds;  // {1} when no --id is given
    QString stateFile;
    FaultModes faults;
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
