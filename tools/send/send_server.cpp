#include "tools/send/send_server.h"

#include <sys/stat.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "core/settings.h"
#include "lang/lang_file.h"
#include "platform/blanks.h"
#include "platform/code_page.h"
#include "platform/file_errors.h"
#include "platform/file_name.h"
#include "schedules/schedule_file.h"
#include "tools/send/send_common.h"
#include "tools/send/send_jobs.h"
#include "tools/send/send_messages.h"
#include "tools/send/send_run.h"
#include "tools/send/terminal_text.h"

namespace pavrix {

namespace {

constexpr std::array<const char*, 9> kServedCommands = {
    "poll", "clock", "delete-all", "delete-page", "run-page", "page", "schedule", "scroll", "text"};

// The server takes a body of at most 1 MiB; a file is read up to that.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// The job is asked for again after this long, twice as long each time up to
// the last: a short job is seen ending soon, a long one costs few requests.
constexpr int kFirstPollMs = 20;
constexpr int kLastPollMs = 200;

// A server that takes longer than this for one request is taken as gone.
constexpr int kRequestTimeoutMs = 30000;

bool IsServed(const std::string& command) {
    return std::find(kServedCommands.begin(), kServedCommands.end(), command) !=
           kServedCommands.end();
}

// What the server answered to one request.
struct Answer {
    int status = 0;  // the HTTP status; 0 when none came
    QJsonObject object;
    QJsonArray array;
    QString failure;  // why no answer came
};

// The exchanges with the server, one at a time, each on an event loop of its
// own that runs until its answer is in.
class ServerLink {
public:
    ServerLink(const QString& url, QByteArray token) : m_base(url), m_token(std::move(token)) {
        while (m_base.endsWith(QLatin1Char('/'))) {
            m_base.chop(1);
        }
    }

    const QString& base() const { return m_base; }

