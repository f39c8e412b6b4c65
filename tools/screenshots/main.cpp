// Draws the program's windows into PNG files, for the README and for a look
// at every window in both languages:
//   pavrix-screenshots FOLDER --panels PORT,PORT,PORT [--german]
// The ports are virtual panels on 127.0.0.1 that the status board polls: a
// 2 x 80 and a 12 x 240 display that answer and one that never does.
// Run it under an X server (scripts/screenshots.sh starts Xvfb and the
// panels), so that the windows are laid out and drawn as on a desktop.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frm_displays.h"
#include "app/frm_main.h"
#include "app/frm_transfer_log.h"
#include "core/display_names.h"
#include "core/frm_config.h"
#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/link_factory.h"
#include "pages/frm_dimension.h"
#include "pages/frm_msg_editor.h"
#include "pages/frm_send_msg.h"
#include "pages/message_file.h"
#include "pages/text_page.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "schedules/frm_delay.h"
#include "schedules/frm_schedule.h"
#include "schedules/frm_send_sch.h"
#include "scrolling/frm_send_shift.h"
#include "scrolling/frm_shift_msg.h"
#include "transfer/frm_command.h"
#include "transfer/frm_page.h"

namespace pavrix {
namespace {

// Answers every question with its safest answer and every file dialog with
// the next file queued: no window waits for a person.
class QueuedPrompts : public Prompts {
public:
    PromptAnswer Message(const QString&, const QString&, PromptIcon,
                         PromptButtons buttons) override {
        return SafestAnswer(buttons);
    }
    std::optional<QString> ChooseFile(const FileDialogRequest&) override {
        if (files.empty()) {
            return std::nullopt;
        }
        QString next = files.front();
        files.pop_front();
        return next;
    }
    void Beep() override {}

    std::deque<QString> files;
};

// Lets the window lay itself out and draw (the previews draw a turn later).
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool Shoot(QWidget& window, const QString& path) {
    window.show();
    window.raise();
    Settle();
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

// Shown as a maximised window: the screen's size, also without a window
// manager to act on the request.
void Maximise(QWidget& window) {
    window.showMaximized();
    window.setGeometry(window.screen()->availableGeometry());
}

QString WritePage(const QString& folder, const QString& name, int rows, int columns,
                  const std::vector<std::string>& lines) {
    const TextPageOutcome outcome = TextToPage(lines, {rows, columns, false}, {true});
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (const auto* page = std::get_if<PageMessage>(&outcome);
        page && file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::fromStdString(MsgFileText(*page)));
    }
    return path;
}

// Where the pictures go: FOLDER/NAME.png, or NAME-de.png in German.
struct ShotNames {
    QString folder;
    QString suffix;
    QString operator()(const char* base) const {
        return folder + QLatin1Char('/') + QLatin1String(base) + suffix + QStringLiteral(".png");
    }
};

// A port of 127.0.0.1 below 32768 that refuses every connection while the
// socket is open: bound, never listening, so that nobody else listens there.
class ClosedPort {
public:
    ClosedPort() : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        for (int port = 20000; m_socket >= 0 && port < 32768; ++port) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(quint16(port));
            if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                m_port = port;
                return;
            }
        }
    }
    ~ClosedPort() {
        if (m_socket >= 0) {
            ::close(m_socket);
        }
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return m_port; }

private:
    int m_socket;
    int m_port = 0;
};

// The ports of the virtual panels that the command line names.
struct PanelPorts {
    int small = 0;   // answers, 2 x 80
    int large = 0;   // answers, 12 x 240
    int silent = 0;  // never answers
};

std::optional<PanelPorts> ReadPanelPorts(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--panels"));
    if (at < 0 || at + 1 >= args.size()) {
        return std::nullopt;
    }
    const QStringList ports = args[at + 1].split(QLatin1Char(','));
    std::vector<int> numbers;
    for (const QString& text : ports) {
        bool ok = false;
        const int port = text.toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            return std::nullopt;
        }
        numbers.push_back(port);
    }
    if (numbers.size() != 3) {
        return std::nullopt;
    }
    return PanelPorts{numbers[0], numbers[1], numbers[2]};
}

std::string Loopback(int port) { return "127.0.0.1:" + std::to_string(port); }

// A program folder of its own, with its settings and language file, and
// four named displays in two groups on loopback, saved as the configuration
// dialog would: the board finds two online, one silent, one that refuses.
void PrepareProgramFolder(const QTemporaryDir& dir, bool german, const PanelPorts& panels,
                          int closedPort) {
    SetProgramDir(dir.path());
    QFile::copy(QStringLiteral(PAVRIX_EXAMPLES "/langSetting.INI"),
                dir.filePath(QStringLiteral("langSetting.INI")));
    QFile ini(dir.filePath(QStringLiteral("pavrix.ini")));
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write(german ? "[Language]\r\nLanguage=2\r\n" : "[Language]\r\nLanguage=1\r\n");
        ini.close();
    }
    DisplayTableType displays{};
    displays[1] = {2, 80, 1, Loopback(panels.small)};
    displays[2] = {12, 240, 1, Loopback(panels.large)};
    displays[3] = {12, 3000, 0, Loopback(panels.silent)};
    displays[4] = {2, 80, 1, Loopback(closedPort)};
    DisplayNaming naming;
    naming.names[1] = QStringLiteral("Platform 1");
    naming.names[2] = QStringLiteral("Concourse");
    naming.names[3] = QStringLiteral("Hall");
    naming.names[4] = QStringLiteral("Platform 2");
    naming.groups = {{QStringLiteral("Platforms"), {1, 4}, std::nullopt},
                     {QStringLiteral("Station"), {2, 3}, std::nullopt}};
    SaveSettings(displays, 1, 9600, 1, &naming);
}

