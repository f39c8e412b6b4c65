#include "tools/send/send_run.h"

#include <QDateTime>
#include <QSerialPort>
#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <memory>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/frame_link.h"
#include "link/link_frames.h"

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

int ListDisplays(std::ostream& out) {
    for (const std::string& entry : DisplayIdListEntries(true)) {
        out << entry << '\n';
    }
    return kExitOk;
}

// The display's entry of the ID list, as the dialogs pick it.
std::string DisplayEntryText(int id) {
    for (std::string& entry : DisplayIdListEntries(true)) {
        if (ParseDisplayIdEntry(entry).id == id) {
            return std::move(entry);
        }
    }
    return {};
}

int RunCommandRequest(const SendRequest& request, Command command, std::ostream& out,
                      std::ostream& err) {
    const int id = *request.id;
    const std::string entry = DisplayEntryText(id);
    if (entry.empty()) {
        err << "pavrix-send: display " << id << " is not configured\n";
        return kExitInvalid;
    }
    // With --dry-run the frames own standard output and every message goes to errors.
    std::ostream& messages = request.dryRun ? err : out;
    const LinkKind kind = LinkKindForSendMode(LinkSettings.SendMode);
    if (kind == LinkKind::None) {
        err << "pavrix-send: SendMode \"" << LinkSettings.SendMode
            << "\" names neither RS232 nor TCPIP; nothing is sent\n";
    }

    QSerialPort port;
    QTcpSocket client;
    TransferTimer timer;
    timer.setInterval(request.tickMs);
    std::unique_ptr<FrameLink> link;
    TransferLink* transferLink = nullptr;
    if (request.dryRun) {
        link = std::make_unique<DryRunLink>(kind, [&out](const std::string& frame) {
            out << EscapeFrame(frame) << '\n' << std::flush;
        });
    } else {
        auto opened = std::make_unique<TransferLink>(port, client, timer);
        const LinkOpenResult result = opened->Open(entry);
        if (result != LinkOpenResult::Opened) {
            messages << LangTranslate(LinkOpenFailureText(result)).toStdString() << '\n';
            return kExitFailed;
        }
        transferLink = opened.get();
        link = std::move(opened);
    }

    const CommandReport report =
        RunCommand(*link, command, id, request.page.value_or(""), QDateTime::currentDateTime());
    if (report.shown) {
        messages << report.text.toStdString() << '\n';
    }
    if (transferLink != nullptr) {
        transferLink->Pause(300);
        transferLink->Close();
    }
    return report.shown && report.success ? kExitOk : kExitFailed;
}

}  // namespace

int RunSendRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    if (request.subcommand == "list") {
        return ListDisplays(out);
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
