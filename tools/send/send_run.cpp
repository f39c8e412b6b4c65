#include "tools/send/send_run.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/frame_link.h"
#include "link/link_frames.h"
#include "link/link_layer.h"
#include "pages/page_send_checks.h"
#include "pages/page_transmission.h"
#include "platform/ini_file.h"
#include "platform/serial_devices.h"
#include "schedules/schedule_file.h"
#include "schedules/schedule_transmission.h"
#include "scrolling/shift_file.h"
#include "scrolling/shift_transmission.h"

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
// a download that always goes by serial), over the request's own port, client
// and timer.
class RequestLink {
public:
    RequestLink(const SendRequest& request, std::ostream& out, bool serialOnly = false) {
        m_timer.setInterval(request.tickMs);
        if (request.dryRun) {
            m_link = std::make_unique<DryRunFrameLink>(
                serialOnly ? LinkKind::Serial : kind(), [&out](const std::string& frame) {
                    out << EscapeFrame(frame) << '\n' << std::flush;
                });
        } else if (serialOnly) {
            auto serial = std::make_unique<SerialFrameLink>(m_port, m_timer);
            m_serial = serial.get();
            m_link = std::move(serial);
        } else {
            auto transfer = std::make_unique<TransferLink>(m_port, m_client, m_timer);
            m_transfer = transfer.get();
            m_link = std::move(transfer);
        }
    }

    static LinkKind kind() { return LinkKindForSendMode(LinkSettings.SendMode); }

    LinkOpenResult Open(const std::string& entry) {
        if (m_serial != nullptr) {
            return OpenSerialPort(m_port) ? LinkOpenResult::Opened : LinkOpenResult::SerialFailed;
        }
        return m_transfer != nullptr ? m_transfer->Open(entry) : LinkOpenResult::Opened;
    }
    // The command dialog pauses before it closes its link.
    void Close(int pauseMs) {
        if (m_transfer != nullptr) {
            m_transfer->Pause(pauseMs);
            m_transfer->Close();
        } else if (m_serial != nullptr) {
            m_serial->Pause(pauseMs);
            CloseSerialPort(m_port);
        }
    }
    FrameLink& link() { return *m_link; }
    // The cause of a serial port that did not open, empty for any other link.
    QString openFailureCause(LinkOpenResult opened) const {
        return opened == LinkOpenResult::SerialFailed ? SerialOpenFailureCause(m_port) : QString();
    }

private:
    QSerialPort m_port;
    QTcpSocket m_client;
    TransferTimer m_timer;
    std::unique_ptr<FrameLink> m_link;
    TransferLink* m_transfer = nullptr;
    SerialFrameLink* m_serial = nullptr;
};

void WarnOfNoLink(std::ostream& err) {
    err << "pavrix-send: SendMode \"" << LinkSettings.SendMode
        << "\" names neither RS232 nor TCPIP; nothing is sent\n";
}

// With --dry-run the frames own standard output and every message goes to errors.
std::ostream& MessagesStream(const SendRequest& request, std::ostream& out, std::ostream& err) {
    return request.dryRun ? err : out;
}

int Tell(std::ostream& messages, const QString& text, int status) {
    messages << text.toStdString() << '\n';
    return status;
}

// The message of a link that did not open, and on errors its cause, as the
// dialogs show it below the message.
int TellOpenFailure(const RequestLink& link, LinkOpenResult opened, std::ostream& messages,
                    std::ostream& err) {
    const int status = Tell(messages, LangTranslate(LinkOpenFailureText(opened)), kExitFailed);
    if (const QString cause = link.openFailureCause(opened); !cause.isEmpty()) {
        err << "pavrix-send: " << cause.toStdString() << '\n';
    }
    return status;
}

int RunCommandRequest(const SendRequest& request, Command command, std::ostream& out,
                      std::ostream& err) {
    const int id = *request.id;
    const std::string entry = DisplayEntryText(id);
    if (entry.empty()) {
        err << "pavrix-send: display " << id << " is not configured\n";
        return kExitInvalid;
    }
    std::ostream& messages = MessagesStream(request, out, err);
    if (RequestLink::kind() == LinkKind::None) {
        WarnOfNoLink(err);
    }
    RequestLink link(request, out);
    const LinkOpenResult opened = link.Open(entry);
    if (opened != LinkOpenResult::Opened) {
        return TellOpenFailure(link, opened, messages, err);
    }
    const CommandReport report = RunCommand(link.link(), command, id, request.page.value_or(""),
                                            QDateTime::currentDateTime());
    if (report.shown) {
        messages << report.text.toStdString() << '\n';
    }
    link.Close(300);
    return report.shown && report.success ? kExitOk : kExitFailed;
}

// How a download ended: the operator's message (English) and the exit status.
struct DownloadEnd {
    const char* message;
    int status;
};

using Download = std::function<DownloadEnd(FrameLink& link, const SendStatus& status)>;

// What the downloads do once their checks have passed: the link that the
// settings name (the serial link for `serialOnly`), opened for the display, the download with its
// status texts on errors, the final message, and the link closed after it.
int RunDownload(const SendRequest& request, const std::string& entry, std::ostream& out,
                std::ostream& err, const Download& download, bool serialOnly = false) {
    std::ostream& messages = MessagesStream(request, out, err);
    // The dialogs send nothing and say nothing when no link is named.
    if (!serialOnly && RequestLink::kind() == LinkKind::None) {
        WarnOfNoLink(err);
        return kExitFailed;
    }
    RequestLink link(request, out, serialOnly);
    const LinkOpenResult opened = link.Open(entry);
    if (opened != LinkOpenResult::Opened) {
        return TellOpenFailure(link, opened, messages, err);
    }
    const DownloadEnd end = download(
        link.link(), [&err](const QString& status) { err << status.toStdString() << '\n'; });
    const int status = Tell(messages, LangTranslate(QLatin1String(end.message)), end.status);
    link.Close(0);
    return status;
}

