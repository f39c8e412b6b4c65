#include "tools/send/send_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/async_link.h"
#include "link/command_transfer.h"
#include "link/link_frames.h"
#include "pages/page_transfer.h"
#include "platform/ini_file.h"
#include "platform/serial_devices.h"
#include "schedules/schedule_transfer.h"
#include "scrolling/shift_transfer.h"

namespace pavrix {

namespace {

struct CommandName {
    const char* name;
    Command command;
};

constexpr std::array<CommandName, 5> kCommands = {{
    {"poll", Command::Polling},
    {"clock", Command::SetClock},
    {"delete-all", Command::DeleteAll},
    {"delete-page", Command::DeletePage},
    {"run-page", Command::RunPage},
}};

int ListDisplays(std::ostream& out, std::ostream& err) {
    // Which of the two places (beside the program, the user's folder) was read.
    err << "pavrix-send: settings " << QDir::toNativeSeparators(SettingsFilePath()).toStdString()
        << (QFileInfo::exists(SettingsFilePath()) ? "" : " (absent)") << '\n';
    for (const std::string& entry : DisplayIdListEntries(true)) {
        out << entry << '\n';
    }
    return kExitOk;
}

// The serial devices, as the configuration dialog lists them.
int ListPorts(std::ostream& out) {
    for (const SerialDeviceLine& line : ListSerialDevices(IniFile::Load(SettingsFilePath()))) {
        out << SerialDeviceText(line).toLocal8Bit().toStdString() << '\n';
    }
    return kExitOk;
}

// The display's entry of the ID list, as the dialogs pick it; empty for a
// display that is not configured.
std::string DisplayEntryText(int id, bool withAddress = true) {
    for (std::string& entry : DisplayIdListEntries(withAddress)) {
        if (ParseDisplayIdEntry(entry).id == id) {
            return std::move(entry);
        }
    }
    return {};
}

// The link of one request: a printer of the frames for --dry-run, else the
// link that SendMode selects (or the serial link, whatever SendMode says, for
// a download that always goes by serial), over the request's own timer.
std::unique_ptr<AsyncLink> MakeRequestLink(const SendRequest& request, TransferTimer& timer,
                                           std::ostream& out, bool serialOnly) {
    timer.setInterval(request.tickMs);
    if (request.dryRun) {
        const LinkKind kind =
            serialOnly ? LinkKind::Serial : LinkKindForSendMode(LinkSettings.SendMode);
        return std::make_unique<DryRunLink>(kind, [&out](const std::string& frame) {
            out << EscapeFrame(frame) << '\n' << std::flush;
        });
    }
    if (serialOnly) {
        return std::make_unique<SerialLink>(nullptr, &timer);
    }
    return MakeTransferLink(nullptr, nullptr, &timer);
}

void WarnOfNoLink(std::ostream& err) {
    err << "pavrix-send: SendMode \"" << LinkSettings.SendMode
        << "\" names neither RS232 nor TCPIP; nothing is sent\n";
}

// With --dry-run the frames own standard output and every message goes to errors.
std::ostream& MessagesStream(const SendRequest& request, std::ostream& out, std::ostream& err) {
    return request.dryRun ? err : out;
}

// SIGINT and SIGTERM while a transfer runs: the handler only writes the
// signal's number into a pipe, which the event loop reads.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
    errno = saved;
}

// Hands SIGINT and SIGTERM to `onSignal` from the event loop for as long as
// it lives, and then puts the earlier handlers back.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int)> onSignal) {
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                         [onSignal = std::move(onSignal)] {
                             unsigned char number = 0;
                             while (::read(g_signalPipe[0], &number, 1) == 1) {
                                 onSignal(number);
                             }
                         });
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_oldInt);
        ::sigaction(SIGTERM, &action, &m_oldTerm);
        m_installed = true;
    }
    ~StopSignals() {
        if (m_installed) {
            ::sigaction(SIGINT, &m_oldInt, nullptr);
            ::sigaction(SIGTERM, &m_oldTerm, nullptr);
        }
        m_notifier.reset();
        for (int& fd : g_signalPipe) {
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
    bool m_installed = false;
};

// How a transfer of the tool ended.
struct TransferEnd {
    TransferResult result = TransferResult::Failed;
    bool told = false;  // it reported a message
    int signal = 0;     // the signal that cancelled it
};

// Runs the transfer to its end: its messages on `messages`, their detail and
// its status texts (when `statuses`) on errors.
TransferEnd RunTransfer(Transfer& transfer, std::ostream& messages, std::ostream& err,
                        bool statuses) {
    TransferEnd end;
    QObject::connect(&transfer, &Transfer::messageReported, [&](const TransferMessage& message) {
        end.told = true;
        messages << message.text.toStdString() << '\n' << std::flush;
        if (!message.detail.isEmpty()) {
            err << "pavrix-send: " << message.detail.toStdString() << '\n' << std::flush;
        }
    });
    if (statuses) {
        QObject::connect(&transfer, &Transfer::statusChanged, [&](const QString& text) {
            // The cancel's own status is told once, as the message.
            if (end.signal == 0) {
                err << text.toStdString() << '\n';
            }
        });
    }
    // The only event loop of the tool: it runs while the transfer does.
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&transfer, &Transfer::finished, [&](TransferResult result) {
        end.result = result;
        finished = true;
        loop.quit();
    });
    const StopSignals stopSignals([&](int signal) {
        if (end.signal == 0) {
            end.signal = signal;
        }
        transfer.cancel();
    });
    transfer.start();
    if (!finished) {
        loop.exec();
    }
    if (end.result == TransferResult::Cancelled) {
        messages << LangTranslate(QStringLiteral("Transfer cancelled!")).toStdString() << '\n'
                 << std::flush;
    }
    return end;
}

