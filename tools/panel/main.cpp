// pavrix-panel: plays LED display panels on TCP and a serial device, for use and
// tests of the controller without hardware.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <memory>

#include "platform/program_icon.h"
#include "tools/panel/panel_options.h"
#include "tools/panel/panel_server.h"
#include "tools/panel/panel_window.h"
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

QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Read before the application exists: only a window needs a display.
    const auto parsed = pavrix::ParsePanelOptions(Arguments(argc, argv));
    if (!parsed.error.isEmpty()) {
        PrintProblem(parsed.error);
        std::fputs(pavrix::PanelUsage().toUtf8().constData(), stderr);
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(pavrix::PanelUsage().toUtf8().constData(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::puts("pavrix-panel " PAVRIX_VERSION);
        return 0;
    }
    const std::unique_ptr<QCoreApplication> app =
        parsed.options.window ? std::make_unique<QApplication>(argc, argv)
                              : std::make_unique<QCoreApplication>(argc, argv);
    // Before the panel reports itself ready: from then on a signal may come.
    pavrix::QuitOnTerminationSignals(*app);
    pavrix::PanelServer server(parsed.options);
    QObject::connect(&server, &pavrix::PanelServer::report,
                     [](const QString& line) { PrintLine(stdout, line); });
    QObject::connect(&server, &pavrix::PanelServer::warning, &PrintProblem);
    QString error;
    if (!server.Start(error)) {
        PrintProblem(error);
        return 1;
    }
    std::unique_ptr<pavrix::PanelWindow> window;
    if (parsed.options.window) {
        QApplication::setWindowIcon(pavrix::ProgramIcon());
        window = std::make_unique<pavrix::PanelWindow>(server.state(), parsed.options.displayIds,
                                                       parsed.options.size);
        QObject::connect(&server, &pavrix::PanelServer::stateChanged, window.get(),
                         &pavrix::PanelWindow::refresh);
        window->show();
    }
    return app->exec();
}
