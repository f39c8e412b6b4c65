/*
 * Serves the sign server's state and jobs as JSON over HTTP. BoundedTcpServer accepts the
 * connections, limits how many are open and how much each may send unanswered, and queues them for
 * the HTTP server. Each request that the HTTP server parses then reaches Answer, which handles the
 * CORS preflight, the token and the path in that order and passes the rest to the handler for
 * displays or jobs. The handlers read from or act on the one SignServer and turn its results or
 * errors into responses. A refusal for size can therefore come from two places: the raw socket,
 * before a request is complete, or PostJob.
 */
#include "server/http_api.h"

#include <sys/socket.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <cmath>

#include "core/settings.h"
#include "platform/code_page.h"
#include "tools/send/send_common.h"
#include "transfer/status_transfer.h"

namespace pavrix {

namespace {

using Status = QHttpServerResponder::StatusCode;
using Method = QHttpServerRequest::Method;

// The number of jobs listed when the query names no limit.
constexpr int kDefaultJobLimit = 50;
constexpr int kMaxJobLimit = 1000;
const QString kApi = QStringLiteral("/api/v1/");

// A JSON document holds an array or an object at its top, so a value that is neither would come
// out as an empty object.
QHttpServerResponse Json(const QJsonValue& value, Status status = Status::Ok) {
    const QByteArray body = value.isArray()
                                ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return QHttpServerResponse(QByteArrayLiteral("application/json"), body, status);
}

// The number is cast straight to the status enum, which lets the status of an ApiError pass
// through unchanged.
QHttpServerResponse Error(int status, const std::string& message) {
    return Json(QJsonObject{{QStringLiteral("error"), QString::fromStdString(message)}},
                Status(status));
}

// HTTP requires a 405 to list the methods in an Allow header, so the same text serves the header
// and the message.
QHttpServerResponse WrongMethod(const char* allowed) {
    QHttpServerResponse response = Error(405, std::string("the method allowed here is ") + allowed);
    response.addHeader(QByteArrayLiteral("Allow"), QByteArray(allowed));
    return response;
}

// A time that was never set is an invalid QDateTime and becomes null, so a client can tell a job
// that has not started or ended. Valid times are converted to UTC first, whatever zone they were
// held in.
QJsonValue TimeValue(const QDateTime& at) {
    return at.isValid() ? QJsonValue(at.toUTC().toString(Qt::ISODateWithMs))
                        : QJsonValue(QJsonValue::Null);
}

// Request texts are kept as Windows-1252 bytes and JSON is Unicode, so they are decoded here: byte
// 0x80 becomes the euro sign.
QJsonValue TextValue(const std::string& bytes) { return FromCp1252(bytes); }

const char* LinkName(LinkKind kind) {
    switch (kind) {
        case LinkKind::Serial:
            return "serial";
        case LinkKind::Tcp:
            return "tcp";
        case LinkKind::None:
            break;
    }
    return "none";
}

// Job 7 gives "/api/v1/jobs/7": a path without a host, in the form that Answer takes apart again.
QString JobUrl(qint64 id) { return kApi + QStringLiteral("jobs/%1").arg(id); }

QJsonObject JobJson(const Job& job) {
    QJsonObject object{
        {QStringLiteral("id"), job.id},
        {QStringLiteral("kind"), QLatin1String(JobKindName(job.request.kind))},
        {QStringLiteral("state"), QLatin1String(JobStateName(job.state))},
        {QStringLiteral("url"), JobUrl(job.id)},
        {QStringLiteral("accepted"), TimeValue(job.accepted)},
        {QStringLiteral("started"), TimeValue(job.started)},
        {QStringLiteral("ended"), TimeValue(job.ended)},
        {QStringLiteral("interruptions"), job.interruptions},
    };
    // Only the short fields that belong to the kind are echoed. The file, the lines and the
    // messages of a request are left out of the answer.
    switch (job.request.kind) {
        case JobKind::Page:
        case JobKind::DeletePage:
        case JobKind::RunPage:
            object.insert(QStringLiteral("page"), job.request.page ? TextValue(*job.request.page)
                                                                   : QJsonValue(QJsonValue::Null));
            break;
        case JobKind::Schedule:
            object.insert(QStringLiteral("letter"), TextValue(job.request.letter));
            break;
        case JobKind::Scroll:
            object.insert(QStringLiteral("row"), TextValue(job.request.row));
            break;
        case JobKind::Text:
            object.insert(QStringLiteral("page"), job.request.page ? TextValue(*job.request.page)
                                                                   : QJsonValue(QJsonValue::Null));
            break;
        default:
            break;
    }
    QJsonArray displays;
    // Seconds are rounded to milliseconds: 1.23456 becomes 1234.56, rounds to 1235 and is given as
    // 1.235. A display without a result yet has null there, not an empty string.
    for (const JobDisplay& display : job.displays) {
        displays.append(QJsonObject{
            {QStringLiteral("id"), display.id},
            {QStringLiteral("result"), display.result
                                           ? QJsonValue(QString::fromStdString(*display.result))
                                           : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("seconds"), std::round(display.seconds * 1000.0) / 1000.0},
            {QStringLiteral("message"), display.message},
            {QStringLiteral("detail"), display.detail},
            {QStringLiteral("attempts"), display.attempts},
        });
    }
    object.insert(QStringLiteral("displays"), displays);
    return object;
}

// The keys of pavrix-send status --json, and what the server learnt since.
// `serialDevice`: the device of the serial line, read once for all displays.
QJsonObject DisplayJson(int id, const SignServer& server, const QString& serialDevice) {
    // The ID indexes the table unchecked, so the caller must have made sure that it is in range.
    const DisplayEntry& entry = DisplayTable[std::size_t(id)];
    const DisplayKnown& known = server.known(id);
    const LinkKind kind = server.links().kind();
    // The address stays null when there is no link, and for a TCP display whose entry yields no
    // address text.
    QJsonValue address(QJsonValue::Null);
    if (kind == LinkKind::Tcp) {
        const std::string text =
            DisplayAddressText(ParseDisplayIdEntry(server.entries().withAddress[std::size_t(id)]));
        if (!text.empty()) {
            address = QString::fromStdString(text);
        }
    } else if (kind == LinkKind::Serial) {
        address = serialDevice;
    }
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("rows"), entry.Rows},
        {QStringLiteral("columns"), entry.Columns},
        {QStringLiteral("color"), QLatin1String(ColorTypeText(entry.ColorType))},
        {QStringLiteral("link"), QLatin1String(LinkName(kind))},
        {QStringLiteral("address"), address},
        {QStringLiteral("state"), known.state
                                      ? QJsonValue(QLatin1String(DisplayStateText(*known.state)))
                                      : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("rtt_ms"), known.rttMs
                                       ? QJsonValue(std::round(*known.rttMs * 100.0) / 100.0)
                                       : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("last_answer"), TimeValue(known.lastAnswer)},
        {QStringLiteral("last_job"),
         known.lastJob ? QJsonValue(*known.lastJob) : QJsonValue(QJsonValue::Null)},
    };
}

