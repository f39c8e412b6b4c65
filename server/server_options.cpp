/*
 * Turns the server's command line into a ServerOptions value and builds the usage text. Both work
 * from kServerOptions, where each row pairs an option's name and help with a function that checks
 * the value and writes it into the options, so a new row is parsed and listed without further
 * code. ParseServerOptions walks the arguments in pairs of name and value and stops at the first
 * one refused, handing back a text instead of options. Defaults come from the member initialisers
 * of the options; the state folder is filled in once the arguments are read.
 */
#include "server/server_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace pavrix {

namespace {

// The result carries no options, so a caller can tell a refusal by `options` being unset.
ParsedServerOptions Error(std::string text) { return {std::nullopt, std::move(text)}; }

std::optional<int> WholeNumber(const std::string& text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not part of the number, so the end pointer
    // must reach the end of the text: "80x" reads 80, stops at the x and is refused. A leading
    // blank or plus sign, empty text and a number too large for int come back as an error code.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

// "127.0.0.1:8765", "[::1]:8765".
bool ReadListen(const std::string& text, ServerOptions& options) {
    // The last colon parts host from port, since an IPv6 address has colons of its own:
    // "[::1]:8765" splits into "[::1]" and "8765".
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
    // Both halves must be good before either is stored, so a refused value leaves the options
    // untouched. setAddress looks no names up: "localhost:8765" is refused.
    if (!port || !address.setAddress(QString::fromStdString(host))) {
        return false;
    }
    options.address = address;
    options.port = quint16(*port);
    return true;
}

// A path as given, made absolute: the server works in its state folder.
QString AbsolutePath(const std::string& text) {
    // Resolved against the working directory of this moment, so parsing has to come before
    // SignServer::Open, which changes that directory. Started in /srv, "token" becomes /srv/token.
    return QFileInfo(QString::fromLocal8Bit(text)).absoluteFilePath();
}

// A bounded whole number into `target`, or the option's complaint.
std::string SetNumber(const std::string& value, int lowest, int highest, int& target,
                      const char* complaint) {
    const std::optional<int> number = WholeNumber(value, lowest, highest);
    if (!number) {
        // For "--tick-ms 0" this gives: --tick-ms takes 1 to 100 milliseconds, not "0". The target
        // keeps its earlier value.
        return std::string(complaint) + ", not \"" + value + "\"";
    }
    target = *number;
    return {};
}

struct ServerOption {
    std::string_view name;      // "--state"
    std::string_view argument;  // what its value is ("DIR")
    std::string_view help;      // its lines in --help, '\n' between them
    // Sets the options from the value: the reason the value is refused, or empty.
    std::string (*apply)(ServerOptions& options, const std::string& value);
};

// The size must match the number of rows: with too few, the array ends in an empty row whose
// `apply` is null and which the usage text would list. The order here is the order in --help.
const std::array<ServerOption, 9> kServerOptions = {{
    {"--settings", "FILE",
     "the settings file (default: pavrix.ini beside the program,\n"
     "else in the settings folder)",
     [](ServerOptions& options, const std::string& value) {
         options.settingsFile = AbsolutePath(value);
         return std::string();
     }},
    {"--state", "DIR",
     "where the job store lives (default\n"
     "$XDG_STATE_HOME/pavrix or ~/.local/state/pavrix)",
     [](ServerOptions& options, const std::string& value) {
         options.config.stateDir = AbsolutePath(value);
         return std::string();
     }},
    {"--listen", "ADDR:PORT",
     "where to listen (default 127.0.0.1:8765); any address\n"
     "but loopback needs --token-file",
     [](ServerOptions& options, const std::string& value) {
         return ReadListen(value, options) ? std::string()
                                           : "--listen takes ADDRESS:PORT, not \"" + value + "\"";
     }},
    {"--token-file", "FILE",
     "the bearer token that every request must carry (a file\n"
     "of mode 0600 or stricter)",
     [](ServerOptions& options, const std::string& value) {
         options.tokenFile = AbsolutePath(value);
         return std::string();
     }},
    {"--parallel", "N", "TCP transfers at once (default 32)",
     [](ServerOptions& options, const std::string& value) {
         return SetNumber(value, 1, std::numeric_limits<int>::max(), options.config.parallel,
                          "--parallel takes a whole number from 1");
     }},
    {"--poll-every", "SECONDS", "poll the displays this often (default 60, 0: never)",
     [](ServerOptions& options, const std::string& value) {
         // The upper bound is 86400, which the complaint spells out as text, so the two change
         // together. SignServer::Open multiplies the seconds by 1000 into an int, and 86400000
         // still fits.
         return SetNumber(value, 0, 24 * 60 * 60, options.config.pollEverySeconds,
                          "--poll-every takes 0 to 86400 seconds");
     }},
    {"--keep-days", "N", "keep ended jobs this many days (default 30)",
     [](ServerOptions& options, const std::string& value) {
         return SetNumber(value, 0, 36500, options.config.keepDays,
                          "--keep-days takes 0 to 36500 days");
     }},
    {"--allow-origin", "ORIGIN", "send CORS headers for this origin",
     [](ServerOptions& options, const std::string& value) {
         options.allowOrigin = QString::fromStdString(value);
         return std::string();
     }},
    {"--tick-ms", "MS", "real milliseconds of the 100 ms transfer tick (tests)",
     [](ServerOptions& options, const std::string& value) {
         return SetNumber(value, 1, 100, options.config.tickMs,
                          "--tick-ms takes 1 to 100 milliseconds");
     }},
}};

// The whole name must match: "--state=DIR" finds no row, as a value is its own argument.
const ServerOption* FindServerOption(std::string_view name) {
    for (const ServerOption& option : kServerOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// "  --state DIR          where ...": the help in a column of its own, or
// after two blanks when the option is wider than the column.
std::string OptionLines(const ServerOption& option) {
    constexpr std::size_t kHelpColumn = 23;
    std::string head = "  " + std::string(option.name) + ' ' + std::string(option.argument);
    // "  --state DIR" has 13 characters and gets 10 blanks. "  --allow-origin ORIGIN" has exactly
    // 23, which is no longer less than the column, so its help starts after two blanks, at 25.
    head += head.size() < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ') : "  ";
    std::string lines;
    std::size_t start = 0;
    while (start <= option.help.size()) {
        // On the last line find returns npos, which min cuts to the length of the help; `start`
        // then lands one past it and ends the loop.
        const std::size_t end = std::min(option.help.find('\n', start), option.help.size());
        lines += (start == 0 ? head : std::string(kHelpColumn, ' ')) +
                 std::string(option.help.substr(start, end - start)) + '\n';
        start = end + 1;
    }
    return lines;
}

}  // namespace

QString DefaultStateDir() {
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is passed over like an unset one, so the folder does not depend on
    // where the server was started.
    if (!state.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(state))) {
        return QFile::decodeName(state) + QStringLiteral("/pavrix");
    }
    return QDir::homePath() + QStringLiteral("/.local/state/pavrix");
}

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& arguments) {
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // These take no value and end the parsing at once: whatever follows them is not checked,
        // and the state folder may still be empty.
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            (argument == "--version" ? options.version : options.help) = true;
            return {options, {}};
        }
        if (argument.rfind("--", 0) != 0) {
            return Error("unexpected argument \"" + argument + "\"");
        }
        const ServerOption* option = FindServerOption(argument);
        if (option == nullptr) {
            return Error("unknown option " + argument);
        }
        if (i + 1 >= arguments.size()) {
            return Error(argument + " needs a value");
        }
        // The increment steps over the value, so the loop goes on with the next option. The value
        // is taken as it stands, even if it starts with "--". An option given twice keeps its last
        // value.
        if (std::string error = option->apply(options, arguments[++i]); !error.empty()) {
            return Error(std::move(error));
        }
    }
    if (options.config.stateDir.isEmpty()) {
        options.config.stateDir = DefaultStateDir();
    }
    return {options, {}};
}

std::string ServerUsage() {
    std::string usage =
        "Usage: pavrixd [options]\n"
        "Owns the links to the displays and runs the jobs that programs send to it\n"
        "over HTTP (JSON under /api/v1).\n"
        "\n";
    for (const ServerOption& option : kServerOptions) {
        usage += OptionLines(option);
    }
    return usage +
           "  --help, --version\n"
           "\n"
           "SIGHUP reads the settings again; SIGINT and SIGTERM stop the running transfers\n"
           "(their jobs run again at the next start) and end the server.\n";
}

}  // namespace pavrix
