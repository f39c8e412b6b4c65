#include "bench/bench_panel.h"

#include <QCoreApplication>
#include <QFile>

namespace pavrix::bench {

BenchPanel::BenchPanel(const QStringList& arguments)
    : m_panel(QCoreApplication::applicationDirPath() + QStringLiteral("/pavrix-panel"),
              QStringList{"--tcp", "0"} + arguments, 10000) {}

bool RawRoundTrip(QTcpSocket& client, const std::string& frame, std::size_t ackSize) {
    client.write(frame.data(), qint64(frame.size()));
    client.waitForBytesWritten(2000);
    while (client.bytesAvailable() < qint64(ackSize)) {
        if (!client.waitForReadyRead(2000)) {
            return false;
        }
    }
    client.read(qint64(ackSize));
    return true;
}

bool WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

}  // namespace pavrix::bench