    Answer Call(const QByteArray& verb, const QString& path, const QByteArray& body = {}) {
        QNetworkRequest request(QUrl(m_base + path));
        request.setTransferTimeout(kRequestTimeoutMs);
        if (!body.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/json"));
        }
        if (!m_token.isEmpty()) {
            request.setRawHeader("Authorization", "Bearer " + m_token);
        }
        QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) {
            loop.exec();
        }
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
        answer.object = document.object();
        answer.array = document.array();
        if (answer.status == 0) {
            answer.failure = reply->errorString();
        }
        reply->deleteLater();
        return answer;
    }

private:
    QString m_base;
    QByteArray m_token;
    QNetworkAccessManager m_network;
};

// The refusal of an answer that is not `expected`, as the tool says it; and
// its exit status: what the server refuses of the input is invalid input.
struct Refusal {
    std::string text;
    int status = kExitFailed;
};

std::optional<Refusal> Unexpected(const ServerLink& server, const Answer& answer, int expected) {
    if (answer.status == expected) {
        return std::nullopt;
    }
    if (answer.status == 0) {
        return Refusal{
            SendText("serverUnreachable").arg(server.base(), answer.failure).toStdString(),
            kExitFailed};
    }
    const QString error = answer.object.value(QStringLiteral("error")).toString();
    if (answer.status == 400) {
        return Refusal{TerminalBytes(error), kExitInvalid};
    }
    return Refusal{
        SendText("serverAnswer").arg(server.base()).arg(answer.status).arg(error).toStdString(),
        kExitFailed};
}

// A file of the request, as the JSON text of its Windows-1252 bytes.
std::optional<QString> FileText(const QString& path, std::string& error) {
    FileReadFailure failure;
    const std::optional<std::string> bytes = ReadRegularFile(path, kMaxFileBytes, &failure);
    if (!bytes) {
        QString text = SendText("cannotRead").arg(path);
        const QString reason =
            failure.absent ? LangTranslate(QStringLiteral("File not found")) : failure.reason;
        if (!reason.isEmpty()) {
            text += QStringLiteral(": ") + reason;
        }
        error = TerminalBytes(text);
        return std::nullopt;
    }
    return FromCp1252(*bytes);
}

// The message files of a schedule by the names its entries give, read from
// here as the schedule's own download reads them. One that cannot be read is
// left out: the server refuses the schedule with its name.
QJsonObject ScheduleMessages(const QString& schedule) {
    QJsonObject messages;
    const std::optional<std::string> bytes = ReadRegularFile(schedule, kMaxFileBytes);
    const std::optional<SchFileLines> lines =
        bytes ? SplitSchFile(*bytes) : std::optional<SchFileLines>();
    if (!lines) {
        return messages;
    }
    std::set<std::string> names;
    for (const SchFileLines::Entry& entry : lines->entries) {
        names.insert(std::string(TrimBlanks(entry.path)));
    }
    for (const std::string& name : names) {
        const QString path = FromCp1252(name);
        if (const auto text = ReadRegularFile(path, kMaxFileBytes)) {
            messages.insert(path, FromCp1252(*text));
        }
    }
    return messages;
}

// The job of the request, as POST /api/v1/jobs takes it.
std::optional<QJsonObject> JobBody(const SendRequest& request, const std::vector<int>& ids,
                                   std::string& error) {
    QJsonArray idArray;
    for (const int id : ids) {
        idArray.append(id);
    }
    QJsonObject body{{QStringLiteral("kind"), QString::fromStdString(request.subcommand)},
                     {QStringLiteral("ids"), idArray}};
    if (request.page && (request.subcommand == "page" || request.subcommand == "delete-page" ||
                         request.subcommand == "run-page" || request.subcommand == "text")) {
        body.insert(QStringLiteral("page"), FromCp1252(*request.page));
    }
    if (request.subcommand == "text") {
        // The server makes each display's page from the lines, as the text
        // command does here.
        QJsonArray lines;
        for (const std::string& line : request.lines) {
            lines.append(QString::fromStdString(line));
        }
        body.insert(QStringLiteral("lines"), lines);
        body.insert(QStringLiteral("truncate"), request.truncate);
        return body;
    }
    if (!IsDownload(request.subcommand)) {
        return body;
    }
    const std::optional<QString> file = FileText(request.file, error);
    if (!file) {
        return std::nullopt;
    }
    body.insert(QStringLiteral("file"), *file);
    if (request.subcommand == "schedule") {
        body.insert(QStringLiteral("letter"), FromCp1252(request.letter));
        body.insert(QStringLiteral("messages"), ScheduleMessages(request.file));
    } else if (request.subcommand == "scroll") {
        body.insert(QStringLiteral("row"), QString::fromLocal8Bit(request.row));
    }
    return body;
}

// Every display the server has but 0, for --all.
std::vector<int> ServerDisplays(const QJsonArray& displays) {
    std::vector<int> ids;
    for (const QJsonValue& display : displays) {
        if (const int id = display.toObject().value(QStringLiteral("id")).toInt(); id > 0) {
            ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The server's displays in the display table, so that each result line names
// the display as the server reaches it; the link that they share.
LinkKind MirrorDisplays(const QJsonArray& displays, const std::string& subcommand) {
    DisplayTable = {};
    LinkKind kind = LinkKind::None;
    for (const QJsonValue& value : displays) {
        const QJsonObject display = value.toObject();
        const int id = display.value(QStringLiteral("id")).toInt(-1);
        if (id < 0 || id >= kDisplayCount) {
            continue;
        }
        const QString link = display.value(QStringLiteral("link")).toString();
        kind = link == QLatin1String("serial") ? LinkKind::Serial
               : link == QLatin1String("tcp")  ? LinkKind::Tcp
                                               : LinkKind::None;
        DisplayTable[std::size_t(id)] = {
            std::int16_t(display.value(QStringLiteral("rows")).toInt()),
            std::int16_t(display.value(QStringLiteral("columns")).toInt()),
            std::int16_t(display.value(QStringLiteral("color")).toString() ==
                         QLatin1String("Tri-Color")),
            display.value(QStringLiteral("address")).toString().toStdString()};
    }
    // Scrolling messages go over the serial link whatever SendMode says.
    return subcommand == "scroll" ? LinkKind::Serial : kind;
}

// A display of an ended job; one without a result was cancelled before it
// ran, as a fleet counts the displays that it never started.
FleetOutcome OutcomeOf(const QJsonObject& display) {
    FleetOutcome outcome;
    outcome.ended = true;
    outcome.seconds = display.value(QStringLiteral("seconds")).toDouble();
    outcome.finalMessage = display.value(QStringLiteral("message")).toString();
    outcome.detail = display.value(QStringLiteral("detail")).toString();
    const QJsonValue result = display.value(QStringLiteral("result"));
    if (result.isNull()) {
        outcome.result = TransferResult::Cancelled;
        outcome.finalMessage = LangTranslate(QStringLiteral("Transfer cancelled!"));
        return outcome;
    }
    outcome.result =
        TransferResultNamed(result.toString().toStdString()).value_or(TransferResult::Failed);
    return outcome;
}

bool IsFinal(const QString& state) {
    return state == QLatin1String("done") || state == QLatin1String("failed") ||
           state == QLatin1String("cancelled");
}

// One job from its acceptance to its end.
class ServerJob {
public:
    ServerJob(ServerLink& server, const SendRequest& request, std::ostream& out, std::ostream& err)
        : m_server(server), m_request(request), m_out(out), m_err(err) {}

    int Run(const std::vector<int>& ids) {
        std::string error;
        const std::optional<QJsonObject> body = JobBody(m_request, ids, error);
        if (!body) {
            return Refuse({error, kExitInvalid});
        }
        const Answer accepted = m_server.Call("POST", QStringLiteral("/api/v1/jobs"),
                                              QJsonDocument(*body).toJson(QJsonDocument::Compact));
        if (const auto refusal = Unexpected(m_server, accepted, 202)) {
            if (refusal->status == kExitInvalid && RefusedByTransfer(ids)) {
                // The direct run's download says its refusal as its message.
                m_out << refusal->text << '\n' << std::flush;
                return kExitInvalid;
            }
            return Refuse(*refusal);
        }
        m_path = QStringLiteral("/api/v1/jobs/%1")
                     .arg(accepted.object.value(QStringLiteral("id")).toInteger());
        const StopSignals stopSignals([this](int signal) { OnStop(signal); });
        if (const int pending = StopSignals::TakePending()) {
            OnStop(pending);
        }
        std::optional<QJsonObject> job = AwaitEnd();
        if (!job) {
            return kExitFailed;
        }
        return Report(*job, ids.size() > 1);
    }

private:
    // Whether the refusal of a download to one display came from its transfer's
    // checks (of the file, page or dimension): the display is the server's.
    bool RefusedByTransfer(const std::vector<int>& ids) {
        // The text command refuses what does not fit before any transfer.
        return ids.size() == 1 && IsDownload(m_request.subcommand) &&
               m_request.subcommand != "text" &&
               m_server.Call("GET", QStringLiteral("/api/v1/displays/%1").arg(ids.front()))
                       .status == 200;
    }

    int Refuse(const Refusal& refusal) {
        m_err << "pavrix-send: " << refusal.text << '\n' << std::flush;
        return refusal.status;
    }

    // A stop signal cancels the job once; the wait goes on until the server
    // has ended it, so that what ran is told.
    void OnStop(int signal) {
        if (m_signal != 0) {
            return;
        }
        m_signal = signal;
        m_cancelAsked = true;
        if (m_pause) {
            m_pause->quit();
        }
    }

    // The job once it has ended, its displays' messages told as they end;
    // none when the server could not be asked.
    std::optional<QJsonObject> AwaitEnd() {
        int pauseMs = kFirstPollMs;
        for (;;) {
            if (m_cancelAsked) {
                m_cancelAsked = false;
                const Answer cancelled = m_server.Call("DELETE", m_path);
                // 409: it ended meanwhile, as it stands.
                if (cancelled.status != 200 && cancelled.status != 409) {
                    Refuse(*Unexpected(m_server, cancelled, 200));
                    return std::nullopt;
                }
            }
            const Answer answer = m_server.Call("GET", m_path);
            if (const auto refusal = Unexpected(m_server, answer, 200)) {
                Refuse(*refusal);
                return std::nullopt;
            }
            TellEnded(answer.object);
            if (IsFinal(answer.object.value(QStringLiteral("state")).toString())) {
                return answer.object;
            }
            Pause(pauseMs);
            pauseMs = std::min(pauseMs * 2, kLastPollMs);
        }
    }

    void Pause(int ms) {
        if (m_cancelAsked) {
            return;
        }
        QEventLoop pause;
        QTimer::singleShot(ms, &pause, &QEventLoop::quit);
        m_pause = &pause;
        pause.exec();
        m_pause = nullptr;
    }

    // Of several displays, each one's message and detail as it ends, as the
    // direct run tells them.
    void TellEnded(const QJsonObject& job) {
        const QJsonArray displays = job.value(QStringLiteral("displays")).toArray();
        if (displays.size() < 2) {
            return;
        }
        for (const QJsonValue& value : displays) {
            const QJsonObject display = value.toObject();
            const int id = display.value(QStringLiteral("id")).toInt();
            if (display.value(QStringLiteral("result")).isNull() || !m_told.insert(id).second) {
                continue;
            }
            const std::string tag = "pavrix-send: " + DimensionKey(id) + ": ";
            for (const char* key : {"message", "detail"}) {
                const QString text = display.value(QLatin1String(key)).toString();
                if (!text.isEmpty()) {
                    m_err << tag << TerminalBytes(text) << '\n';
                }
            }
            m_err << std::flush;
        }
    }

    int Report(const QJsonObject& job, bool fleet) {
        const QJsonArray displays = job.value(QStringLiteral("displays")).toArray();
        if (!fleet && displays.size() == 1) {
            return ReportOne(OutcomeOf(displays.first().toObject()));
        }
        return ReportFleet(displays);
    }

    int ReportOne(const FleetOutcome& outcome) {
        if (!outcome.finalMessage.isEmpty()) {
            m_out << TerminalBytes(outcome.finalMessage) << '\n' << std::flush;
        }
        if (!outcome.detail.isEmpty()) {
            m_err << "pavrix-send: " << TerminalBytes(outcome.detail) << '\n' << std::flush;
        }
        switch (outcome.result) {
            case TransferResult::Succeeded:
            case TransferResult::Sent:
                // A command that told nothing did not end as it should.
                return IsDownload(m_request.subcommand) || !outcome.finalMessage.isEmpty()
                           ? kExitOk
                           : kExitFailed;
            case TransferResult::Cancelled:
                return m_signal != 0 ? 128 + m_signal : kExitFailed;
            case TransferResult::Refused:
                return kExitInvalid;
            case TransferResult::Failed:
                break;
        }
        return kExitFailed;
    }

    int ReportFleet(const QJsonArray& jobDisplays) {
        const Answer known = m_server.Call("GET", QStringLiteral("/api/v1/displays"));
        if (const auto refusal = Unexpected(m_server, known, 200)) {
            return Refuse(*refusal);
        }
        const LinkKind kind = MirrorDisplays(known.array, m_request.subcommand);
        const bool withAddress = m_request.subcommand != "scroll";
        std::vector<FleetDisplay> displays;
        std::vector<FleetRecord> records;
        std::vector<FleetOutcome> outcomes;
        for (const QJsonValue& value : jobDisplays) {
            const QJsonObject display = value.toObject();
            const int id = display.value(QStringLiteral("id")).toInt();
            displays.push_back({id, DisplayEntryText(id, withAddress)});
            outcomes.push_back(OutcomeOf(display));
            records.push_back({{}, !outcomes.back().finalMessage.isEmpty()});
        }
        return ReportFleetRun(displays, records, outcomes, kind, m_signal, m_out);
    }

    ServerLink& m_server;
    const SendRequest& m_request;
    std::ostream& m_out;
    std::ostream& m_err;
    QString m_path;
    std::set<int> m_told;
    QEventLoop* m_pause = nullptr;
    int m_signal = 0;
    bool m_cancelAsked = false;
};

}  // namespace

std::optional<QByteArray> ReadTokenFile(const QString& path, std::string& error) {
    struct stat info {};
    if (!StatFileName(path, &info) || !S_ISREG(info.st_mode)) {
        error = TerminalBytes(SendText("tokenUnreadable").arg(path));
        return std::nullopt;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = TerminalBytes(SendText("tokenOpen").arg(path));
        return std::nullopt;
    }
    const std::optional<std::string> bytes = ReadRegularFile(path, 4096);
    if (!bytes) {
        error = TerminalBytes(SendText("tokenUnreadable").arg(path));
        return std::nullopt;
    }
    const QByteArray token = QByteArray::fromStdString(*bytes).trimmed();
    if (token.isEmpty() || token.contains('\n') || token.contains('\r')) {
        error = TerminalBytes(SendText("tokenLine").arg(path));
        return std::nullopt;
    }
    return token;
}

QString SendServerUrl(const SendRequest& request) {
    if (!request.server.isEmpty()) {
        return request.server;
    }
    // A dry run prints the frames here, whatever the environment names.
    return IsServed(request.subcommand) && !request.dryRun ? qEnvironmentVariable("PAVRIX_SERVER")
                                                           : QString();
}

int RunServerRequest(const SendRequest& request, const QString& url, std::ostream& out,
                     std::ostream& err) {
    if (!IsServed(request.subcommand)) {
        err << "pavrix-send: "
            << SendText("serverCommand")
                   .arg(QString::fromStdString(request.subcommand))
                   .toStdString()
            << '\n';
        return kExitInvalid;
    }
    if (request.dryRun) {
        err << "pavrix-send: " << SendMessage("serverDryRun") << '\n';
        return kExitInvalid;
    }
    QByteArray token;
    if (!request.tokenFile.isEmpty()) {
        std::string error;
        const std::optional<QByteArray> read = ReadTokenFile(request.tokenFile, error);
        if (!read) {
            err << "pavrix-send: " << error << '\n';
            return kExitInvalid;
        }
        token = *read;
    }
    ServerLink server(url, token);
    std::vector<int> ids = request.ids;
    if (request.all) {
        const Answer known = server.Call("GET", QStringLiteral("/api/v1/displays"));
        if (const auto refusal = Unexpected(server, known, 200)) {
            err << "pavrix-send: " << refusal->text << '\n';
            return refusal->status;
        }
        ids = ServerDisplays(known.array);
        if (ids.empty()) {
            err << "pavrix-send: " << SendMessage("noDisplay") << '\n';
            return kExitInvalid;
        }
    }
    return ServerJob(server, request, out, err).Run(ids);
}

}  // namespace pavrix