// A whole number from 0 up, as a path or query holds it.
std::optional<qint64> WholeNumberOf(const QString& text) {
    // toLongLong also takes a sign, so the first character must be a digit as well: "+5" and "-0"
    // are refused, while "007" gives 7. Text too large for 64 bits fails through ok.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < 0 || text.isEmpty() || !text.front().isDigit()) {
        return std::nullopt;
    }
    return number;
}

bool IsJson(const QByteArray& contentType) {
    // Parameters after the semicolon are cut off and case is ignored, so "Application/JSON;
    // charset=utf-8" passes. split() returns at least one element, so front() also holds for a
    // missing header, which is then refused.
    const QByteArray type = contentType.split(';').front().trimmed().toLower();
    return type == "application/json";
}

// The bytes a connection sent since its last answer.
const char* const kUnanswered = "pavrixUnanswered";
// Set on a socket by Refuse; from then on the readyRead handler drops its input and the
// bytesWritten handler closes its sending side.
const char* const kRefused = "pavrixRefused";
// How long a refused client has to read the answer before the connection is aborted.
constexpr int kLingerMs = 2000;
// Room for the request line and headers on top of the body: together with kMaxRequestBytes a
// connection may have 1048576 + 65536 = 1114112 bytes unanswered.
constexpr qint64 kMaxHeaderBytes = 64 * 1024;

