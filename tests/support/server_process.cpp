/*
 * Starts a server program for a test, finds its port in its log, and talks to it over HTTP on the
 * loopback address. HttpRequest makes one exchange look synchronous by running a local event loop,
 * and AskUntil repeats a question at intervals. The job methods join the two: Submit posts a job
 * and returns its id, with which WaitForJob fetches the job until a condition holds.
 */
#include "tests/support/server_process.h"

#include <signal.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

#include "tests/support/child_process.h"

namespace pavrix::testing {

QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// A body that is not a JSON object gives an empty object, so callers see missing values rather
// than an error.
QJsonObject HttpReply::object() const { return QJsonDocument::fromJson(body).object(); }

QJsonArray HttpReply::array() const { return QJsonDocument::fromJson(body).array(); }

HttpReply HttpRequest(quint16 port, const QByteArray& method, const QString& path,
                      const QByteArray& body, const HttpHeaders& headers, int timeoutMs) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    // Declared after the manager and so destroyed before it; the manager is the reply's parent and
    // would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A reply that is already finished sends no further signal, and the loop would then run until
    // the timer ends it.
    if (!reply->isFinished()) {
        loop.exec();
    }
    HttpReply answer;
    if (!reply->isFinished()) {
        reply->abort();
        return answer;
    }
    // Without an HTTP response, as when the connection is refused, the attribute is unset and the
    // status becomes 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs()) {
        answer.headers.append(pair);
    }
    return answer;
}

bool AskUntil(const std::function<bool()>& done, int timeoutMs, int askEveryMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The question comes before the deadline check, so it is asked at least once. With
        // timeoutMs 100, askEveryMs 60 and instant answers it is asked at about 0, 60 and 120 ms.
        if (done()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(askEveryMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool JobEnded(const QJsonObject& job) {
    // An object without a state, such as one from a failed request, does not count as ended, so
    // polling goes on.
    const QString state = job.value(QStringLiteral("state")).toString();
    return state == QLatin1String("done") || state == QLatin1String("failed") ||
           state == QLatin1String("cancelled");
}

ServerProcess::ServerProcess(const QString& program, const QStringList& arguments, int timeoutMs) {
    QStringList all = arguments;
    if (!all.contains(QStringLiteral("--listen"))) {
        // Port 0 lets the system pick a free port, which is why the real one is read from the log
        // below.
        all << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
    }
    if (!all.contains(QStringLiteral("--poll-every"))) {
        all << QStringLiteral("--poll-every") << QStringLiteral("0");
    }
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardError);
    m_process.start(program, all);
    // The newline must have arrived too: a read that stops inside a port, at ":80" of ":8080",
    // would otherwise give the wrong number.
    static const QRegularExpression listening(QStringLiteral("listening on .*:(\\d+)\\n"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        const QRegularExpressionMatch match = listening.match(m_errors);
        if (match.hasMatch()) {
            m_port = match.captured(1).toUShort();
            break;
        }
    }
}

ServerProcess::~ServerProcess() { EndChildProcess(m_process); }

QString ServerProcess::ErrorOutput() {
    m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_errors;
}

qint64 ServerProcess::Submit(const QJsonObject& job) {
    const HttpReply reply =
        Request("POST", QStringLiteral("/api/v1/jobs"), QJsonDocument(job).toJson());
    // 0 stands for a job that was not accepted.
    if (reply.status != 202) {
        return 0;
    }
    return reply.object().value(QStringLiteral("id")).toInteger();
}

QJsonObject ServerProcess::WaitForJob(qint64 id,
                                      const std::function<bool(const QJsonObject&)>& done,
                                      int timeoutMs, int askEveryMs) {
    QJsonObject job;
    AskUntil(
        [&] {
            job = Request("GET", QStringLiteral("/api/v1/jobs/%1").arg(id)).object();
            return done(job);
        },
        timeoutMs, askEveryMs);
    // After a timeout this is the last answer received, so the caller has to check its state.
    return job;
}

QJsonObject ServerProcess::WaitForJobEnd(qint64 id, int timeoutMs, int askEveryMs) {
    return WaitForJob(id, JobEnded, timeoutMs, askEveryMs);
}

void ServerProcess::Signal(int signal) {
    // processId() is 0 for an ended process, and kill with 0 would signal the test's own process
    // group.
    if (m_process.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_process.processId()), signal);
    }
}

bool ServerProcess::WaitForExit(int timeoutMs) {
    // waitForFinished returns false for a process that has already ended, hence the state is
    // checked first.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

}  // namespace pavrix::testing
