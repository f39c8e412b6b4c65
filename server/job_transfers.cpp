#include "server/job_transfers.h"

#include <QDir>
#include <QSaveFile>
#include <map>
#include <memory>

#include "core/settings.h"
#include "platform/blanks.h"
#include "schedules/schedule_file.h"
#include "tools/send/send_common.h"
#include "tools/send/send_jobs.h"
#include "tools/send/send_messages.h"
#include "transfer/transfer.h"

namespace pavrix {

namespace {

bool WriteBytes(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.commit();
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
        const std::string name(TrimBlanks(entry.path));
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

// Whether the transfers over a dry-run link refuse the request: the first
// refusal's message, as the display's own transfer tells it.
std::optional<ApiError> DryRunRefusal(const SendRequest& send, const LinkFactory& links) {
    const LinkKind kind = RequestLinkKind(send, links);
    for (const int id : send.ids) {
        const std::unique_ptr<Transfer> transfer =
            MakeRequestTransfer(send, id, links.MakeDryRun(kind, [](const std::string&) {}));
        if (!transfer) {
            // Its run tells why, as pavrix-send's does.
            continue;
        }
        transfer->start();
        // A link that sends nowhere never waits: the transfer has ended here.
        if (transfer->running()) {
            transfer->cancel();
        } else if (transfer->result() == TransferResult::Refused) {
            return ApiError{400, transfer->finalMessage().text.toStdString()};
        }
    }
    return std::nullopt;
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
    std::string bytes = request.file;
    if (request.kind == JobKind::Schedule) {
        auto schedule = WriteScheduleMessages(request, folder);
        if (auto* error = std::get_if<ApiError>(&schedule)) {
            return *error;
        }
        bytes = std::get<std::string>(std::move(schedule));
    }
    const QString file = folder + '/' + QLatin1String(ContentName(request.kind));
    if (!WriteBytes(file, bytes)) {
        return ApiError{500, "the job's file could not be stored"};
    }
    return file;
}

SendRequest JobSendRequest(const JobRequest& request, const QString& file) {
    SendRequest send;
    send.subcommand = JobKindName(request.kind);
    send.file = file;
    send.ids = request.ids;
    send.page = request.page;
    send.letter = request.letter;
    send.row = request.row;
    send.lines = request.lines;
    send.truncate = request.truncate;
    // The server writes only in its state folder, its working folder.
    send.textFolder = QDir::current().absoluteFilePath(QLatin1String(kTextPageFolder));
    return send;
}

std::optional<ApiError> CheckJobRequest(const JobRequest& request, const LinkFactory& links,
                                        const QString& folder) {
    const SendRequest withoutFile = JobSendRequest(request, QString());
    if (const auto refusal = SendRequestRefusal(withoutFile)) {
        return ApiError{400, *refusal};
    }
    // pavrix-send goes on to the displays that are configured; a job is
    // refused whole, so that its every display runs it.
    for (const int id : request.ids) {
        if (DisplayEntryText(id).empty()) {
            return ApiError{400, NotConfiguredText(id)};
        }
    }
    if (RequestLinkKind(withoutFile, links) == LinkKind::None) {
        return ApiError{400, SendMessage("noLink", {LinkSettings.SendMode})};
    }
    auto content = WriteJobContent(request, folder);
    std::optional<ApiError> refusal;
    if (auto* error = std::get_if<ApiError>(&content)) {
        refusal = *error;
    } else {
        refusal = DryRunRefusal(JobSendRequest(request, std::get<QString>(content)), links);
    }
    QDir(folder).removeRecursively();
    return refusal;
}

}  // namespace pavrix