// The whole response is spelled out by hand because it is written to the socket directly, past the
// HTTP server. The length is taken from the body, so the text can change without breaking the
// framing.
QByteArray TooLargeAnswer() {
    const QByteArray body = R"({"error":"a request body may hold at most 1 MiB"})";
    return "HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Answers 413 and closes once the client has read it: what it still sends
// meanwhile is read and dropped (a close with unread input would reset the
// connection, and the answer with it).
void Refuse(QTcpSocket& socket) {
    // The mark comes before the write because the bytesWritten handler looks for it to know that
    // this answer ends the connection.
    socket.setProperty(kRefused, true);
    socket.readAll();
    socket.write(TooLargeAnswer());
    // The socket is the timer's context object, so nothing fires if it is destroyed before the
    // time is up.
    QTimer::singleShot(kLingerMs, &socket, &QTcpSocket::abort);
}

}  // namespace

// Runs for each accepted connection. A slot is taken once the socket is admitted and given back
// when the socket object is destroyed, not when the peer disconnects, so a socket that is closed
// but not yet deleted still counts.
void BoundedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // The bound is tested after the socket has taken over the descriptor, so that abort() closes
    // the connection; returning without that would leave the descriptor open. With a bound of 256,
    // the 257th connection ends here.
    if (m_open >= m_max) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_open;
    connect(socket, &QObject::destroyed, this, [this] { --m_open; });
    // Connected before the HTTP server's own receiver, which reads what came:
    // a client that sends past a request's bound is answered and dropped
    // before all it sends is held in memory.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        // Input must still be read after a refusal, or it would pile up in the socket's buffer and
        // stand unread at the close.
        if (socket->property(kRefused).toBool()) {
            socket->readAll();
            return;
        }
        // The property holds the total of earlier signals and bytesAvailable() adds what waits
        // now. If 600000 bytes come, are read, and 600000 more follow, the total of 1200000 is
        // over 1114112 and the client is refused.
        const qint64 unanswered =
            socket->property(kUnanswered).toLongLong() + socket->bytesAvailable();
        socket->setProperty(kUnanswered, unanswered);
        if (unanswered > kMaxRequestBytes + kMaxHeaderBytes) {
            Refuse(*socket);
        }
    });
    // Bytes going out count as an answer, so the total starts again from zero and a connection
    // kept open gets the full allowance for its next request. For a refused socket only the
    // sending side is shut down: reading goes on until the timer aborts it.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        socket->setProperty(kUnanswered, 0);
        // The answer is out: the client reads it before it learns that the
        // rest of what it sends is dropped.
        if (socket->property(kRefused).toBool() && socket->bytesToWrite() == 0) {
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        }
    });
    // An override of incomingConnection has to queue the socket itself, or the HTTP server never
    // gets to see it. It comes last, after both handlers are connected.
    addPendingConnection(socket);
}

bool SameSecret(const QByteArray& a, const QByteArray& b) {
    // Every byte of the longer is compared whatever the first difference.
    const qsizetype length = std::max(a.size(), b.size());
    // Starting from the length matters because the shorter value is padded with zeros below:
    // without it, a value and the same value followed by a zero byte would compare equal.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        // A bit once set stays set: 0x41 against 0x43 leaves 0x02, and no later equal byte clears
        // it.
        difference |= x ^ y;
    }
    return difference == 0;
}

HttpApi::HttpApi(SignServer& server, ApiAccess access, QObject* parent)
    : QObject(parent), m_server(server), m_access(std::move(access)) {
    // One dispatcher for every path: each error is JSON with its status.
    m_http.setMissingHandler(
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            // The CORS headers are added after Answer has returned, so errors and the preflight
            // answer carry them too; without them a browser would hide even the error text from
            // the calling page.
            QHttpServerResponse response = Answer(request);
            if (!m_access.allowOrigin.isEmpty()) {
                response.addHeader(QByteArrayLiteral("Access-Control-Allow-Origin"),
                                   QByteArray(m_access.allowOrigin));
                response.addHeader(QByteArrayLiteral("Vary"), QByteArrayLiteral("Origin"));
            }
            response.write(std::move(responder));
        });
}

