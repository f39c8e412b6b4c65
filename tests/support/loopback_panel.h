// A panel played inside the test process on loopback TCP: it splits what it
// receives into CR LF frames and answers each one as told.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pavrix::testing {

class LoopbackPanel : public QObject {
public:
    // Answers every frame with its own acknowledgement (the address prefix and CR LF).
    LoopbackPanel();

    bool listening() const { return m_server.isListening(); }
    std::int16_t port() const { return std::int16_t(m_server.serverPort()); }
    // "127.0.0.1:port", as the display table keeps an address.
    std::string address() const;

    // The bytes answered to a frame; empty for none.
    void SetReply(std::function<std::string(const std::string& frame)> reply) {
        m_reply = std::move(reply);
    }
    // Bytes written to every connection as soon as it is accepted.
    void SetGreeting(std::string greeting) { m_greeting = std::move(greeting); }
    void Silence() {
        m_reply = [](const std::string&) { return std::string(); };
    }
    // Closes each connection on its first frame, answering nothing.
    void HangUp() { m_hangUp = true; }

    const std::vector<std::string>& frames() const { return m_frames; }
    int connections() const { return m_connections; }
    // Connections that the other end closed; every frame sent on one has been read by then.
    int disconnections() const { return m_disconnections; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* peer);

    QTcpServer m_server;
    std::vector<std::unique_ptr<QTcpSocket>> m_peers;
    std::string m_pending;
    std::function<std::string(const std::string&)> m_reply;
    std::vector<std::string> m_frames;
    std::string m_greeting;
    int m_connections = 0;
    int m_disconnections = 0;
    bool m_hangUp = false;
};

}  // namespace pavrix::testing