// The Send Message dialog's Send: the same checks in the same order, each
// ending with the dialog's message, then the download over the link.
int RunPageRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    const QString& path = request.file;
    const int id = *request.id;
    const std::string entry = DisplayEntryText(id);
    const std::string pageText = request.page.value_or("001");
    const QString refusal = PageSendRefusal(path, entry, pageText);
    if (!refusal.isEmpty()) {
        return Tell(MessagesStream(request, out, err), refusal, kExitInvalid);
    }
    const PageDestination display = ReadPageDestination(entry);
    return RunDownload(request, entry, out, err, [&](FrameLink& link, const SendStatus& status) {
        return SendMsgFile(link, status, path, id, PageDigits(pageText), display.rows,
                           display.columns)
                   ? DownloadEnd{"Transmission finished!", kExitOk}
                   : DownloadEnd{"Transmission failure!", kExitFailed};
    });
}

// The Send Schedule dialog's checks, in its order, for a file that no editor
// has read: its header gives the dimension that the dialog's labels hold.
// The operator's message (translated) of the first that refuses, else empty.
QString ScheduleSendRefusal(const QString& path, std::string_view entry) {
    if (!IsExistingFile(path)) {
        return LangTranslate(QStringLiteral("File not found"));
    }
    if (entry.empty()) {
        return LangTranslate(QStringLiteral("No ID Selected!"));
    }
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    if (!CheckSchFileHeader(path, rows, columns)) {
        return LangTranslate(QStringLiteral("Error in opening file")) + "!";
    }
    const PageDestination display = ReadPageDestination(entry);
    if (rows != display.rows || columns != display.columns) {
        return LangTranslate(QStringLiteral("Dimension not matched!"));
    }
    return QString();
}

// A refusal sent nothing: the download's input was wrong, not the transfer.
DownloadEnd ScheduleDownloadEnd(ScheduleSendResult result, LinkKind kind) {
    switch (result) {
        case ScheduleSendResult::Sent:
            return kind == LinkKind::Tcp
                       ? DownloadEnd{"Schedules file is sent successfully through network", kExitOk}
                       : DownloadEnd{"Transmission finished!", kExitOk};
        case ScheduleSendResult::Refused:
            return DownloadEnd{"Transmission failure!", kExitInvalid};
        case ScheduleSendResult::Failed:
            break;
    }
    return DownloadEnd{"Transmission failure!", kExitFailed};
}

// The Send Schedule dialog's Send. The download's own messages (a letter
// outside A to J, a message file that does not fit, a page that failed) come
// before the final one.
int RunScheduleRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    std::ostream& messages = MessagesStream(request, out, err);
    const QString& path = request.file;
    const int id = *request.id;
    const std::string entry = DisplayEntryText(id);
    const QString refusal = ScheduleSendRefusal(path, entry);
    if (!refusal.isEmpty()) {
        return Tell(messages, refusal, kExitInvalid);
    }
    const SendNotice notice = [&messages](const QString& text) {
        messages << text.toStdString() << '\n';
    };
    return RunDownload(request, entry, out, err, [&](FrameLink& link, const SendStatus& status) {
        return ScheduleDownloadEnd(SendSchFile(link, status, notice, path, id, request.letter),
                                   link.kind());
    });
}

// The Send Scrolling Message dialog's checks in its order, then the header
// check that its Browse makes before it takes a file, and a file that the
// download would refuse: nothing is sent for any of them. The row that the
// line text gives when every check passes.
struct ScrollChecks {
    QString refusal;  // translated; empty when the download may go
    std::int16_t row = 0;
};

ScrollChecks CheckScrollRequest(const QString& path, std::string_view entry,
                                std::string_view rowText) {
    const auto refused = [](const char* english, bool exclamation = false) {
        return ScrollChecks{LangTranslate(QLatin1String(english)) + (exclamation ? "!" : ""), 0};
    };
    if (!IsExistingFile(path)) {
        return refused("File not found", true);
    }
    if (entry.empty()) {
        return refused("Invalid ID Selection!");
    }
    if (rowText.empty()) {
        return refused("Invalid Line No.!");
    }
    const std::optional<std::int16_t> row = ShiftRowNumber(rowText);
    if (!row || *row > ReadPageDestination(entry).rows) {
        return refused("Line No. Not Valid!");
    }
    if (!CheckSrlFileHeader(path)) {
        return refused("Error in opening file", true);
    }
    // The header but no content line, or more than a panel takes: the
    // dialog's download sends nothing and fails.
    const std::optional<std::string> head = ReadSrlFileHead(path);
    if (!head || !SplitSrlFile(*head)) {
        return refused("Transmission failure!");
    }
    return {QString(), *row};
}

// The Send Scrolling Message dialog's Send, over the serial link whatever
// SendMode says.
int RunScrollRequest(const SendRequest& request, std::ostream& out, std::ostream& err) {
    const QString& path = request.file;
    const int id = *request.id;
    const std::string entry = DisplayEntryText(id, false);
    const ScrollChecks checks = CheckScrollRequest(path, entry, request.row);
    if (!checks.refusal.isEmpty()) {
        return Tell(MessagesStream(request, out, err), checks.refusal, kExitInvalid);
    }
    return RunDownload(
        request, entry, out, err,
        [&](FrameLink& link, const SendStatus& status) {
            return SendSrlFile(link, status, path, id, checks.row)
                       ? DownloadEnd{"Transmission finished!", kExitOk}
                       : DownloadEnd{"Transmission failure!", kExitFailed};
        },
        true);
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
