#include "tools/panel/panel_server.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

#include "pages/panel_frame.h"

namespace pavrix {

namespace {

// The controller keeps a panel's TCP port in a 16-bit signed field, so a port that
// the system would pick (32768 and up) could not be configured: "any free port"
// means a free one from 20000 to 32767.
constexpr int kFirstFreePort = 20000;
constexpr int kFreePortCount = 32768 - kFirstFreePort;

bool ListenOnFreePort(QTcpServer& server, const QHostAddress& host) {
    // Each process starts at a place of its own, so panels started together rarely collide.
    const auto start = static_cast<int>(QCoreApplication::applicationPid() * 37 % kFreePortCount);
    for (int i = 0; i < kFreePortCount; ++i) {
        if (server.listen(host,
                          static_cast<quint16>(kFirstFreePort + (start + i) % kFreePortCount))) {
            return true;
        }
    }
    return false;
}

}  // namespace

PanelServer::PanelServer(PanelOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_state(m_options.displayIds) {}

bool PanelServer::Start(QString& error) {
    // The state file exists before the panel reports itself ready.
    SaveState();
    for (std::size_t i = 0; i < m_options.tcp.size(); ++i) {
        const std::optional<int> displayId = i < m_options.tcpDisplayIds.size()
                                                 ? std::optional(m_options.tcpDisplayIds[i])
                                                 : std::nullopt;
        if (!Listen(m_options.tcp[i], displayId, error)) {
            return false;
        }
    }
    return m_options.serialDevice.isEmpty() || OpenSerial(error);
}

bool PanelServer::Listen(const TcpEndpoint& endpoint, std::optional<int> displayId,
                         QString& error) {
    auto* server = new QTcpServer(this);
    const QHostAddress host(endpoint.host);
    if (!(endpoint.port == 0 ? ListenOnFreePort(*server, host)
                             : server->listen(host, endpoint.port))) {
        error = QStringLiteral("cannot listen on %1:%2: %3")
                    .arg(endpoint.host)
                    .arg(endpoint.port)
                    .arg(server->errorString());
        return false;
    }
    // A listener of its own plays one display; the only one plays them all.
    const std::vector<int> displayIds =
        displayId ? std::vector<int>{*displayId} : m_options.displayIds;
    connect(server, &QTcpServer::newConnection, this,
            [this, server, displayIds] { AcceptConnections(server, displayIds); });
    QString line = QStringLiteral("listening on %1:%2")
                       .arg(server->serverAddress().toString())
                       .arg(server->serverPort());
    if (displayId) {
        line += QStringLiteral(" as display %1").arg(*displayId);
    }
    emit report(line);
    return true;
}

bool PanelServer::OpenSerial(QString& error) {
    auto* port = new QSerialPort(m_options.serialDevice, this);
    port->setBaudRate(m_options.baud);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        error = QStringLiteral("cannot open serial device %1: %2")
                    .arg(m_options.serialDevice, port->errorString());
        delete port;
        return false;
    }
    // One line is one bus: every display of the process is on it.
    m_serial = AddChannel(port, m_options.serialDevice, m_options.displayIds);
    connect(port, &QSerialPort::errorOccurred, m_serial,
            [this, port](QSerialPort::SerialPortError e) {
                // The device went away (a pulled cable, an ended pty): stop using it.
                // Its reads then fail again and again, so a read error counts too.
                if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) &&
                    port->isOpen()) {
                    emit warning(QStringLiteral("serial device %1 lost: %2")
                                     .arg(m_options.serialDevice, port->errorString()));
                    port->close();
                    m_serial->deleteLater();
                }
            });
    emit report(QStringLiteral("serial on %1").arg(m_options.serialDevice));
    return true;
}

void PanelServer::AcceptConnections(QTcpServer* server, const std::vector<int>& displayIds) {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        const QString name =
            QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        connect(socket, &QTcpSocket::disconnected, AddChannel(socket, name, displayIds),
                &QObject::deleteLater);
    }
}

PanelChannel* PanelServer::AddChannel(QIODevice* device, const QString& name,
                                      std::vector<int> displayIds) {
    ChannelHandlers handlers;
    handlers.frame = [this, displayIds = std::move(displayIds)](PanelChannel& channel,
                                                                const std::string& frame) {
        HandleFrame(channel, frame, displayIds);
    };
    handlers.dropped = [this](PanelChannel& channel, std::size_t bytes) {
        emit warning(QStringLiteral("%1: dropped %2 bytes of overlong frames")
                         .arg(channel.name())
                         .arg(bytes));
    };
    return new PanelChannel(device, name, std::move(handlers), this);
}

void PanelServer::HandleFrame(PanelChannel& channel, const std::string& frame,
                              const std::vector<int>& displayIds) {
    const DecodedFrame decoded = DecodeFrame(frame);
    const ReplyPlan plan =
        PlanReply(frame, decoded, displayIds, m_options.faults, channel.history());
    if (plan.accepted) {
        m_state.Apply(decoded, displayIds);
    }
    channel.Reply(plan);
    // Reply and state file first: whoever reads the report line finds both done.
    SaveState();
    // A poll asks and leaves everything as it was.
    if (plan.accepted && decoded.kind != FrameKind::Poll && decoded.kind != FrameKind::Unknown) {
        emit stateChanged();
    }
    emit report(QString::fromStdString(ReportFrame(frame, decoded, plan)));
}

void PanelServer::SaveState() {
    if (m_options.stateFile.isEmpty()) {
        return;
    }
    QSaveFile file(m_options.stateFile);
    const std::string dump = m_state.Dump();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(dump.data(), static_cast<qint64>(dump.size())) !=
            static_cast<qint64>(dump.size()) ||
        !file.commit()) {
        emit warning(QStringLiteral("cannot write state file %1: %2")
                         .arg(m_options.stateFile, file.errorString()));
    }
}

}  // namespace pavrix
