#include "tools/panel/panel_channel.h"

#include <QAbstractSocket>
#include <QSerialPort>
#include <QTimer>
#include <vector>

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

namespace {

// A write of the reply and when it goes, counted from the reply's delay.
struct ReplyPiece {
    std::string bytes;
    int afterMs = 0;
};

std::vector<ReplyPiece> ReplyPieces(const ReplyPlan& plan) {
    const std::string& bytes = plan.bytes;
    if (plan.dribbleMs > 0 && bytes.size() > 1) {
        std::vector<ReplyPiece> pieces;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            pieces.push_back({bytes.substr(i, 1), static_cast<int>(i) * plan.dribbleMs});
        }
        return pieces;
    }
    if (plan.split && bytes.size() > 1) {
        const std::size_t half = bytes.size() / 2;
        return {{bytes.substr(0, half), 0}, {bytes.substr(half), kSplitGapMs}};
    }
    return {{bytes, 0}};
}

}  // namespace

void PanelChannel::Reply(const ReplyPlan& plan) {
    m_closing = m_closing || plan.closeAfter;
    const std::vector<ReplyPiece> pieces = ReplyPieces(plan);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The link closes with the last piece, once the whole reply is out.
        WriteAfter(plan.delayMs + pieces[i].afterMs, pieces[i].bytes,
                   plan.closeAfter && i + 1 == pieces.size());
    }
}

void PanelChannel::WriteAfter(int delayMs, const std::string& bytes, bool closeAfter) {
    if (delayMs > 0) {
        // The timer belongs to the channel: it dies with a connection that closes first.
        QTimer::singleShot(delayMs, Qt::PreciseTimer, this,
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
