/*
 * Plays the far end of a link from Qt signals, so it accepts, reads and answers only while the
 * test's event loop runs. Received bytes gather in one buffer shared by the connections, and each
 * complete frame is recorded before its answer is written.
 */
#include "tests/support/loopback_panel.h"

#include "tests/support/low_port.h"

namespace pavrix::testing {

LoopbackPanel::LoopbackPanel() {
    SetReply([](const std::string& frame) {
        // "<ID10>abc" and CR LF gets "<ID10>" and CR LF; a frame without that prefix gets no
        // answer.
        const auto end = frame.find('>');
        return frame.rfind("<ID", 0) == 0 && end != std::string::npos
                   ? frame.substr(0, end + 1) + "\r\n"
                   : std::string();
    });
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackPanel::onNewConnection);
    ListenOnLowPort(m_server);
}

std::string LoopbackPanel::address() const { return "127.0.0.1:" + std::to_string(port()); }

void LoopbackPanel::onNewConnection() {
    while (QTcpSocket* peer = m_server.nextPendingConnection()) {
        ++m_connections;
        // Owned here and destroyed before m_server, the socket's QObject parent, so it is deleted
        // once.
        m_peers.emplace_back(peer);
        connect(peer, &QTcpSocket::readyRead, this, [this, peer] { onReadyRead(peer); });
        connect(peer, &QTcpSocket::disconnected, this, [this] { ++m_disconnections; });
        if (!m_greeting.empty()) {
            peer->write(m_greeting.data(), qint64(m_greeting.size()));
        }
    }
}

void LoopbackPanel::onReadyRead(QTcpSocket* peer) {
    m_pending += peer->readAll().toStdString();
    for (auto end = m_pending.find("\r\n"); end != std::string::npos;
         end = m_pending.find("\r\n")) {
        std::string frame = m_pending.substr(0, end + 2);
        m_pending.erase(0, end + 2);
        // Must precede the push, which moves the frame away.
        const std::string reply = m_reply(frame);
        m_frames.push_back(std::move(frame));
        if (m_hangUp) {
            // Leftover bytes would otherwise begin the next connection's first frame.
            m_pending.clear();
            peer->disconnectFromHost();
            return;
        }
        if (!reply.empty()) {
            peer->write(reply.data(), qint64(reply.size()));
        }
    }
}

}  // namespace pavrix::testing
