// The sign server's HTTP API under /api/v1: JSON in and out, a bearer token
// when one is set, CORS headers only for the origin named.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <memory>
#include <optional>

#include "server/sign_server.h"

namespace pavrix {

inline constexpr qint64 kMaxRequestBytes = 1024 * 1024;
inline constexpr int kMaxConnections = 256;

// A listener that takes at most a bound of connections at once; one past it
// is closed at once.
class BoundedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit BoundedTcpServer(int maxConnections, QObject* parent = nullptr)
        : QTcpServer(parent), m_max(maxConnections) {}

    int open() const { return m_open; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    int m_max;
    int m_open = 0;
};

struct ApiAccess {
    QByteArray token;        // empty: none needed (loopback)
    QByteArray allowOrigin;  // empty: no CORS headers
};

class HttpApi : public QObject {
    Q_OBJECT
public:
    HttpApi(SignServer& server, ApiAccess access, QObject* parent = nullptr);

    // Listens on the address; false when it cannot.
    bool Listen(const QHostAddress& address, quint16 port, int maxConnections = kMaxConnections);
    quint16 port() const { return m_listener ? m_listener->serverPort() : 0; }

    // The answer to one request.
    QHttpServerResponse Answer(const QHttpServerRequest& request);

private:
    QHttpServerResponse AnswerJobs(const QHttpServerRequest& request);
    QHttpServerResponse AnswerJob(const QHttpServerRequest& request, const QString& id);
    QHttpServerResponse AnswerDisplays(const QHttpServerRequest& request, const QString& id);
    QHttpServerResponse PostJob(const QHttpServerRequest& request);
    bool Authorised(const QHttpServerRequest& request) const;

    SignServer& m_server;
    ApiAccess m_access;
    QHttpServer m_http;
    BoundedTcpServer* m_listener = nullptr;
};

// Equal in a time that tells nothing of where they differ.
bool SameSecret(const QByteArray& a, const QByteArray& b);

}  // namespace pavrix
