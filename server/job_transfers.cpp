#include "server/job_transfers.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <array>

#include "core/settings.h"
#include "link/commands.h"
#include "pages/message_file.h"
#include "pages/page_transfer.h"
#include "pages/text_page.h"
#include "schedules/schedule_file.h"
#include "schedules/schedule_transfer.h"
#include "scrolling/shift_transfer.h"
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

TextPageDisplay TextDisplayOf(int id) {
    const DisplayEntry& entry = DisplayTable[std::size_t(id)];
    return {entry.Rows, entry.Columns, entry.ColorType == 0};
}

// Each configured display's page from the lines, as pavrix-send text makes them.
std::variant<std::map<int, QString>, ApiError> WriteTextPages(const JobRequest& request,
                                                              const QString& folder) {
    std::map<int, QString> files;
    for (const int id : request.ids) {
        if (!DisplayTable[std::size_t(id)].configured()) {
            continue;
        }
        const TextPageOutcome outcome =
            TextToPage(request.lines, TextDisplayOf(id), {request.truncate});
        if (const auto* error = std::get_if<TextPageError>(&outcome)) {
            return ApiError{400,
                            (request.ids.size() > 1 ? DimensionKey(id) + ": " : std::string()) +
                                TextPageErrorText(*error)};
        }
        const QString path =
            folder + '/' + QString::fromStdString(DimensionKey(id)) + QStringLiteral(".MSG");
        if (WriteMsgFile(std::get<PageMessage>(outcome), path) != FileError::None) {
            return ApiError{500, "the job's pages could not be stored"};
        }
        files.emplace(id, path);
    }
    return files;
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

DisplayEntries DisplayEntries::FromSettings() {
    DisplayEntries entries;
    for (std::string& entry : DisplayIdListEntries(true)) {
        const int id = ParseDisplayIdEntry(entry).id;
        if (id >= 0 && id < kDisplayCount) {
            entries.withAddress[std::size_t(id)] = std::move(entry);
        }
    }
    for (std::string& entry : DisplayIdListEntries(false)) {
        const int id = ParseDisplayIdEntry(entry).id;
        if (id >= 0 && id < kDisplayCount) {
            entries.withoutAddress[std::size_t(id)] = std::move(entry);
        }
    }
    return entries;
}

const std::string& DisplayEntries::of(int id, JobKind kind) const {
    // The Send Scrolling Message dialog lists its displays without the address.
    return kind == JobKind::Scroll ? withoutAddress[std::size_t(id)] : withAddress[std::size_t(id)];
}

std::variant<JobContent, ApiError> WriteJobContent(const JobRequest& request,
                                                   const QString& folder) {
    JobContent content;
    const bool text = request.kind == JobKind::Text;
    if (!text && request.kind != JobKind::Page && request.kind != JobKind::Schedule &&
        request.kind != JobKind::Scroll) {
        return content;
    }
    if (!QDir().mkpath(folder)) {
        return ApiError{500, "the job's folder could not be made"};
    }
    if (text) {
        auto pages = WriteTextPages(request, folder);
        if (auto* error = std::get_if<ApiError>(&pages)) {
            return *error;
        }
        content.displayFiles = std::get<std::map<int, QString>>(std::move(pages));
        // A display that is not configured is refused by the page's own checks.
        content.file = content.displayFiles.empty() ? QStringLiteral("-")
                                                    : content.displayFiles.begin()->second;
        return content;
    }
    std::string bytes = request.file;
    if (request.kind == JobKind::Schedule) {
        auto schedule = WriteScheduleMessages(request, folder);
        if (auto* error = std::get_if<ApiError>(&schedule)) {
            return *error;
        }
        bytes = std::get<std::string>(std::move(schedule));
    }
    content.file = folder + '/' + QLatin1String(ContentName(request.kind));
    if (!WriteBytes(content.file, bytes)) {
        return ApiError{500, "the job's file could not be stored"};
    }
    return content;
}

SendRequest JobSendRequest(const JobRequest& request, const JobContent& content) {
    SendRequest send;
    send.subcommand = request.kind == JobKind::Text ? "page" : JobKindName(request.kind);
    send.file = content.file;
    send.displayFiles = content.displayFiles;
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
                                          const std::string& entry,
                                          std::unique_ptr<AsyncLink> link) {
    if (request.subcommand == "page") {
        const auto own = request.displayFiles.find(id);
        return std::make_unique<PageTransfer>(
            std::move(link), own != request.displayFiles.end() ? own->second : request.file, entry,
            request.page.value_or("001"));
    }
    if (request.subcommand == "schedule") {
        return std::make_unique<ScheduleTransfer>(std::move(link), request.file, entry,
                                                  request.letter, std::nullopt);
    }
    if (request.subcommand == "scroll") {
        return std::make_unique<ShiftTransfer>(std::move(link), request.file, entry, request.row,
                                               ShiftTransfer::FileSource::Unchecked);
    }
    const std::optional<Command> command = CommandOf(request.subcommand);
    if (!command || entry.empty()) {
        return nullptr;
    }
    return std::make_unique<CommandTransfer>(std::move(link), entry, int(*command),
                                             CommandTransfer::KnownPage(request.page.value_or("")));
}

std::optional<ApiError> CheckJobRequest(const JobRequest& request, const LinkFactory& links,
                                        const DisplayEntries& entries, const QString& folder) {
    for (const int id : request.ids) {
        if (entries.withAddress[std::size_t(id)].empty()) {
            return ApiError{400, "display " + std::to_string(id) + " is not configured"};
        }
    }
    const LinkKind kind = JobLinkKind(request.kind, links);
    if (kind == LinkKind::None) {
        return ApiError{400, "SendMode \"" + LinkSettings.SendMode +
                                 "\" names neither RS232 nor TCPIP; nothing is sent"};
    }
    auto content = WriteJobContent(request, folder);
    if (auto* error = std::get_if<ApiError>(&content)) {
        QDir(folder).removeRecursively();
        return *error;
    }
    const SendRequest send = JobSendRequest(request, std::get<JobContent>(content));
    std::optional<ApiError> refusal;
    for (const int id : request.ids) {
        std::unique_ptr<Transfer> transfer =
            MakeJobTransfer(send, id, entries.of(id, request.kind),
                            links.MakeDryRun(kind, [](const std::string&) {}));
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
