#include "link/link_layer.h"

#include <sys/socket.h>

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/settings.h"
#include "link/ack_reply.h"
#include "platform/ini_file.h"
#include "platform/serial_devices.h"

namespace pavrix {

namespace {

// Runs the event loop once until one of the wake-ups connected to it fires.
class WakeLoop {
public:
    template <typename Sender, typename Signal>
    void WakeOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &m_loop, &QEventLoop::quit);
    }
    void Sleep() { m_loop.exec(); }

private:
    QEventLoop m_loop;
};

bool WaitAck(QIODevice& link, TransferTimer& timer, int displayId) {
    TickCounter = 0;
    timer.setEnabled(true);
    if (displayId == 0) {
        timer.setEnabled(false);
        AckStatus = 1;
        return true;
    }
    WakeLoop loop;
    loop.WakeOn(&link, &QIODevice::readyRead);
    loop.WakeOn(&link, &QIODevice::aboutToClose);
    loop.WakeOn(&timer, &TransferTimer::ticked);
    // Input that came before the wait (a late answer to an earlier frame)
    // is the start of the reply.
    AckReply reply;
    for (;;) {
        // Past an acknowledgement's length the reply can only end by time-out:
        // what else arrives stays unread, held back by the link's bound.
        if (link.isOpen() && reply.Size() <= kAckFrameSize) {
            const QByteArray input = link.readAll();
            reply.Add(std::string_view(input.constData(), std::size_t(input.size())));
        }
        if (reply.Complete() || TickCounter >= kAckTimeoutMs) {
            break;
        }
        loop.Sleep();
    }
    timer.setEnabled(false);
    // The time-out wins even over a reply completed in the same moment.
    if (TickCounter >= kAckTimeoutMs) {
        AckStatus = -1;
        return false;
    }
    AckStatus = reply.Acknowledged(displayId) ? 1 : 0;
    return AckStatus == 1;
}

// A device that vanishes (an adapter pulled, a pty closed) keeps reporting
// itself readable and every read fails; closing the port on the first failure
// keeps the waits asleep. The next transfer opens it again.
void CloseOnReadFailure(QSerialPort& port) {
    static const char* const kGuarded = "pavrixClosesOnReadFailure";
    if (port.property(kGuarded).toBool()) {
        return;
    }
    port.setProperty(kGuarded, true);
    QObject::connect(&port, &QSerialPort::errorOccurred, &port,
                     [&port](QSerialPort::SerialPortError error) {
                         const bool unreadable =
                             error == QSerialPort::ReadError || error == QSerialPort::ResourceError;
                         if (unreadable && port.isOpen()) {
                             port.close();
                         }
                     });
}

}  // namespace

namespace {

constexpr const char* kOpenFailure = "pavrixOpenFailure";

// The cause, worded for the operator, of the port's last error.
QString OpenFailureCause(const QSerialPort& port) {
    // The port keeps a device of /dev/ by its short name (pts/3).
    QString device = port.portName();
    if (!device.startsWith(QLatin1Char('/'))) {
        device.prepend(QStringLiteral("/dev/"));
    }
    switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return QStringLiteral(
                       "The device %1 does not exist: the adapter may be unplugged, or "
                       "the settings name another device for this port.")
                .arg(device);
        case QSerialPort::PermissionError: {
#ifdef Q_OS_UNIX
            const QByteArray path = QFile::encodeName(device);
            // The rights the open itself had, the effective ones.
            if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 &&
                errno == EACCES) {
                const QString group = QFileInfo(device).group();
                return QStringLiteral(
                           "No permission to open %1 (group %2). On Debian, add the "
                           "user to the group %2 (sudo adduser $USER %2) and log in "
                           "again.")
                    .arg(device, group.isEmpty() ? QStringLiteral("dialout") : group);
            }
#endif
            return QStringLiteral("The device %1 is in use by another program (%2).")
                .arg(device, port.errorString());
        }
        default:
            return QStringLiteral("The device %1 could not be opened: %2.")
                .arg(device, port.errorString());
    }
}

}  // namespace

QString SerialOpenFailureCause(const QSerialPort& port) {
    return port.property(kOpenFailure).toString();
}

