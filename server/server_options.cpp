#include "server/server_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <charconv>
#include <limits>

namespace pavrix {

namespace {

ParsedServerOptions Error(std::string text) { return {std::nullopt, std::move(text)}; }

std::optional<int> WholeNumber(const std::string& text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

// "127.0.0.1:8765", "[::1]:8765".
bool ReadListen(const std::string& text, ServerOptions& options) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::optional<int> port = WholeNumber(text.substr(colon + 1), 0, 65535);
    QHostAddress address;
    if (!port || !address.setAddress(QString::fromStdString(host))) {
        return false;
    }
    options.address = address;
    options.port = quint16(*port);
    return true;
}

// A path as given, made absolute: the server works in its state folder.
QString AbsolutePath(const std::string& text) {
    return QFileInfo(QString::fromLocal8Bit(text)).absoluteFilePath();
}

}  // namespace

QString DefaultStateDir() {
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(state))) {
        return QFile::decodeName(state) + QStringLiteral("/pavrix");
    }
    return QDir::homePath() + QStringLiteral("/.local/state/pavrix");
}

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& arguments) {
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return {options, {}};
        }
        if (argument == "--version") {
            options.version = true;
            return {options, {}};
        }
        if (argument.rfind("--", 0) != 0) {
            return Error("unexpected argument \"" + argument + "\"");
        }
        if (i + 1 >= arguments.size()) {
            return Error(argument + " needs a value");
        }
        const std::string& value = arguments[++i];
        if (argument == "--settings") {
            options.settingsFile = AbsolutePath(value);
        } else if (argument == "--state") {
            options.config.stateDir = AbsolutePath(value);
        } else if (argument == "--token-file") {
            options.tokenFile = AbsolutePath(value);
        } else if (argument == "--allow-origin") {
            options.allowOrigin = QString::fromStdString(value);
        } else if (argument == "--listen") {
            if (!ReadListen(value, options)) {
                return Error("--listen takes ADDRESS:PORT, not \"" + value + "\"");
            }
        } else if (argument == "--parallel") {
            const auto parallel = WholeNumber(value, 1, std::numeric_limits<int>::max());
            if (!parallel) {
                return Error("--parallel takes a whole number from 1, not \"" + value + "\"");
            }
            options.config.parallel = *parallel;
        } else if (argument == "--poll-every") {
            const auto seconds = WholeNumber(value, 0, 24 * 60 * 60);
            if (!seconds) {
                return Error("--poll-every takes 0 to 86400 seconds, not \"" + value + "\"");
            }
            options.config.pollEverySeconds = *seconds;
        } else if (argument == "--keep-days") {
            const auto days = WholeNumber(value, 0, 36500);
            if (!days) {
                return Error("--keep-days takes 0 to 36500 days, not \"" + value + "\"");
            }
            options.config.keepDays = *days;
        } else if (argument == "--tick-ms") {
            const auto tick = WholeNumber(value, 1, 100);
            if (!tick) {
                return Error("--tick-ms takes 1 to 100 milliseconds, not \"" + value + "\"");
            }
            options.config.tickMs = *tick;
        } else {
            return Error("unknown option " + argument);
        }
    }
    if (options.config.stateDir.isEmpty()) {
        options.config.stateDir = DefaultStateDir();
    }
    return {options, {}};
}

std::string ServerUsage() {
    return "Usage: pavrixd [options]\n"
           "Owns the links to the displays and runs the jobs that programs send to it\n"
           "over HTTP (JSON under /api/v1).\n"
           "\n"
           "  --settings FILE      the settings file (default: pavrix.ini beside the program,\n"
           "                       else in the settings folder)\n"
           "  --state DIR          where the job store lives (default\n"
           "                       $XDG_STATE_HOME/pavrix or ~/.local/state/pavrix)\n"
           "  --listen ADDR:PORT   where to listen (default 127.0.0.1:8765); any address\n"
           "                       but loopback needs --token-file\n"
           "  --token-file FILE    the bearer token that every request must carry (a file\n"
           "                       of mode 0600 or stricter)\n"
           "  --parallel N         TCP transfers at once (default 32)\n"
           "  --poll-every SECONDS poll the displays this often (default 60, 0: never)\n"
           "  --keep-days N        keep ended jobs this many days (default 30)\n"
           "  --allow-origin ORIGIN  send CORS headers for this origin\n"
           "  --tick-ms MS         real milliseconds of the 100 ms transfer tick (tests)\n"
           "  --help, --version\n"
           "\n"
           "SIGHUP reads the settings again; SIGINT and SIGTERM stop the running transfers\n"
           "(their jobs run again at the next start) and end the server.\n";
}

}  // namespace pavrix
