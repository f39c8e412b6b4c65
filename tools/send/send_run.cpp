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
#include "pages/page_send_checks.h"
#include "pages/page_transmission.h"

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

// The link of one request: a printer of the frames for --dry-run, else the
// link that SendMode selects, over the request's own port, client and timer.
class RequestLink {
public:
    RequestLink(const SendRequest& request, std::ostream& out) {
        m_timer.setInterval(request.tickMs);
        if (request.dryRun) {
            m_link = std::make_unique<DryRunLink>(kind(), [&out](const std::string& frame) {
                out << EscapeFrame(frame) << '\n' << std::flush;
            });
        } else {
            auto transfer = std::make_unique<TransferLink>(m_port, m_client, m_timer);
            m_transfer = transfer.get();
            m_link = std::move(transfer);
        }
    }

    static LinkKind kind() { return LinkKindForSendMode(LinkSettings.SendMode); }

    LinkOpenResult Open(const std::string& entry) {
        return m_transfer != nullptr ? m_transfer->Open(entry) : LinkOpenResult::Opened;
    }
    // The command dialog pauses before it closes its link.
    void Close(int pauseMs) {
        if (m_transfer != nullptr) {
            m_transfer->Pause(pauseMs);
            m_transfer->Close();
        }
    }
    FrameLink& link() { return *m_link; }

private:
    QSerialPort m_port;
    QTcpSocket m_client;
    TransferTimer m_timer;
    std::unique_ptr<FrameLink> m_link;
    TransferLink* m_transfer = nullptr;
};

void WarnOfNoLink(std::ostream& err) {
    err << "pavrix-send: SendMode \"" << LinkSettings.SendMode
        << "\" names neither RS232 nor TCPIP; nothing is sent\n";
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
    if (RequestLink::kind() == LinkKind::None) {
        WarnOfNoLink(err);
    }
    RequestLink link(request, out);
    const LinkOpenResult opened = link.Open(entry);
    if (opened != LinkOpenResult::Opened) {
        messages << LangTranslate(LinkOpenFailureText(opened)).toStdString() << '\n';
        return kExitFailed;
    }
    const CommandReport report = RunCommand(link.link(), command, id, request.page.value_or(""),
                                            QDateTime::currentDateTime());
    if (report.shown) {
        messages << report.text.toStdString() << '\n';
    }
    link.Close(300);
    return report.shown && report.success ? kExitOk : kExitFailed;
}

// The Send Message dialog's Send: the same checks in the same order, each
// ending with the dialog's message, then the download over the link.
int RunPageRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    std::ostream& messages = request.dryRun ? err : out;
    const auto tell = [&messages](const QString& text, int status) {
        messages << text.toStdString() << '\n';
        return status;
    };
    const QString& path = request.messageFile;
    const int id = *request.id;
    const std::string entry = DisplayEntryText(id);
    const std::string pageText = request.page.value_or("001");
    const QString refusal = PageSendRefusal(path, entry, pageText);
    if (!refusal.isEmpty()) {
        return tell(refusal, kExitInvalid);
    }
    const PageDestination display = ReadPageDestination(entry);
    // The dialog sends nothing and says nothing when no link is named.
    if (RequestLink::kind() == LinkKind::None) {
        WarnOfNoLink(err);
        return kExitFailed;
    }
    RequestLink link(request, out);
    const LinkOpenResult opened = link.Open(entry);
    if (opened != LinkOpenResult::Opened) {
        return tell(LangTranslate(LinkOpenFailureText(opened)), kExitFailed);
    }
    const bool sent = SendMsgFile(
        link.link(), [&err](const QString& status) { err << status.toStdString() << '\n'; }, path,
        id, PageDigits(pageText), display.rows, display.columns);
    const int status =
        sent ? tell(LangTranslate(QStringLiteral("Transmission finished!")), kExitOk)
             : tell(LangTranslate(QStringLiteral("Transmission failure!")), kExitFailed);
    link.Close(0);
    return status;
}

}  // namespace

int RunSendRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    if (request.subcommand == "list") {
        return ListDisplays(out);
    }
    if (request.subcommand == "page") {
        return RunPageRequest(request, out, err);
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
