/*
 * Turns the command line into a ProgramArguments value, without opening a file or printing
 * anything. ParseProgramArguments goes through the arguments once, from left to right, and asks
 * DocumentKindOf about each one that is not an option. The first bad argument ends the pass with
 * an error text.
 */
#include "app/program_arguments.h"

#include <QFileInfo>
#include <array>
#include <utility>

namespace pavrix {

namespace {

constexpr std::array<std::pair<const char*, DocumentKind>, 3> kSuffixes = {{
    {"msg", DocumentKind::Message},
    {"sch", DocumentKind::Schedule},
    {"srl", DocumentKind::Scrolling},
}};

}  // namespace

// Looks at the name alone, so the file need not exist. The suffix is what follows the last dot:
// week.old.SCH gives SCH, which matches sch and makes a Schedule.
std::optional<DocumentKind> DocumentKindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (const auto& [name, kind] : kSuffixes) {
        if (suffix.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return kind;
        }
    }
    return std::nullopt;
}

ProgramArguments ParseProgramArguments(const QStringList& arguments) {
    ProgramArguments parsed;
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options &&
                   (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            // The pass goes on after --help, so a bad argument later still sets the error, which
            // main tests before the help flag.
            parsed.help = true;
        } else if (options && argument == QLatin1String("--version")) {
            parsed.version = true;
        } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // A lone "-" is too short for this branch and is judged as a file name, as is -a.msg
            // once "--" has been seen.
            parsed.error = QStringLiteral("unknown option %1").arg(argument);
            return parsed;
        } else if (const auto kind = DocumentKindOf(argument)) {
            parsed.documents.push_back({*kind, argument});
        } else {
            parsed.error = QStringLiteral(
                               "%1 is no message (.msg), schedule (.sch) or scrolling message "
                               "(.srl) file")
                               .arg(argument);
            return parsed;
        }
    }
    return parsed;
}

QString ProgramUsage() {
    return QStringLiteral(
        "Usage: pavrix [OPTION]... [FILE]...\n"
        "Composes page messages, weekly schedules and scrolling messages for LED display\n"
        "panels and sends them over RS-232 or TCP/IP. Each FILE opens in its editor, one\n"
        "after another: a message file (.msg) in the Message Editor, a schedule file\n"
        "(.sch) in the Schedule Editor, a scrolling message file (.srl) in the Scrolling\n"
        "Message Editor; the suffix is matched without regard to case.\n"
        "\n"
        "Options:\n"
        "  --help      show this help and exit\n"
        "  --version   show the version and exit\n"
        "\n"
        "Exit status: 0 once the window is closed, 2 for an unknown option or a FILE of\n"
        "another kind.\n");
}

}  // namespace pavrix
