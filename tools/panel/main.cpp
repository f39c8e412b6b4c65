// pavrix-panel: plays LED display panels on TCP and a serial device, for use and
// tests of the controller without hardware.
#include <QCoreApplication>
#include <cstdio>

#include "tools/panel/panel_options.h"
#include "tools/panel/panel_server.h"
#include "tools/panel/quit_on_signals.h"

namespace {

// Each line goes out at once: tests and people read the report as it happens.
void PrintLine(std::FILE* stream, const QString& line) {
    std::fputs(line.toUtf8().append('\n').constData(), stream);
    std::fflush(stream);
}

void PrintProblem(const QString& text) {
    PrintLine(stderr, QStringLiteral("pavrix-panel: ") + text);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const auto parsed = pavrix::ParsePanelOptions(app.arguments().mid(1));
    if (!parsed.error.isEmpty()) {
        PrintProblem(parsed.error);
        std::fputs(pavrix::PanelUsage().toUtf8().constData(), stderr);
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(pavrix::PanelUsage().toUtf8().constData(), stdout);
        return 0;
    }
    // Before the panel reports itself ready: from then on a signal may come.
    pavrix::QuitOnTerminationSignals(app);
    pavrix::PanelServer server(parsed.options);
    QObject::connect(&server, &pavrix::PanelServer::report,
                     [](const QString& line) { PrintLine(stdout, line); });
    QObject::connect(&server, &pavrix::PanelServer::warning, &PrintProblem);
    QString error;
    if (!server.Start(error)) {
        PrintProblem(error);
        return 1;
    }
    return app.exec();
}
