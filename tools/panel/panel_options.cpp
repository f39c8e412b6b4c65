/*
 * Turns the command line into PanelOptions or a single error text, and builds the usage text from
 * the same table of options. Arguments are read in order: each is looked up in the table, and the
 * function in its row writes the value into the shared options and returns an error, with an empty
 * string for success. The first error stops the reading. Displays are matched with listeners only
 * after the last argument, because an ID may come before or after the listener it belongs to, and
 * the number of listeners decides how IDs are shared out.
 */
#include "tools/panel/panel_options.h"

#include <QHostAddress>
#include <algorithm>
#include <optional>

namespace pavrix {

namespace {

// Loopback: a listener given by its port alone is reached from this machine only.
constexpr auto kDefaultHost = "127.0.0.1";
constexpr int kMaxDisplayId = 255;
// Fleet IDs count up from 1, so a fleet of 255 ends exactly at kMaxDisplayId; ID 0 is never part
// of a fleet.
constexpr int kMaxFleet = 255;
constexpr int kMaxPort = 65535;
// StrictNumber refuses more than nine digits, so a limit of 1000000000 or above could not be
// reached from the command line.
constexpr int kMaxCount = 1000000;
constexpr int kMaxLateMs = 3600000;
constexpr int kMaxBaud = 4000000;
constexpr int kMaxRows = 12;
// A row of fewer than 5 dot-columns holds no character.
constexpr int kMinColumns = 5;
constexpr int kMaxColumns = 3000;

// Plain decimal digits only: "5x", "+5" and " 5" are mistakes on a command line.
std::optional<int> StrictNumber(const QString& text, int low, int high) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so the loop below can't
    // overflow. Leading zeros count towards the nine: "007" is read as 7, but "0000000001" is
    // refused.
    if (text.isEmpty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : text) {
        // Compared with '0' and '9' rather than by QChar::isDigit, which also accepts the digits
        // of other scripts; the subtraction below would turn those into wrong values.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

QString BadNumber(const char* option, const QString& value, int low, int high) {
    // The user's text goes in last: a "%1" typed in it would otherwise be taken for a placeholder
    // by the next arg().
    return QStringLiteral("%1 wants a number from %2 to %3, not \"%4\"")
        .arg(QLatin1String(option))
        .arg(low)
        .arg(high)
        .arg(value);
}

// Reads a number option into target; returns the error text or an empty one.
QString ReadNumber(const char* option, const QString& value, int low, int high, int& target) {
    // On failure target keeps its old value. Callers that use zero for "not given" rely on this
    // together with a lower bound of 1.
    const auto number = StrictNumber(value, low, high);
    if (!number) {
        return BadNumber(option, value, low, high);
    }
    target = *number;
    return {};
}

// Keeps at most one kind of wrong answer. Repeating the same option is accepted, so a second
// --ack-as simply replaces the ID of the first, while --silent followed by --nine is an error.
QString SetAnswerFault(PanelOptions& options, AnswerFault fault) {
    if (options.faults.answer != AnswerFault::None && options.faults.answer != fault) {
        return QStringLiteral("--silent, --ack-as, --garbage and --nine exclude each other");
    }
    options.faults.answer = fault;
    return {};
}

QString ApplyTcp(PanelOptions& options, const QString& value) {
    // The last colon separates the port, as an IPv6 address has colons of its own: "[::1]:9000"
    // gives host "[::1]" and port "9000". Without a colon the whole value is the port.
    const auto colon = value.lastIndexOf(QLatin1Char(':'));
    QString host = colon < 0 ? QString::fromLatin1(kDefaultHost) : value.left(colon);
    // QHostAddress doesn't take the brackets that set an IPv6 address off from its port, so the
    // host is checked and stored without them.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    // Only literal addresses pass: QHostAddress looks no names up, so "localhost" is refused. So
    // is ":9000", whose host is empty.
    if (QHostAddress(host).isNull()) {
        return QStringLiteral("--tcp wants an IP address as HOST, not \"%1\"").arg(host);
    }
    int port = 0;
    // With no colon, colon is -1 and mid(0) is the whole value. Port 0 is allowed and asks for a
    // free port.
    if (auto error = ReadNumber("--tcp", value.mid(colon + 1), 0, kMaxPort, port);
        !error.isEmpty()) {
        return error;
    }
    // The cast loses nothing: ReadNumber has kept the port within 0 to 65535. Listeners stay in
    // the order given, which PairListenersWithIds depends on.
    options.tcp.push_back({host, static_cast<quint16>(port)});
    return {};
}

QString ApplySerial(PanelOptions& options, const QString& value) {
    // A device already stored marks the option as given. This works because an empty device name
    // is refused below.
    if (!options.serialDevice.isEmpty()) {
        return QStringLiteral("--serial may be given once");
    }
    if (value.isEmpty()) {
        return QStringLiteral("--serial wants a device");
    }
    options.serialDevice = value;
    return {};
}

QString ApplyBaud(PanelOptions& options, const QString& value) {
    return ReadNumber("--baud", value, 1, kMaxBaud, options.baud);
}

// Every --id in order: which listener it belongs to is known once all are read.
QString ApplyId(PanelOptions& options, const QString& value) {
    int id = 0;
    if (auto error = ReadNumber("--id", value, 0, kMaxDisplayId, id); !error.isEmpty()) {
        return error;
    }
    options.displayIds.push_back(id);
    return {};
}

QString ApplyFleet(PanelOptions& options, const QString& value) {
    // Zero stands for "not given", here and in AddFleet; the lower bound of 1 keeps a user from
    // typing it. --tcp-base follows the same rule.
    if (options.fleet > 0) {
        return QStringLiteral("--fleet may be given once");
    }
    return ReadNumber("--fleet", value, 1, kMaxFleet, options.fleet);
}

QString ApplyTcpBase(PanelOptions& options, const QString& value) {
    if (options.tcpBase > 0) {
        return QStringLiteral("--tcp-base may be given once");
    }
    return ReadNumber("--tcp-base", value, 1, kMaxPort, options.tcpBase);
}

QString ApplyState(PanelOptions& options, const QString& value) {
    if (value.isEmpty()) {
        return QStringLiteral("--state wants a file");
    }
    options.stateFile = value;
    return {};
}

QString ApplySilent(PanelOptions& options, const QString&) {
    return SetAnswerFault(options, AnswerFault::Silent);
}

QString ApplyAckAs(PanelOptions& options, const QString& value) {
    // The ID is stored before the conflict check. That does no harm, since a conflict ends the
    // parsing with an error.
    if (auto error = ReadNumber("--ack-as", value, 0, kMaxDisplayId, options.faults.ackAsId);
        !error.isEmpty()) {
        return error;
    }
    return SetAnswerFault(options, AnswerFault::AckAs);
}

QString ApplyGarbage(PanelOptions& options, const QString&) {
    return SetAnswerFault(options, AnswerFault::Garbage);
}

QString ApplyNine(PanelOptions& options, const QString&) {
    return SetAnswerFault(options, AnswerFault::Nine);
}

QString ApplyLate(PanelOptions& options, const QString& value) {
    return ReadNumber("--late", value, 0, kMaxLateMs, options.faults.lateMs);
}

QString ApplyIgnoreFirst(PanelOptions& options, const QString& value) {
    return ReadNumber("--ignore-first", value, 0, kMaxCount, options.faults.ignoreFirst);
}

QString ApplyCloseAfter(PanelOptions& options, const QString& value) {
    return ReadNumber("--close-after", value, 1, kMaxCount, options.faults.closeAfter);
}

// Called after either option is stored, so the conflict is found whichever of the two comes first.
// A dribble of 0 means off, which is why --dribble starts at 1.
QString SetWriteFault(PanelOptions& options) {
    if (options.faults.dribbleMs > 0 && options.faults.split) {
        return QStringLiteral("--dribble and --split exclude each other");
    }
    return {};
}

QString ApplyDribble(PanelOptions& options, const QString& value) {
    if (auto error = ReadNumber("--dribble", value, 1, kMaxLateMs, options.faults.dribbleMs);
        !error.isEmpty()) {
        return error;
    }
    return SetWriteFault(options);
}

QString ApplySplit(PanelOptions& options, const QString&) {
    options.faults.split = true;
    return SetWriteFault(options);
}

QString ApplyWindow(PanelOptions& options, const QString&) {
    options.window = true;
    return {};
}

// ROWSxCOLUMNS, for instance 2x80.
QString ApplySize(PanelOptions& options, const QString& value) {
    // Exactly two parts are wanted: "2x80" gives 2 and 80, while "2x80x1" and "2X80" split into
    // three parts and one, and are refused.
    const auto parts = value.split(QLatin1Char('x'));
    const auto rows = parts.size() == 2 ? StrictNumber(parts[0], 1, kMaxRows) : std::nullopt;
    const auto columns =
        parts.size() == 2 ? StrictNumber(parts[1], kMinColumns, kMaxColumns) : std::nullopt;
    if (!rows || !columns) {
        return QStringLiteral(
                   "--size wants ROWSxCOLUMNS, rows 1 to %1 and columns %2 to %3, "
                   "not \"%4\"")
            .arg(kMaxRows)
            .arg(kMinColumns)
            .arg(kMaxColumns)
            .arg(value);
    }
    // Stored only when both numbers are good, so a bad value never leaves half a size behind.
    options.size = {*rows, *columns};
    return {};
}

QString ApplyHelp(PanelOptions& options, const QString&) {
    options.help = true;
    return {};
}

QString ApplyVersion(PanelOptions& options, const QString&) {
    options.version = true;
    return {};
}

using ApplyOption = QString (*)(PanelOptions& options, const QString& value);

// One row for each option. Whether value is null decides how ApplyArguments reads the option; the
// text itself serves only for messages and the usage.
struct OptionSpec {
    const char* name;
    const char* value;  // nullptr: the option takes no value
    const char* help;
    ApplyOption apply;
};

// Adding a row is enough to have an option both parsed and shown in the usage, which lists the
// rows in this order. Limits and defaults in the help are plain text: whoever changes a constant
// above must change them here as well.
constexpr OptionSpec kOptions[] = {
    {"--tcp", "[HOST:]PORT",
     "listen on TCP; HOST 127.0.0.1 unless given; PORT 0: a free one below 32768; "
     "repeatable",
     ApplyTcp},
    {"--serial", "DEVICE", "open the serial device (8N1); a pty works", ApplySerial},
    {"--baud", "N", "bit rate of the serial device (default 9600)", ApplyBaud},
    {"--id", "N",
     "play the display ID N, 0 to 255 (default 1); repeatable: with one --tcp or none, every "
     "link plays every ID; with several --tcp, the n-th --id is the display of the n-th --tcp",
     ApplyId},
    {"--fleet", "N",
     "play N displays (1 to 255), IDs 1 to N, each on its own port from --tcp-base on; "
     "instead of --tcp and --id",
     ApplyFleet},
    {"--tcp-base", "PORT",
     "the port of display 1 of --fleet on 127.0.0.1; display N listens "
     "on PORT+N-1",
     ApplyTcpBase},
    {"--state", "FILE", "rewrite FILE with the state dump after every frame", ApplyState},
    {"--silent", nullptr, "never answer (this and the options below apply to every display)",
     ApplySilent},
    {"--ack-as", "N", "answer with the acknowledgement of display ID N", ApplyAckAs},
    {"--garbage", nullptr, "answer with 8 bytes that are no acknowledgement", ApplyGarbage},
    {"--nine", nullptr, "answer with the acknowledgement and one byte more", ApplyNine},
    {"--late", "MS", "answer MS milliseconds late", ApplyLate},
    {"--ignore-first", "K", "ignore the first K attempts of every distinct frame",
     ApplyIgnoreFirst},
    {"--close-after", "K",
     "after K frames answer the last, then close the connection or the serial device",
     ApplyCloseAfter},
    {"--dribble", "MS", "write each byte of a reply on its own, MS milliseconds apart",
     ApplyDribble},
    {"--split", nullptr, "write each reply in two parts, 30 ms apart", ApplySplit},
    {"--window", nullptr,
     "show each played display ID in a window with what it was told last: the schedule it "
     "plays, the page it runs, or the page last written, and the rows it scrolls",
     ApplyWindow},
    {"--size", "ROWSxCOLUMNS",
     "text rows (1 to 12) and dot-columns (5 to 3000) of the panels in the window (default 2x80)",
     ApplySize},
    {"--help", nullptr, "show this help and exit", ApplyHelp},
    {"--version", nullptr, "show the version and exit", ApplyVersion},
};

// Names must match in full, with no abbreviations: "--ver" is unknown. The pointer returned leads
// into the static table, so it stays valid.
const OptionSpec* FindOption(const QString& name) {
    for (const auto& option : kOptions) {
        if (name == QLatin1String(option.name)) {
            return &option;
        }
    }
    return nullptr;
}

QString ApplyArguments(const QStringList& arguments, PanelOptions& options) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Both "--id=3" and "--id 3" are read. The first equals sign ends the name, so a value may
        // hold more of them: "--state=a=b" names the file "a=b".
        const auto equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const OptionSpec* option = FindOption(name);
        if (option == nullptr) {
            return QStringLiteral("unknown option \"%1\"").arg(argument);
        }
        QString value;
        if (option->value == nullptr) {
            // Even "--window=" is refused, although nothing follows the equals sign.
            if (equals >= 0) {
                return QStringLiteral("%1 takes no value").arg(name);
            }
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Steps past the value so that the loop doesn't read it as an option. It is taken
            // whatever it looks like: in "--state --window" the file is "--window".
            value = arguments[++i];
        } else {
            return QStringLiteral("%1 wants a value %2").arg(name, QLatin1String(option->value));
        }
        if (auto error = option->apply(options, value); !error.isEmpty()) {
            return error;
        }
    }
    return {};
}

// --fleet N --tcp-base PORT: a listener for each of the IDs 1 to N.
QString AddFleet(PanelOptions& options) {
    // ResolveDisplays calls this when at least one of the two is set, so a zero here means that
    // the other is missing.
    if (options.fleet == 0 || options.tcpBase == 0) {
        return QStringLiteral("--fleet and --tcp-base go together");
    }
    // Both lists are filled further down, so the check has to come first. An empty displayIds
    // still means that no --id was given: the default ID is added in ShareIds alone.
    if (!options.tcp.empty() || !options.displayIds.empty()) {
        return QStringLiteral(
            "--fleet plays the IDs 1 to N on ports of its own: "
            "give it without --tcp and --id");
    }
    // Checked as an int before the ports are narrowed to quint16, where 65536 would wrap to 0. For
    // example, base 65535 with a fleet of 2 needs 65536 and is refused.
    const int last = options.tcpBase + options.fleet - 1;
    if (last > kMaxPort) {
        return QStringLiteral("--fleet %1 --tcp-base %2 would need ports up to %3; they end at %4")
            .arg(options.fleet)
            .arg(options.tcpBase)
            .arg(last)
            .arg(kMaxPort);
    }
    // A base of 9000 and a fleet of 3 give ID 1 on 9000, ID 2 on 9001 and ID 3 on 9002.
    for (int id = 1; id <= options.fleet; ++id) {
        options.tcp.push_back(
            {QString::fromLatin1(kDefaultHost), static_cast<quint16>(options.tcpBase + id - 1)});
        options.displayIds.push_back(id);
    }
    // Both lists grew in step, so the same index in tcp and tcpDisplayIds means one display.
    options.tcpDisplayIds = options.displayIds;
    return {};
}

// Several listeners: the n-th --id is the display of the n-th --tcp.
QString PairListenersWithIds(PanelOptions& options) {
    // No default applies here: two --tcp without any --id are refused as well. The first arg()
    // fills both places marked %1.
    if (options.displayIds.size() != options.tcp.size()) {
        return QStringLiteral(
                   "%1 --tcp listeners want %1 --id, one for each in the same order, not %2")
            .arg(options.tcp.size())
            .arg(options.displayIds.size());
    }
    for (const int id : options.displayIds) {
        // Counting the whole list for each ID is quadratic, which is no matter for a list typed on
        // a command line.
        if (std::count(options.displayIds.begin(), options.displayIds.end(), id) > 1) {
            return QStringLiteral("--id %1 is given twice: each --tcp plays a display of its own")
                .arg(id);
        }
    }
    options.tcpDisplayIds = options.displayIds;
    return {};
}

// One listener or none: every link plays every ID, each ID once.
void ShareIds(PanelOptions& options) {
    // Keeps the order in which IDs first appear: 3, 1, 3 becomes 3, 1. Unlike the two functions
    // above, this one accepts repeats and leaves tcpDisplayIds alone.
    std::vector<int> ids;
    for (const int id : options.displayIds) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    if (ids.empty()) {
        ids.push_back(1);
    }
    options.displayIds = std::move(ids);
}

QString ResolveDisplays(PanelOptions& options) {
    // The fleet comes first because AddFleet adds listeners itself; it must see the list as the
    // user gave it.
    if (options.fleet > 0 || options.tcpBase > 0) {
        return AddFleet(options);
    }
    if (options.tcp.size() > 1) {
        return PairListenersWithIds(options);
    }
    ShareIds(options);
    return {};
}

}  // namespace

