#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/frm_main.h"
#include "app/program_arguments.h"
#include "platform/program_icon.h"
#include "platform/qt_prompts.h"

namespace {

QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Read before the application exists: --help and --version need no display.
    const pavrix::ProgramArguments parsed = pavrix::ParseProgramArguments(Arguments(argc, argv));
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "pavrix: %s\n\n%s", parsed.error.toLocal8Bit().constData(),
                     pavrix::ProgramUsage().toUtf8().constData());
        return 2;
    }
    if (parsed.help) {
        std::fputs(pavrix::ProgramUsage().toUtf8().constData(), stdout);
        return 0;
    }
    if (parsed.version) {
        std::puts("pavrix " PAVRIX_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pavrix"));
    QApplication::setApplicationVersion(QStringLiteral(PAVRIX_VERSION));
    // Every window, message box and file dialog shows it.
    QApplication::setWindowIcon(pavrix::ProgramIcon());
    pavrix::QtPrompts prompts;
    pavrix::SetActivePrompts(&prompts);
    pavrix::frmMain window;
    window.show();
    // The editors open over the shown window, as its buttons open them.
    QTimer::singleShot(0, &window, [&window, &parsed] { window.OpenDocuments(parsed.documents); });
    const int status = QApplication::exec();
    pavrix::SetActivePrompts(nullptr);
    return status;
}
