#include "server/job_transfers.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <array>

#include "core/settings.h"
#include "link/commands.h"
#include "pages/page_transfer.h"
#include "schedules/schedule_file.h"
#include "schedules/schedule_transfer.h"
#include "scrolling/shift_transfer.h"
#include "tools/send/send_common.h"
#include "transfer/command_transfer.h"

namespace pavrix {

namespace {

struct KindCommand {
    JobKind kind;
    Command command;
};

constexpr std::array<KindCommand, 5> kCommands = {{
    {JobKind::Poll, Command::Polling},
    {JobKind::Clock, Command::SetClock},
    {JobKind::DeleteAll, Command::DeleteAll},
    {JobKind::DeletePage, Command::DeletePage},
    {JobKind::RunPage, Command::RunPage},
}};

std::optional<Command> CommandOf(const std::string& subcommand) {
    const std::optional<JobKind> kind = JobKindNamed(subcommand);
    for (const KindCommand& known : kCommands) {
        if (kind == known.kind) {
            return known.command;
        }
    }
    return std::nullopt;
}

bool WriteBytes(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.commit();
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The schedule with each entry's message file renamed to the file written for
// it: the schedule never reaches a file of the server's own.
std::variant<std::string, ApiError> WriteScheduleMessages(const JobRequest& request,
                                                          const QString& folder) {
    const std::string& bytes = request.file;
    const std::optional<SchFileLines> lines = SplitSchFile(bytes);
    if (!lines) {
        // The download refuses it with its own message.
        return bytes;
    }
    std::map<std::string, std::string> written;  // name -> its file here
    std::string schedule;
    std::size_t copied = 0;
    for (const SchFileLines::Entry& entry : lines->entries) {
        const std::string name(Trimmed(entry.path));
        const auto message = request.messages.find(name);
        if (message == request.messages.end()) {
            return ApiError{400, "the schedule names \"" + name + "\", which \"messages\" lacks"};
        }
        auto [place, added] = written.try_emplace(name);
        if (added) {
            place->second = QString(folder + QStringLiteral("/m%1.msg"))
                                .arg(written.size(), 2, 10, QLatin1Char('0'))
                                .toStdString();
            if (!WriteBytes(QString::fromStdString(place->second), message->second)) {
                return ApiError{500, "the message files could not be stored"};
            }
        }
        const std::size_t at = std::size_t(entry.path.data() - bytes.data());
        schedule.append(bytes, copied, at - copied);
        schedule += place->second;
        copied = at + entry.path.size();
    }
    schedule.append(bytes, copied);
    return schedule;
}

const char* ContentName(JobKind kind) {
    switch (kind) {
        case JobKind::Schedule:
            return "schedule.sch";
        case JobKind::Scroll:
            return "scroll.srl";
        default:
            return "page.msg";
    }
}

}  // namespace

std::variant<QString, ApiError> WriteJobContent(const JobRequest& request, const QString& folder) {
    if (request.kind != JobKind::Page && request.kind != JobKind::Schedule &&
        request.kind != JobKind::Scroll) {
        return QString();
    }
    if (!QDir().mkpath(folder)) {
        return ApiError{500, "the job's folder could not be made"};
    }
    std::string content = request.file;
    if (request.kind == JobKind::Schedule) {
        auto schedule = WriteScheduleMessages(request, folder);
        if (auto* error = std::get_if<ApiError>(&schedule)) {
            return *error;
        }
        content = std::get<std::string>(std::move(schedule));
    }
    const QString path = folder + '/' + QLatin1String(ContentName(request.kind));
    if (!WriteBytes(path, content)) {
        return ApiError{500, "the job's file could not be stored"};
    }
    return path;
}

SendRequest JobSendRequest(const JobRequest& request, const QString& file) {
    SendRequest send;
    send.subcommand = JobKindName(request.kind);
    send.file = file;
    send.ids = request.ids;
    send.page = request.page;
    send.letter = request.letter;
    send.row = request.row;
    return send;
}

LinkKind JobLinkKind(JobKind kind, const LinkFactory& links) {
    return kind == JobKind::Scroll ? LinkKind::Serial : links.kind();
}

std::unique_ptr<Transfer> MakeJobTransfer(const SendRequest& request, int id,
                                          std::unique_ptr<AsyncLink> link) {
    if (request.subcommand == "page") {
        return std::make_unique<PageTransfer>(std::move(link), request.file, DisplayEntryText(id),
                                              request.page.value_or("001"));
    }
    if (request.subcommand == "schedule") {
        return std::make_unique<ScheduleTransfer>(
            std::move(link), request.file, DisplayEntryText(id), request.letter, std::nullopt);
    }
    if (request.subcommand == "scroll") {
        return std::make_unique<ShiftTransfer>(std::move(link), request.file,
                                               DisplayEntryText(id, false), request.row,
                                               ShiftTransfer::FileSource::Unchecked);
    }
    const std::optional<Command> command = CommandOf(request.subcommand);
    const std::string entry = DisplayEntryText(id);
    if (!command || entry.empty()) {
        return nullptr;
    }
    return std::make_unique<CommandTransfer>(std::move(link), entry, int(*command),
                                             CommandTransfer::KnownPage(request.page.value_or("")));
}

std::optional<ApiError> CheckJobRequest(const JobRequest& request, const LinkFactory& links,
                                        const QString& folder) {
    for (const int id : request.ids) {
        if (DisplayEntryText(id).empty()) {
            return ApiError{400, "display " + std::to_string(id) + " is not configured"};
        }
    }
    const LinkKind kind = JobLinkKind(request.kind, links);
    if (kind == LinkKind::None) {
        return ApiError{400, "SendMode \"" + LinkSettings.SendMode +
                                 "\" names neither RS232 nor TCPIP; nothing is sent"};
    }
    auto file = WriteJobContent(request, folder);
    if (auto* error = std::get_if<ApiError>(&file)) {
        return *error;
    }
    const SendRequest send = JobSendRequest(request, std::get<QString>(file));
    std::optional<ApiError> refusal;
    for (const int id : request.ids) {
        std::unique_ptr<Transfer> transfer =
            MakeJobTransfer(send, id, links.MakeDryRun(kind, [](const std::string&) {}));
        transfer->start();
        // A link that sends nowhere never waits: the transfer has ended here.
        if (transfer->running()) {
            transfer->cancel();
        } else if (transfer->result() == TransferResult::Refused) {
            refusal = ApiError{400, transfer->finalMessage().text.toStdString()};
            break;
        }
    }
    QDir(folder).removeRecursively();
    return refusal;
}

}  // namespace pavrix
