// Draws the two windows that the metainfo's screenshots show, offscreen and
// without settings, into PNG files for the project's web pages.
// Usage: pavrix_screenshots FOLDER
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app/frm_main.h"
#include "pages/frm_msg_editor.h"
#include "platform/program_dir.h"
#include "platform/program_icon.h"
#include "platform/qt_prompts.h"

namespace {

constexpr char kPage[] =
    "*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n"
    "<L01><SA><CA>OPEN <CB>7 DAYS\r\n<L02><SA><CC>WELCOME\r\n";

bool Save(QWidget& window, const QString& path) {
    window.show();
    QCoreApplication::processEvents();
    return window.grab().save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: pavrix_screenshots FOLDER\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(pavrix::ProgramIcon());
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir files;
    QFile page(files.filePath(QStringLiteral("OPENING.MSG")));
    if (!files.isValid() || !QDir().mkpath(folder) || !page.open(QIODevice::WriteOnly) ||
        page.write(kPage) != qint64(sizeof kPage - 1) || !page.flush()) {
        std::fputs("pavrix_screenshots: cannot write the files\n", stderr);
        return 1;
    }
    // No settings: the window as a first start shows it, in English.
    pavrix::SetProgramDir(files.path());
    pavrix::QtPrompts prompts;
    pavrix::SetActivePrompts(&prompts);
    pavrix::frmMain window;
    pavrix::frmMsgEditor editor(&window);
    editor.OpenMsgFile(page.fileName());
    const bool saved = Save(window, folder + QStringLiteral("/main-window.png")) &&
                       Save(editor, folder + QStringLiteral("/message-editor.png"));
    pavrix::SetActivePrompts(nullptr);
    if (!saved) {
        std::fputs("pavrix_screenshots: cannot write the pictures\n", stderr);
        return 1;
    }
    return 0;
}
