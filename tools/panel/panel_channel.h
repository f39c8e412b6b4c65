// One link on which frames reach the panel: a TCP connection or the serial device.
#pragma once

#include <QIODevice>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "tools/panel/frame_splitter.h"
#include "tools/panel/reply_plan.h"

namespace pavrix {

class PanelChannel;

struct ChannelHandlers {
    // Once for every frame that arrives, CR LF included.
    std::function<void(PanelChannel& channel, const std::string& frame)> frame;
    // When frames that grew too long before their CR LF were dropped; bytes in all.
    std::function<void(PanelChannel& channel, std::size_t bytes)> dropped;
};

class PanelChannel : public QObject {
public:
    // Takes the open device over.
    PanelChannel(QIODevice* device, QString name, ChannelHandlers handlers, QObject* parent);

    const QString& name() const { return m_name; }
    ConnectionHistory& history() { return m_history; }

    // Writes the reply of the plan at once or after its delay by a timer, in one
    // write, byte by byte or in two parts as it says; closes the link once the
    // reply is out when it says so. An empty reply with closeAfter just closes.
    void Reply(const ReplyPlan& plan);

private:
    void ReadAvailable();
    void WriteNow(const std::string& bytes, bool closeAfter);
    void WriteAfter(int delayMs, const std::string& bytes, bool closeAfter);
    void CloseWhenWritten();

    QIODevice* m_device;
    QString m_name;
    ChannelHandlers m_handlers;
    FrameSplitter m_splitter;
    ConnectionHistory m_history;
    bool m_closing = false;  // a fault mode closes the link: later frames are not read
};

}  // namespace pavrix