OptionsResult ParsePanelOptions(const QStringList& arguments) {
    OptionsResult result;
    result.error = ApplyArguments(arguments, result.options);
    // Help and version need no link, so they skip the checks below. An error still wins over them:
    // "--help --bogus" reports the unknown option.
    if (!result.error.isEmpty() || result.options.help || result.options.version) {
        return result;
    }
    result.error = ResolveDisplays(result.options);
    // Has to follow ResolveDisplays, which fills tcp for a fleet. A serial device alone is enough.
    if (result.error.isEmpty() && result.options.tcp.empty() &&
        result.options.serialDevice.isEmpty()) {
        result.error = QStringLiteral("nothing to play on: give --tcp, --fleet or --serial");
    }
    return result;
}

QString PanelUsage() {
    QString text = QStringLiteral(
        "Usage: pavrix-panel [OPTION]...\n"
        "Plays LED display panels: answers their frames and prints one line per frame.\n"
        "It plays on the links that --tcp, --fleet with --tcp-base, and --serial give:\n"
        "one of them at least.\n"
        "Each display keeps its own pages, schedules, rows and clock. With several --tcp, each\n"
        "listener plays one display: the n-th --id belongs to the n-th --tcp. The serial\n"
        "device plays every display of the process.\n");
    const auto label = [](const OptionSpec& option) {
        QString name = QLatin1String(option.name);
        if (option.value != nullptr) {
            name += QLatin1Char(' ') + QLatin1String(option.value);
        }
        return name;
    };
    // A first pass finds the longest label, so that the second can pad the others to it and the
    // help texts line up in one column.
    qsizetype width = 0;
    for (const auto& option : kOptions) {
        width = std::max(width, label(option).size());
    }
    for (const auto& option : kOptions) {
        text += QStringLiteral("  %1  %2\n")
                    .arg(label(option).leftJustified(width), QLatin1String(option.help));
    }
    return text;
}

}  // namespace pavrix
