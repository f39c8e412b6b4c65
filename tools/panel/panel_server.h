// The panels on their links: TCP listeners and the serial device.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <string>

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
    bool Listen(const TcpEndpoint& endpoint, QString& error);
    bool OpenSerial(QString& error);
    void AcceptConnections(QTcpServer* server);
    PanelChannel* AddChannel(QIODevice* device, const QString& name);
    void HandleFrame(PanelChannel& channel, const std::string& frame);
    void SaveState();

    PanelOptions m_options;
    PanelState m_state;
    QPointer<PanelChannel> m_serial;
};

}  // namespace pavrix