bool OpenSerialPort(QSerialPort& port) {
    CloseSerialPort(port);
    port.setProperty(kOpenFailure, QString());
    CloseOnReadFailure(port);
    port.setReadBufferSize(kLinkInputBufferBytes);
    port.setPortName(SerialDeviceForPort(IniFile::Load(SettingsFilePath()), LinkSettings.ComPort));
    const bool opened = port.setBaudRate(LinkSettings.Baudrate) &&
                        port.setParity(QSerialPort::NoParity) &&
                        port.setDataBits(QSerialPort::Data8) &&
                        port.setStopBits(QSerialPort::OneStop) && port.open(QIODevice::ReadWrite);
    // Settings are applied again once open; a rate the device refuses fails here.
    if (!opened || !port.setBaudRate(LinkSettings.Baudrate)) {
        // Closing a port that never opened sets its error anew: the cause first.
        port.setProperty(kOpenFailure, OpenFailureCause(port));
        port.close();
        return false;
    }
    return true;
}

bool CloseSerialPort(QSerialPort& port) {
    if (port.isOpen()) {
        port.close();
    }
    return true;
}

bool OpenTcpLink(QTcpSocket& client, const QString& host, std::int32_t port) {
    CloseTcpLink(client);
    if (port <= 0 || port > kHighestTcpPort || host.isEmpty()) {
        return false;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    WakeLoop loop;
    loop.WakeOn(&client, &QAbstractSocket::connected);
    loop.WakeOn(&client, &QAbstractSocket::errorOccurred);
    loop.WakeOn(&deadline, &QTimer::timeout);
    client.setReadBufferSize(kLinkInputBufferBytes);
    deadline.start(kTcpConnectMs);
    client.connectToHost(host, static_cast<quint16>(port));
    if (client.state() != QAbstractSocket::ConnectedState &&
        client.state() != QAbstractSocket::UnconnectedState) {
        loop.Sleep();
    }
    if (client.state() == QAbstractSocket::ConnectedState) {
        return true;
    }
    client.abort();
    return false;
}

bool CloseTcpLink(QTcpSocket& client) {
    if (client.state() != QAbstractSocket::UnconnectedState) {
        client.abort();
    }
    return true;
}

bool WaitSerialAck(QSerialPort& port, TransferTimer& timer, int displayId) {
    return WaitAck(port, timer, displayId);
}

bool WaitTcpAck(QTcpSocket& client, TransferTimer& timer, int displayId) {
    return WaitAck(client, timer, displayId);
}

void WaitTicks(TransferTimer& timer, int milliseconds) {
    const int target = std::min(milliseconds, int(kCounterLimit));
    DelayCounter = 0;
    DelayWaiting = true;
    timer.setEnabled(true);
    WakeLoop loop;
    loop.WakeOn(&timer, &TransferTimer::ticked);
    while (DelayCounter < target) {
        loop.Sleep();
    }
    timer.setEnabled(false);
    DelayWaiting = false;
}

void DelayMs(int milliseconds) {
    // A monotonic deadline: no wrap-around of the clock can make it fail.
    const QDeadlineTimer deadline(std::max(milliseconds, 0), Qt::PreciseTimer);
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    WakeLoop loop;
    loop.WakeOn(&wake, &QTimer::timeout);
    while (!deadline.hasExpired()) {
        wake.start(std::max<qint64>(deadline.remainingTime(), 1));
        loop.Sleep();
    }
}

void DiscardSerialInput(QSerialPort& port) {
    if (port.isOpen()) {
        port.clear(QSerialPort::Input);
        port.readAll();
    }
}

void DiscardTcpInput(QTcpSocket& client) {
    if (!client.isOpen()) {
        return;
    }
    client.readAll();
    // What has arrived since the event loop last ran is still the system's;
    // the client's socket does not block, so this reads only what is there.
    const qintptr socket = client.socketDescriptor();
    char scrap[4096];
    for (qint64 dropped = 0; socket >= 0 && dropped < kDiscardBytes;) {
        const ssize_t count = ::recv(int(socket), scrap, sizeof scrap, MSG_DONTWAIT);
        if (count <= 0) {
            break;
        }
        dropped += count;
    }
}

bool WriteFrame(QIODevice& link, const std::string& frame) {
    if (!link.isOpen() || !link.isWritable()) {
        return false;
    }
    return link.write(frame.data(), qint64(frame.size())) == qint64(frame.size());
}

}  // namespace pavrix
