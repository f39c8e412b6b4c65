// pavrixd: the sign server, one owner of the links that runs the jobs other
// programs send it over HTTP.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <iostream>

#include "server/http_api.h"
#include "server/server_options.h"
#include "tools/send/send_common.h"
#include "tools/send/send_server.h"

namespace {

constexpr int kExitInvalid = 2;
constexpr int kExitFailed = 1;
// SIGINT and SIGTERM end the server within a second, however the links unwind.
constexpr int kStopDeadlineMs = 900;

// The settings and language files, as the program and pavrix-send read them.
bool LoadServerSettings(const QString& settingsFile) {
    return pavrix::LoadToolSettings(settingsFile, "pavrixd", std::cerr) !=
           pavrix::SettingsRead::Refused;
}

// SIGHUP through a descriptor that the event loop reads; blocked in every thread.
int ReloadSignalDescriptor() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

std::string AddressText(const QHostAddress& address, quint16 port) {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? '[' + address.toString() + ']'
                             : address.toString();
    return host.toStdString() + ':' + std::to_string(port);
}

// The token, when one is needed or given; false when the server must not start.
bool ReadAccess(const pavrix::ServerOptions& options, pavrix::ApiAccess& access) {
    access.allowOrigin = options.allowOrigin.toUtf8();
    if (options.tokenFile.isEmpty()) {
        if (!options.address.isLoopback()) {
            std::cerr << "pavrixd: listening on " << AddressText(options.address, options.port)
                      << ", beyond loopback, needs --token-file\n";
            return false;
        }
        return true;
    }
    std::string error;
    const std::optional<QByteArray> token = pavrix::ReadTokenFile(options.tokenFile, error);
    if (!token) {
        std::cerr << "pavrixd: " << error << '\n';
        return false;
    }
    access.token = *token;
    return true;
}

// The options of the command line, or the exit status once --help,
// --version or a wrong option has been answered.
std::variant<pavrix::ServerOptions, int> OptionsOrExit(const QCoreApplication& app) {
    std::vector<std::string> words;
    for (const QString& argument : app.arguments().mid(1)) {
        words.push_back(argument.toLocal8Bit().toStdString());
    }
    const pavrix::ParsedServerOptions parsed = pavrix::ParseServerOptions(words);
    if (!parsed.options) {
        std::cerr << "pavrixd: " << parsed.error << "\n\n" << pavrix::ServerUsage();
        return kExitInvalid;
    }
    if (parsed.options->help) {
        std::cout << pavrix::ServerUsage();
        return 0;
    }
    if (parsed.options->version) {
        std::cout << "pavrixd " PAVRIX_VERSION "\n";
        return 0;
    }
    return *parsed.options;
}

// Serves until SIGINT or SIGTERM; SIGHUP (read from `reloadFd`) reads the
// settings again.
int Serve(QCoreApplication& app, const pavrix::ServerOptions& options,
          const pavrix::ApiAccess& access, int reloadFd) {
    pavrix::SignServer server(options.config);
    if (QString error; !server.Open(error)) {
        std::cerr << "pavrixd: " << error.toStdString() << '\n';
        return kExitFailed;
    }
    pavrix::HttpApi api(server, access);
    if (!api.Listen(options.address, options.port)) {
        std::cerr << "pavrixd: cannot listen on " << AddressText(options.address, options.port)
                  << '\n';
        return kExitFailed;
    }
    std::cerr << "pavrixd: listening on " << AddressText(options.address, api.port()) << '\n'
              << std::flush;

    QObject::connect(&server, &pavrix::SignServer::stopped, &app, &QCoreApplication::quit);
    const pavrix::StopSignals stopSignals([&](int) {
        server.Stop();
        QTimer::singleShot(kStopDeadlineMs, &app, &QCoreApplication::quit);
    });
    QSocketNotifier reload(reloadFd, QSocketNotifier::Read);
    QObject::connect(&reload, &QSocketNotifier::activated, &app, [&] {
        signalfd_siginfo info{};
        while (::read(reloadFd, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        if (LoadServerSettings(options.settingsFile)) {
            std::cerr << "pavrixd: settings read again\n" << std::flush;
        }
    });
    return app.exec();
}

int Run(QCoreApplication& app, int reloadFd) {
    const std::variant<pavrix::ServerOptions, int> options = OptionsOrExit(app);
    if (const int* status = std::get_if<int>(&options)) {
        return *status;
    }
    const pavrix::ServerOptions& chosen = std::get<pavrix::ServerOptions>(options);
    pavrix::ApiAccess access;
    if (!ReadAccess(chosen, access) || !LoadServerSettings(chosen.settingsFile)) {
        return kExitInvalid;
    }
    return Serve(app, chosen, access, reloadFd);
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread starts, so that each inherits the mask.
    const int reloadFd = ReloadSignalDescriptor();
    pavrix::InstallStopSignals();
    QCoreApplication app(argc, argv);
    return Run(app, reloadFd);
}