// Until listen() succeeds the unique_ptr owns the listener, so a failure frees it and leaves
// m_listener as it was. After release() it lives by Qt's parent ownership and m_listener only
// points to it.
bool HttpApi::Listen(const QHostAddress& address, quint16 port, int maxConnections) {
    auto listener = std::make_unique<BoundedTcpServer>(maxConnections, this);
    if (!listener->listen(address, port)) {
        return false;
    }
    m_listener = listener.release();
    m_http.bind(m_listener);
    return true;
}

bool HttpApi::Authorised(const QHttpServerRequest& request) const {
    if (m_access.token.isEmpty()) {
        return true;
    }
    // The whole header value is compared, the word "Bearer" and its space included, so its
    // spelling must match exactly. A missing header is an empty value and fails.
    return SameSecret(request.value(QByteArrayLiteral("Authorization")),
                      QByteArrayLiteral("Bearer ") + m_access.token);
}

QHttpServerResponse HttpApi::Answer(const QHttpServerRequest& request) {
    // A browser asks before it sends a token; only the named origin is told.
    if (request.method() == Method::Options && !m_access.allowOrigin.isEmpty()) {
        QHttpServerResponse response(Status::NoContent);
        response.addHeader(QByteArrayLiteral("Access-Control-Allow-Methods"),
                           QByteArrayLiteral("GET, POST, DELETE"));
        response.addHeader(QByteArrayLiteral("Access-Control-Allow-Headers"),
                           QByteArrayLiteral("Authorization, Content-Type"));
        return response;
    }
    // The token is asked for before the path is looked at, so a request without it gets 401 for an
    // unknown path as well.
    if (!Authorised(request)) {
        QHttpServerResponse response = Error(401, "a valid bearer token is required");
        response.addHeader(QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Bearer"));
        return response;
    }
    const QString path = request.url().path();
    if (!path.startsWith(kApi)) {
        return Error(404, "no such path");
    }
    // "/api/v1/jobs/12" leaves "jobs" and "12", and "/api/v1/jobs" leaves "jobs" alone. A trailing
    // slash gives an empty second part and is refused. split() returns at least one part, so
    // parts[0] can be read.
    const QStringList parts = path.mid(kApi.size()).split(QLatin1Char('/'));
    if (parts.size() > 2 || (parts.size() == 2 && parts[1].isEmpty())) {
        return Error(404, "no such path");
    }
    // An empty ID can only mean that the path had no second part, which AnswerDisplays takes as a
    // request for the whole list.
    const QString id = parts.size() == 2 ? parts[1] : QString();
    if (parts[0] == QLatin1String("displays")) {
        return AnswerDisplays(request, id);
    }
    if (parts[0] == QLatin1String("jobs")) {
        return parts.size() == 1 ? AnswerJobs(request) : AnswerJob(request, id);
    }
    return Error(404, "no such path");
}

QHttpServerResponse HttpApi::AnswerDisplays(const QHttpServerRequest& request, const QString& id) {
    if (request.method() != Method::Get) {
        return WrongMethod("GET");
    }
    // Read here once so that a list of many displays does not fetch it for each; it stays empty
    // for the other kinds of link.
    const QString serialDevice = m_server.links().kind() == LinkKind::Serial
                                     ? m_server.links().config().serial.device
                                     : QString();
    if (id.isEmpty()) {
        QJsonArray displays;
        for (const int configured : ConfiguredDisplays()) {
            displays.append(DisplayJson(configured, m_server, serialDevice));
        }
        return Json(displays);
    }
    const std::optional<qint64> number = WholeNumberOf(id);
    // The tests must keep this order: the number is known to exist and to be in range before it
    // indexes the table.
    if (!number || *number >= kDisplayCount || !DisplayTable[std::size_t(*number)].configured()) {
        return Error(404, "display " + id.toStdString() + " is not configured");
    }
    return Json(DisplayJson(int(*number), m_server, serialDevice));
}

QHttpServerResponse HttpApi::AnswerJobs(const QHttpServerRequest& request) {
    if (request.method() == Method::Post) {
        return PostJob(request);
    }
    if (request.method() != Method::Get) {
        return WrongMethod("GET, POST");
    }
    const QUrlQuery query(request.url());
    // Left empty, this asks LatestJobs for jobs without naming a state. An unknown name is an
    // error, so a misspelt filter does not quietly return an unfiltered list.
    std::optional<JobState> state;
    if (query.hasQueryItem(QStringLiteral("state"))) {
        const QString name = query.queryItemValue(QStringLiteral("state"));
        state = JobStateNamed(name.toStdString());
        if (!state) {
            return Error(400, "unknown state \"" + name.toStdString() + "\"");
        }
    }
    int limit = kDefaultJobLimit;
    if (query.hasQueryItem(QStringLiteral("limit"))) {
        const std::optional<qint64> number =
            WholeNumberOf(query.queryItemValue(QStringLiteral("limit")));
        // The range is tested on the 64-bit number, which makes the narrowing to int below
        // lossless. 1 and 1000 are accepted, 0 and 1001 are not.
        if (!number || *number < 1 || *number > kMaxJobLimit) {
            return Error(
                400, "\"limit\" takes a whole number from 1 to " + std::to_string(kMaxJobLimit));
        }
        limit = int(*number);
    }
    QJsonArray jobs;
    for (const Job& job : m_server.LatestJobs(state, limit)) {
        jobs.append(JobJson(job));
    }
    return Json(jobs);
}

QHttpServerResponse HttpApi::PostJob(const QHttpServerRequest& request) {
    const QByteArray length = request.value(QByteArrayLiteral("Content-Length"));
    // Both the body received and the length announced are held to the bound. Without the header
    // the length reads as 0 and the body's size decides. A body of exactly 1048576 bytes passes.
    if (request.body().size() > kMaxRequestBytes || length.toLongLong() > kMaxRequestBytes) {
        return Error(413, "a request body may hold at most 1 MiB");
    }
    if (!IsJson(request.value(QByteArrayLiteral("Content-Type")))) {
        return Error(415, "the body must be JSON (Content-Type: application/json)");
    }
    // Parsing and accepting each return either a value or an ApiError, which carries its own
    // status. The error has to be ruled out first, since std::get throws on the wrong alternative.
    auto parsed = ParseJobRequest(request.body());
    if (auto* error = std::get_if<ApiError>(&parsed)) {
        return Error(error->status, error->message);
    }
    auto accepted = m_server.Accept(std::get<JobRequest>(parsed));
    if (auto* error = std::get_if<ApiError>(&accepted)) {
        return Error(error->status, error->message);
    }
    // Answered with 202, not 200: the job has been taken on, and the client follows its progress
    // at the address in "url" and Location.
    const Job& job = std::get<Job>(accepted);
    QHttpServerResponse response =
        Json(QJsonObject{{QStringLiteral("id"), job.id},
                         {QStringLiteral("state"), QLatin1String(JobStateName(job.state))},
                         {QStringLiteral("url"), JobUrl(job.id)}},
             Status::Accepted);
    response.addHeader(QByteArrayLiteral("Location"), JobUrl(job.id).toUtf8());
    return response;
}

QHttpServerResponse HttpApi::AnswerJob(const QHttpServerRequest& request, const QString& id) {
    const bool get = request.method() == Method::Get;
    if (!get && request.method() != Method::Delete) {
        return WrongMethod("GET, DELETE");
    }
    const std::optional<qint64> number = WholeNumberOf(id);
    // Text that is no whole number cannot name a job, so it gets the same 404 as a number that is
    // not found.
    if (!number) {
        return Error(404, "no job " + id.toStdString());
    }
    if (get) {
        const std::optional<Job> job = m_server.FindJob(*number);
        return job ? Json(JobJson(*job)) : Error(404, "no job " + id.toStdString());
    }
    // Whether the job can be cancelled is for the server to decide; its error passes through with
    // its status, and success returns the job as it then stands.
    auto cancelled = m_server.Cancel(*number);
    if (auto* error = std::get_if<ApiError>(&cancelled)) {
        return Error(error->status, error->message);
    }
    return Json(JobJson(std::get<Job>(cancelled)));
}

}  // namespace pavrix
