/*
 * Starts the Qt application, installs the prompts, shows the main window and runs the event loop
 * until it ends.
 */
#include <QApplication>

#include "app/frm_main.h"
#include "platform/program_icon.h"
#include "platform/qt_prompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pavrix"));
    // Every window, message box and file dialog shows it.
    QApplication::setWindowIcon(pavrix::ProgramIcon());
    // Declared before the window, so it is destroyed after it.
    pavrix::QtPrompts prompts;
    pavrix::SetActivePrompts(&prompts);
    pavrix::frmMain window;
    window.show();
    const int status = QApplication::exec();
    pavrix::SetActivePrompts(nullptr);
    return status;
}
