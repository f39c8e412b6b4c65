#include "link/link_layer.h"

#include <sys/socket.h>

#include <QAbstractSocket>
#include <QElapsedTimer>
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

// The acknowledgement wait of either link. Input that came before the wait
// (a late answer to an earlier frame) is the start of the reply.
Task<AckOutcome> WaitAck(QIODevice& link, TransferTimer& timer, int displayId,
                         const LinkStop& stop) {
    timer.TickCounter = 0;
    if (displayId == 0) {
        co_return AckOutcome::Acknowledged;
    }
    timer.setEnabled(true);
    Wake wake;
    wake.On(&link, &QIODevice::readyRead, WakeFrom::Signal);
    wake.On(&link, &QIODevice::aboutToClose);
    wake.On(&timer, &TransferTimer::ticked, WakeFrom::Signal);
    wake.On(&stop, &LinkStop::stopRequested);
    AckReply reply;
    for (;;) {
        // Past an acknowledgement's length the reply can only end by time-out:
        // what else arrives stays unread, held back by the link's bound.
        if (link.isOpen() && reply.Size() <= kAckFrameSize) {
            const QByteArray input = link.readAll();
            reply.Add(std::string_view(input.constData(), std::size_t(input.size())));
        }
        if (stop.stopped() || reply.Complete() || timer.TickCounter >= kAckTimeoutMs) {
            break;
        }
        co_await wake.Sleep();
    }
    timer.setEnabled(false);
    // The time-out wins even over a reply completed in the same moment.
    if (stop.stopped() || timer.TickCounter >= kAckTimeoutMs) {
        co_return AckOutcome::TimedOut;
    }
    co_return reply.Acknowledged(displayId) ? AckOutcome::Acknowledged : AckOutcome::WrongReply;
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
    const QString device = SerialDeviceName(port);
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

QString SerialDeviceName(const QSerialPort& port) {
    // The port keeps a device of /dev/ by its short name (pts/3).
    QString device = port.portName();
    if (!device.startsWith(QLatin1Char('/'))) {
        device.prepend(QStringLiteral("/dev/"));
    }
    return device;
}

QString SerialOpenFailureCause(const QSerialPort& port) {
    return port.property(kOpenFailure).toString();
}

SerialLine CurrentSerialLine() {
    return {SerialDeviceForPort(IniFile::Load(SettingsFilePath()), LinkSettings.ComPort),
            LinkSettings.Baudrate};
}

bool OpenSerialPort(QSerialPort& port) { return OpenSerialPort(port, CurrentSerialLine()); }

bool OpenSerialPort(QSerialPort& port, const SerialLine& line) {
    CloseSerialPort(port);
    port.setProperty(kOpenFailure, QString());
    CloseOnReadFailure(port);
    port.setReadBufferSize(kLinkInputBufferBytes);
    port.setPortName(line.device);
    const bool opened = port.setBaudRate(line.baudrate) && port.setParity(QSerialPort::NoParity) &&
                        port.setDataBits(QSerialPort::Data8) &&
                        port.setStopBits(QSerialPort::OneStop) && port.open(QIODevice::ReadWrite);
    // Settings are applied again once open; a rate the device refuses fails here.
    if (!opened || !port.setBaudRate(line.baudrate)) {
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

Task<bool> OpenTcpLink(QTcpSocket& client, QString host, std::int32_t port, const LinkStop& stop) {
    CloseTcpLink(client);
    if (port <= 0 || port > kHighestTcpPort || host.isEmpty() || stop.stopped()) {
        co_return false;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    Wake wake;
    wake.On(&client, &QAbstractSocket::connected);
    wake.On(&client, &QAbstractSocket::errorOccurred);
    wake.On(&deadline, &QTimer::timeout);
    wake.On(&stop, &LinkStop::stopRequested);
    client.setReadBufferSize(kLinkInputBufferBytes);
    deadline.start(kTcpConnectMs);
    client.connectToHost(host, static_cast<quint16>(port));
    while (client.state() != QAbstractSocket::ConnectedState &&
           client.state() != QAbstractSocket::UnconnectedState && deadline.isActive() &&
           !stop.stopped()) {
        co_await wake.Sleep();
    }
    if (client.state() == QAbstractSocket::ConnectedState && !stop.stopped()) {
        co_return true;
    }
    client.abort();
    co_return false;
}

bool CloseTcpLink(QTcpSocket& client) {
    if (client.state() != QAbstractSocket::UnconnectedState) {
        client.abort();
    }
    return true;
}

Task<void> DisconnectTcpLink(QTcpSocket& client, const LinkStop& stop) {
    if (client.state() != QAbstractSocket::ConnectedState || stop.stopped()) {
        co_return;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    Wake wake;
    wake.On(&client, &QAbstractSocket::disconnected);
    wake.On(&client, &QAbstractSocket::errorOccurred);
    wake.On(&deadline, &QTimer::timeout);
    wake.On(&stop, &LinkStop::stopRequested);
    deadline.start(kTcpCloseMs);
    client.disconnectFromHost();
    while (client.state() != QAbstractSocket::UnconnectedState && deadline.isActive() &&
           !stop.stopped()) {
        co_await wake.Sleep();
    }
}

Task<AckOutcome> WaitSerialAck(QSerialPort& port, TransferTimer& timer, int displayId,
                               const LinkStop& stop) {
    return WaitAck(port, timer, displayId, stop);
}

Task<AckOutcome> WaitTcpAck(QTcpSocket& client, TransferTimer& timer, int displayId,
                            const LinkStop& stop) {
    return WaitAck(client, timer, displayId, stop);
}

Task<void> WaitTicks(TransferTimer& timer, int milliseconds, const LinkStop& stop) {
    const int target = std::min(milliseconds, int(kCounterLimit));
    timer.DelayCounter = 0;
    timer.DelayWaiting = true;
    timer.setEnabled(true);
    Wake wake;
    wake.On(&timer, &TransferTimer::ticked, WakeFrom::Signal);
    wake.On(&stop, &LinkStop::stopRequested);
    while (timer.DelayCounter < target && !stop.stopped()) {
        co_await wake.Sleep();
    }
    timer.setEnabled(false);
    timer.DelayWaiting = false;
}

int ByteTimeMs(qint64 bytes, qint32 baud) {
    if (bytes <= 0 || baud <= 0) {
        return 0;
    }
    return int((bytes * 10 * 1000 + baud - 1) / baud);
}

qint64 MonotonicMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

Task<void> DrainSerialOutput(QSerialPort& port, qint64 bytes, qint64 sinceMs, int boundMs,
                             const LinkStop& stop) {
    const qint64 lineDone = sinceMs + ByteTimeMs(bytes, port.baudRate());
    const qint64 bound = sinceMs + boundMs;
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer);
    Wake wake;
    wake.On(&port, &QSerialPort::bytesWritten);
    wake.On(&port, &QIODevice::aboutToClose);
    wake.On(&wakeUp, &QTimer::timeout);
    wake.On(&stop, &LinkStop::stopRequested);
    for (;;) {
        const qint64 now = MonotonicMs();
        const bool handedOver = !port.isOpen() || port.bytesToWrite() == 0;
        if (stop.stopped() || now >= bound || (handedOver && now >= lineDone)) {
            break;
        }
        // Handed over: the line needs the rest of the byte time. Otherwise the
        // port says when it has written more, and the bound stops a port that never does.
        wakeUp.start(int(std::max<qint64>(1, (handedOver ? lineDone : bound) - now)));
        co_await wake.Sleep();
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