struct EditorShot {
    QString file;
    const char* normal;
    const char* maximised;
};

// A small, a full and a very wide page, each as the editor shows it.
std::vector<EditorShot> WriteExamplePages(const QString& folder) {
    const QString small = WritePage(folder, QStringLiteral("PLATFORM.MSG"), 2, 80,
                                    {"{green}Next train", "{yellow}{time}{right}Pl. 3"});
    const QString station =
        WritePage(folder, QStringLiteral("STATION.MSG"), 12, 240,
                  {"{centre}{rainbow}Central Station", "{green}Dest.{right}{yellow}Dep.",
                   "{red}Harbour{right}{blink}Now", "{3d-red-green}Airport{right}14:05",
                   "{compressed}{yellow}Platform change: 4 -> 6", "{graphic A} Tickets",
                   "{date} {time}", "{red-on-green}Delays", "{normal-bold}Lines 1 2 3",
                   "{shadow-yellow-red}Welcome", "{green}Thank you", "{right}{yellow}12 x 240"});
    std::vector<std::string> longLines;
    for (int i = 1; i <= 12; ++i) {
        longLines.push_back("{green}Line " + std::to_string(i) +
                            " {yellow}of a sign three thousand dots wide {red}- " +
                            std::string(200, '.'));
    }
    const QString wide = WritePage(folder, QStringLiteral("HALL.MSG"), 12, 3000, longLines);
    return {EditorShot{small, "editor-2x80", "editor-2x80-max"},
            EditorShot{station, "editor-12x240", "editor-12x240-max"},
            EditorShot{wide, "editor-12x3000", "editor-12x3000-max"}};
}

bool ShootEditors(const std::vector<EditorShot>& shots, QueuedPrompts& prompts,
                  const ShotNames& name) {
    bool ok = true;
    for (const EditorShot& shot : shots) {
        frmMsgEditor editor(LinkFactory::FromSettings());
        prompts.files.push_back(shot.file);
        editor.findChild<QPushButton*>(QStringLiteral("butOpen"))->click();
        ok = Shoot(editor, name(shot.normal)) && ok;
        Maximise(editor);
        ok = Shoot(editor, name(shot.maximised)) && ok;
        editor.hide();
    }
    return ok;
}

bool ShootWindows(const ShotNames& name) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"schedule", [] { return std::make_unique<frmSchedule>(LinkFactory::FromSettings()); }},
        {"scrolling", [] { return std::make_unique<frmShiftMsg>(LinkFactory::FromSettings()); }},
        {"config", [] { return std::make_unique<frmConfig>(); }},
        {"command", [] { return std::make_unique<frmCommand>(LinkFactory::FromSettings()); }},
        {"page", [] { return std::make_unique<frmPage>(); }},
        {"dimension", [] { return std::make_unique<frmDimension>(); }},
        {"delay", [] { return std::make_unique<frmDelay>(); }},
        {"send-message", [] { return std::make_unique<frmSendMsg>(LinkFactory::FromSettings()); }},
        {"send-schedule", [] { return std::make_unique<frmSendSch>(LinkFactory::FromSettings()); }},
        {"send-scrolling",
         [] { return std::make_unique<frmSendShift>(LinkFactory::FromSettings()); }},
        {"transfer-log", [] { return std::make_unique<frmTransferLog>(); }},
    };
    bool ok = true;
    for (const auto& [base, open] : windows) {
        const std::unique_ptr<QWidget> window = open();
        ok = Shoot(*window, name(base)) && ok;
        window->hide();
    }
    return ok;
}

// The status board polls every display as it opens: it is drawn once that
// poll has ended, each row telling what its display answered.
bool ShootBoard(const ShotNames& name) {
    frmDisplays board(LinkFactory::FromSettings());
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&board, &frmDisplays::runFinished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // A guard against a poll that never ends; it lasts a few seconds.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    board.show();
    loop.exec();
    if (!ended) {
        std::printf("FAILED %s: the opening poll did not end\n", qPrintable(name("displays")));
        return false;
    }
    // Wide enough for the causes at the right, as on a desktop screen.
    board.resize(std::min(1560, board.screen()->availableGeometry().width()), board.height());
    const bool ok = Shoot(board, name("displays"));
    board.hide();
    return ok;
}

}  // namespace
}  // namespace pavrix

int main(int argc, char** argv) {
    using namespace pavrix;
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::optional<PanelPorts> panels = ReadPanelPorts(args);
    if (args.size() < 2 || !panels) {
        std::fprintf(stderr,
                     "usage: pavrix-screenshots FOLDER --panels PORT,PORT,PORT [--german]\n");
        return 2;
    }
    const ClosedPort closed;
    if (closed.port() == 0) {
        std::fprintf(stderr, "pavrix-screenshots: no loopback port to hold closed\n");
        return 1;
    }
    const bool german = args.contains(QStringLiteral("--german"));
    const ShotNames name{QDir(args[1]).absolutePath(), german ? QStringLiteral("-de") : QString()};
    QDir().mkpath(name.folder);
    QTemporaryDir dir;
    PrepareProgramFolder(dir, german, *panels, closed.port());
    QueuedPrompts prompts;
    SetActivePrompts(&prompts);

    frmMain main;
    bool ok = Shoot(main, name("main"));
    ok = ShootEditors(WriteExamplePages(dir.path()), prompts, name) && ok;
    ok = ShootWindows(name) && ok;
    ok = ShootBoard(name) && ok;
    SetActivePrompts(nullptr);
    return ok ? 0 : 1;
}
