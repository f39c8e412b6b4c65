// The sign server program, started for a test or a benchmark, and its HTTP API
// asked over loopback.
//
//   ServerProcess server({"--settings", ini, "--state", dir});
//   ASSERT_TRUE(server.ready()) << server.ErrorOutput().toStdString();
//   const HttpReply reply = server.Request("POST", "/api/v1/jobs", R"({"kind": "poll", ...})");
//   EXPECT_EQ(reply.status, 202);
//
// It listens on a free loopback port unless the arguments give --listen. The
// destructor ends the process (terminate, then kill).
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace pavrix::testing {

struct HttpReply {
    int status = 0;  // 0: no answer
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray& name) const;
    QJsonObject object() const;
    QJsonArray array() const;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request to 127.0.0.1:port; waits up to timeoutMs for the whole answer.
HttpReply HttpRequest(quint16 port, const QByteArray& method, const QString& path,
                      const QByteArray& body = {},
                      const HttpHeaders& headers = {{"Content-Type", "application/json"}},
                      int timeoutMs = 10000);

class ServerProcess {
public:
    ServerProcess(const QString& program, const QStringList& arguments, int timeoutMs);
#ifdef PAVRIX_BIN_DIR
    explicit ServerProcess(const QStringList& arguments, int timeoutMs = 10000)
        : ServerProcess(QStringLiteral(PAVRIX_BIN_DIR "/pavrixd"), arguments, timeoutMs) {}
#endif
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // True once it listens.
    bool ready() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    QString ErrorOutput();

    HttpReply Request(const QByteArray& method, const QString& path, const QByteArray& body = {},
                      const HttpHeaders& headers = {{"Content-Type", "application/json"}}) {
        return HttpRequest(m_port, method, path, body, headers);
    }
    // POSTs the job; its ID, or 0 when it was not accepted.
    qint64 Submit(const QJsonObject& job);
    // Asks for the job until `done` holds of it or timeoutMs has passed; the last answer.
    QJsonObject WaitForJob(qint64 id, const std::function<bool(const QJsonObject&)>& done,
                           int timeoutMs = 20000, int askEveryMs = 20);
    // Until the job is done, failed or cancelled.
    QJsonObject WaitForJobEnd(qint64 id, int timeoutMs = 20000, int askEveryMs = 20);

    void Signal(int signal);
    // Waits for the process to end; false when it still runs after timeoutMs.
    bool WaitForExit(int timeoutMs);
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

private:
    QProcess m_process;
    QString m_errors;
    quint16 m_port = 0;
};

// Asks `done` again, askEveryMs apart, until it holds or timeoutMs has passed;
// what it said last.
bool AskUntil(const std::function<bool()>& done, int timeoutMs = 20000, int askEveryMs = 20);

// Whether a job's state is one it never leaves.
bool JobEnded(const QJsonObject& job);

}  // namespace pavrix::testing
