/*
 * Sets up and drives the virtual panel for the benchmarks: starts its process, enters it in the
 * display table, connects to it and exchanges raw frames. It also composes the full test page,
 * whose records serve alone or joined into a message file.
 */
#include "bench/bench_panel.h"

#include <QCoreApplication>
#include <QFile>

#include "core/settings.h"
#include "link/link_layer.h"
#include "pages/message_file.h"
#include "tests/support/await_task.h"

namespace pavrix::bench {

BenchPanel::BenchPanel(const QStringList& arguments)
    : m_panel(QCoreApplication::applicationDirPath() + QStringLiteral("/pavrix-panel"),
              QStringList{"--tcp", "0"} + arguments, 10000) {}

bool RawRoundTrip(QTcpSocket& client, const std::string& frame, std::size_t ackSize) {
    client.write(frame.data(), qint64(frame.size()));
    client.waitForBytesWritten(2000);
    // An acknowledgement may arrive in pieces, so this waits until ackSize bytes are there. Each
    // wait has its own two seconds, which start again with every piece.
    while (client.bytesAvailable() < qint64(ackSize)) {
        if (!client.waitForReadyRead(2000)) {
            return false;
        }
    }
    // Takes exactly ackSize bytes; any beyond them stay buffered and count towards the next round
    // trip.
    client.read(qint64(ackSize));
    return true;
}

bool WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

std::vector<std::string> FullPageRecords() {
    std::vector<std::string> records;
    for (int line = 1; line <= kPageLineCount; ++line) {
        const std::string number = std::string(line < 10 ? "0" : "").append(std::to_string(line));
        records.push_back("<L" + number + "><SA><CA>Line " + number + " <SE><CB>DD MMM YYYY");
    }
    records[2] += " HH:MM ~A";
    return records;
}

std::string FullPageFileText() {
    std::string text = "*** Pavrix Message File ***\r\nRow = 12\r\nCol = 96\r\n";
    for (const std::string& record : FullPageRecords()) {
        text += record + "\r\n";
    }
    return text;
}

bool ConnectAsDisplay(const BenchPanel& panel, int displayId, int delayPeriodMs,
                      QTcpSocket& client) {
    // Overwrites process-wide settings, which stay changed after the call.
    DisplayTable[std::size_t(displayId)] = {12, 96, 1, "127.0.0.1:" + std::to_string(panel.port())};
    LinkSettings.DelayPeriod = std::int16_t(delayPeriodMs);
    return OpenTcpLink(client, QStringLiteral("127.0.0.1"), std::int16_t(panel.port()));
}

}  // namespace pavrix::bench
