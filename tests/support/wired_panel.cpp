/*
 * Joins a panel process to the program under test, over loopback TCP or a pseudo-terminal pair. A
 * pair and a symlink to its program end are made on construction; Start then launches the panel on
 * the other end, and the settings text leads the program to the link. Over TCP the port is known
 * only from a running panel, so the address must be asked for after Start. The frame readers wait
 * on that panel and cut their results out of the lines it printed.
 */
#include "tests/support/wired_panel.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace pavrix::testing {

namespace {

constexpr int kSenderWaitMs = 30000;
constexpr int kPanelStartMs = 10000;

}  // namespace

std::string WireName(Wire wire) {
    switch (wire) {
        case Wire::Tcp:
            return "Tcp";
        case Wire::Pty:
            return "Pty";
        case Wire::SlowPty:
            return "SlowPty";
    }
    return {};
}

SendResult RunSender(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-send"), arguments);
    if (!process.waitForFinished(kSenderWaitMs)) {
        // kill() returns at once; the second wait lets the process end before its output is
        // collected.
        process.kill();
        process.waitForFinished(5000);
        return {-1, process.readAllStandardOutput().toStdString(),
                "pavrix-send did not end within 30 s: " + process.errorString().toStdString() +
                    "\n" + process.readAllStandardError().toStdString()};
    }
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {status, process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

WiredPanel::WiredPanel(Wire wire) : m_wire(wire) {
    bool made = false;
    QString programEnd;
    if (m_wire == Wire::Pty) {
        m_pty = std::make_unique<PtyPair>();
        made = m_pty->ok();
        programEnd = m_pty->first();
    } else if (m_wire == Wire::SlowPty) {
        m_slowLine = std::make_unique<SlowLine>();
        made = m_slowLine->ok();
        programEnd = m_slowLine->first();
    }
    // Serial ports are locked by their name: each pair gets a name of its own.
    const QString device =
        m_deviceDir.filePath(QStringLiteral("tty") + QFileInfo(m_deviceDir.path()).fileName());
    // m_device is set only once the symlink exists, so ok() fails alike for a missing pair and a
    // missing link.
    if (made && QFile::link(programEnd, device)) {
        m_device = device;
    }
}

bool WiredPanel::Start(const QStringList& arguments) {
    // The old panel goes first, so two panels never share one pty end.
    m_panel.reset();
    if (!ok()) {
        return false;
    }
    const QStringList link =
        m_wire == Wire::Tcp ? QStringList{"--tcp", "0"} : QStringList{"--serial", PanelDevice()};
    m_panel = std::make_unique<PanelProcess>(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-panel"),
                                             link + arguments, kPanelStartMs);
    return m_panel->ready();
}

std::string WiredPanel::Problem() {
    if (!ok()) {
        return "socat made no pty pair";
    }
    if (!m_panel) {
        return "no panel is running";
    }
    return m_panel->ErrorOutput().toStdString();
}

// Over TCP the panel itself ends, so reading frames needs another Start. Over a pty its process is
// left alone, and m_device keeps its text although the symlink is gone.
void WiredPanel::Unplug() {
    if (m_wire == Wire::Tcp) {
        m_panel.reset();
    } else {
        QFile::remove(m_device);
        if (m_pty) {
            m_pty->Stop();
        } else {
            m_slowLine->Stop();
        }
    }
}

// Must not be called over TCP, where both pointers are null.
QString WiredPanel::PanelDevice() const { return m_pty ? m_pty->second() : m_slowLine->second(); }

std::string WiredPanel::Address() const {
    if (m_wire != Wire::Tcp || !m_panel) {
        return {};
    }
    return "127.0.0.1:" + std::to_string(m_panel->tcpPort());
}

QString WiredPanel::SerialDevice() const { return m_device; }

std::string WiredPanel::LinkSections(const std::vector<std::string>& extraKeys) const {
    std::string text = "[Communication]\r\nSendMode=";
    text += m_wire == Wire::Tcp ? "TCPIP" : "RS232";
    text += "\r\nBaudrate=9600\r\nComPort=4\r\n";
    for (const std::string& key : extraKeys) {
        text += key + "\r\n";
    }
    text += "[Serial Devices]\r\n";
    if (m_wire != Wire::Tcp) {
        // The key has to match ComPort=4 above.
        text += "COM4=" + m_device.toStdString() + "\r\n";
    }
    return text;
}

QStringList WiredPanel::Received(int expected, int timeoutMs) {
    m_panel->WaitForFrames(expected, timeoutMs);
    QStringList frames;
    // rx "<frame>" summary | ack "<reply>"
    for (const QString& line : m_panel->FrameLines()) {
        // Split at the quotes, field 0 is the rx mark, field 1 the frame and field 3 the reply.
        frames << line.section(QLatin1Char('"'), 1, 1);
    }
    return frames;
}

QStringList WiredPanel::ReceivedOnce(int expected, int timeoutMs) {
    m_panel->WaitForDistinctFrames(expected, timeoutMs);
    QStringList frames;
    for (const QString& line : m_panel->DistinctFrameLines()) {
        frames << line.section(QLatin1Char('"'), 1, 1);
    }
    return frames;
}

QStringList WiredPanel::Summaries(int expected, int timeoutMs) {
    m_panel->WaitForFrames(expected, timeoutMs);
    QStringList summaries;
    for (const QString& line : m_panel->FrameLines()) {
        summaries << line.section(QStringLiteral("\" "), 1).section(QStringLiteral(" | "), 0, 0);
    }
    return summaries;
}

int WiredPanel::FramesOnTheLine(int timeoutMs) {
    // Wires without a slow line give -1 too, at once.
    return m_slowLine ? m_slowLine->DrainForward(timeoutMs) : -1;
}

}  // namespace pavrix::testing