// The exit status of a cancelled transfer: 128 and the signal.
int CancelledStatus(const TransferEnd& end) { return 128 + (end.signal ? end.signal : SIGINT); }

int RunCommandRequest(const SendRequest& request, Command command, std::ostream& out,
                      std::ostream& err) {
    const int id = *request.id;
    const std::string entry = DisplayEntryText(id);
    if (entry.empty()) {
        err << "pavrix-send: display " << id << " is not configured\n";
        return kExitInvalid;
    }
    if (LinkKindForSendMode(LinkSettings.SendMode) == LinkKind::None) {
        WarnOfNoLink(err);
    }
    TransferTimer timer;
    const std::string page = request.page.value_or("");
    CommandTransfer transfer(MakeRequestLink(request, timer, out, false), entry, int(command),
                             [page] { return std::optional<std::string>(page); });
    const TransferEnd end =
        RunTransfer(transfer, MessagesStream(request, out, err), err, /*statuses=*/false);
    if (end.result == TransferResult::Cancelled) {
        return CancelledStatus(end);
    }
    return end.result == TransferResult::Succeeded && end.told ? kExitOk : kExitFailed;
}

// What the downloads share once the transfer is made: with no link named the
// dialogs send nothing and say nothing, and the tool says why; a refusal of
// the input is an invalid request.
int RunDownload(const SendRequest& request, Transfer& transfer, std::ostream& out,
                std::ostream& err) {
    const TransferEnd end = RunTransfer(transfer, MessagesStream(request, out, err), err, true);
    switch (end.result) {
        case TransferResult::Succeeded:
            return kExitOk;
        case TransferResult::Failed:
            return kExitFailed;
        case TransferResult::Cancelled:
            return CancelledStatus(end);
        case TransferResult::Refused:
            break;
    }
    if (!end.told && transfer.link().kind() == LinkKind::None) {
        WarnOfNoLink(err);
        return kExitFailed;
    }
    return kExitInvalid;
}

// The Send Message dialog's Send: the same checks in the same order, each
// ending with the dialog's message, then the download over the link.
int RunPageRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    TransferTimer timer;
    PageTransfer transfer(MakeRequestLink(request, timer, out, false), request.file,
                          DisplayEntryText(*request.id), request.page.value_or("001"));
    return RunDownload(request, transfer, out, err);
}

// The Send Schedule dialog's Send, for a file that no editor has read: its
// header gives the dimension that the dialog's labels hold. The download's
// own messages (a letter outside A to J, a message file that does not fit, a
// page that failed) come before the final one.
int RunScheduleRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    TransferTimer timer;
    ScheduleTransfer transfer(MakeRequestLink(request, timer, out, false), request.file,
                              DisplayEntryText(*request.id), request.letter, std::nullopt);
    return RunDownload(request, transfer, out, err);
}

// The Send Scrolling Message dialog's Send, over the serial link whatever
// SendMode says, for a file that no Browse has checked.
int RunScrollRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    TransferTimer timer;
    ShiftTransfer transfer(MakeRequestLink(request, timer, out, true), request.file,
                           DisplayEntryText(*request.id, false), request.row,
                           ShiftTransfer::FileSource::Unchecked);
    return RunDownload(request, transfer, out, err);
}

}  // namespace

int RunSendRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    if (request.subcommand == "list") {
        return ListDisplays(out, err);
    }
    if (request.subcommand == "ports") {
        return ListPorts(out);
    }
    if (request.subcommand == "page") {
        return RunPageRequest(request, out, err);
    }
    if (request.subcommand == "schedule") {
        return RunScheduleRequest(request, out, err);
    }
    if (request.subcommand == "scroll") {
        return RunScrollRequest(request, out, err);
    }
    const auto known = std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandName& c) {
        return request.subcommand == c.name;
    });
    if (known == kCommands.end()) {
        err << "pavrix-send: unknown command \"" << request.subcommand << "\"\n";
        return kExitInvalid;
    }
    return RunCommandRequest(request, known->command, out, err);
}

}  // namespace pavrix
