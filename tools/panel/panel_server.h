// The panels on their links: TCP listeners and the serial device.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "tools/panel/panel_channel.h"
#include "tools/panel/panel_options.h"
#include "tools/panel/panel_state.h"

class QTcpServer;

namespace pavrix {

class PanelServer : public QObject {
    Q_OBJECT
public:
    explicit PanelServer(PanelOptions options, QObject* parent = nullptr);

    // Starts every listener and opens the serial device. On failure returns false
    // with the reason in error; what was started stays until the server goes.
    bool Start(QString& error);

    const PanelState& state() const { return m_state; }

signals:
    // A line of the report: "listening on ...", "serial on ...", "rx ...".
    void report(const QString& line);
    // A frame changed what the panels hold.
    void stateChanged();
    // Something went wrong that does not stop the panel (a lost device, a state file).
    void warning(const QString& text);

private:
    // displayId: the one display that the listener plays; none: every one.
    bool Listen(const TcpEndpoint& endpoint, std::optional<int> displayId, QString& error);
    bool OpenSerial(QString& error);
    void AcceptConnections(QTcpServer* server, const std::vector<int>& displayIds);
    // displayIds: the displays that the link plays.
    PanelChannel* AddChannel(QIODevice* device, const QString& name, std::vector<int> displayIds);
    void HandleFrame(PanelChannel& channel, const std::string& frame,
                     const std::vector<int>& displayIds);
    void SaveState();

    PanelOptions m_options;
    PanelState m_state;
    QPointer<PanelChannel> m_serial;
};

}  // namespace pavrix
