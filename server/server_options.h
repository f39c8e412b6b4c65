// The command line of pavrixd.
#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "server/sign_server.h"

namespace pavrix {

inline constexpr quint16 kDefaultServerPort = 8765;

struct ServerOptions {
    QString settingsFile;  // empty: the default search
    ServerConfig config;   // stateDir empty: the default state folder
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = kDefaultServerPort;
    QString tokenFile;
    QString allowOrigin;
    bool help = false;
    bool version = false;
};

struct ParsedServerOptions {
    std::optional<ServerOptions> options;
    std::string error;
};

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& arguments);

// $XDG_STATE_HOME/pavrix, else ~/.local/state/pavrix.
QString DefaultStateDir();

std::string ServerUsage();

}  // namespace pavrix
