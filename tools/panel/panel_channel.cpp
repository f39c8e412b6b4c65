#include "tools/panel/panel_channel.h"

#include <QAbstractSocket>
#include <QSerialPort>
#include <QTimer>

namespace pavrix {

PanelChannel::PanelChannel(QIODevice* device, QString name, ChannelHandlers handlers,
                           QObject* parent)
    : QObject(parent), m_device(device), m_name(std::move(name)), m_handlers(std::move(handlers)) {
    m_device->setParent(this);
    connect(m_device, &QIODevice::readyRead, this, &PanelChannel::ReadAvailable);
    // Bytes may already wait when the channel is made.
    QTimer::singleShot(0, this, &PanelChannel::ReadAvailable);
}

void PanelChannel::ReadAvailable() {
    const QByteArray bytes = m_device->readAll();
    const auto frames = m_splitter.Feed(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (const std::string& frame : frames) {
        if (m_closing) {
            return;
        }
        m_handlers.frame(*this, frame);
    }
    if (const std::size_t dropped = m_splitter.TakeDroppedBytes(); dropped > 0) {
        m_handlers.dropped(*this, dropped);
    }
}

void PanelChannel::Reply(const std::string& bytes, int delayMs, bool closeAfter) {
    m_closing = m_closing || closeAfter;
    if (delayMs > 0) {
        // The timer belongs to the channel: it dies with a connection that closes first.
        QTimer::singleShot(delayMs, this,
                           [this, bytes, closeAfter] { WriteNow(bytes, closeAfter); });
    } else {
        WriteNow(bytes, closeAfter);
    }
}

void PanelChannel::WriteNow(const std::string& bytes, bool closeAfter) {
    if (!m_device->isOpen()) {
        return;
    }
    if (!bytes.empty()) {
        m_device->write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // Hand the reply to the system now, before the frame's report line goes out.
    if (auto* socket = qobject_cast<QAbstractSocket*>(m_device)) {
        socket->flush();
    } else if (auto* port = qobject_cast<QSerialPort*>(m_device)) {
        port->flush();
    }
    if (closeAfter) {
        CloseWhenWritten();
    }
}

void PanelChannel::CloseWhenWritten() {
    if (auto* socket = qobject_cast<QAbstractSocket*>(m_device)) {
        socket->disconnectFromHost();  // sends what is still buffered first
        return;
    }
    if (m_device->bytesToWrite() == 0) {
        m_device->close();
        deleteLater();
        return;
    }
    connect(m_device, &QIODevice::bytesWritten, this, [this] {
        if (m_device->bytesToWrite() == 0) {
            m_device->close();
            deleteLater();
        }
    });
}

}  // namespace pavrix
