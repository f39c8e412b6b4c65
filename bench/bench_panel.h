// What the download benchmarks share: a virtual panel on loopback TCP, the raw
// round trip of a frame over a plain blocking socket, a file written whole.
#pragma once

#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <string>
#include <vector>

#include "tests/support/panel_process.h"

namespace pavrix::bench {

// pavrix-panel beside the benchmark on a free loopback port, with its arguments.
class BenchPanel {
public:
    explicit BenchPanel(const QStringList& arguments);
    bool ready() const { return m_panel.ready(); }
    quint16 port() const { return m_panel.tcpPort(); }

private:
    testing::PanelProcess m_panel;
};

// Writes the frame and waits for an acknowledgement of ackSize bytes; false
// when none comes within two seconds.
bool RawRoundTrip(QTcpSocket& client, const std::string& frame, std::size_t ackSize);

bool WriteBytes(const QString& path, const std::string& bytes);

// The line records of a 12-line page for a 12x96 panel, fields and attribute
// changes included, and the message file that holds them.
std::vector<std::string> FullPageRecords();
std::string FullPageFileText();

// Makes the panel display `displayId` (12 x 96, tri-colour) with a Delay Period
// of delayPeriodMs, and connects the client to it as the dialogs do.
bool ConnectAsDisplay(const BenchPanel& panel, int displayId, int delayPeriodMs,
                      QTcpSocket& client);

}  // namespace pavrix::bench
