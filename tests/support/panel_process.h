// The virtual panel program, started for a test.
//
//   PanelProcess panel({"--tcp", "0", "--id", "10"});
//   ASSERT_TRUE(panel.ready());
//   ... connect to 127.0.0.1:panel.tcpPort(), send frames ...
//   ASSERT_TRUE(panel.WaitForFrames(1, 5000));
//   EXPECT_EQ(panel.FrameLines()[0], "rx \"<ID0A><?>\\r\\n\" poll | ack \"<ID0A>\\r\\n\"");
//
// Every line the panel prints is collected; FrameLines() are the "rx ..." ones, one per
// frame it received, in order. The destructor ends the process (terminate, then kill).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace pavrix::testing {

class PanelProcess {
public:
    // Starts the panel program with the arguments and waits up to timeoutMs until it
    // reports every --tcp listener (each display of --fleet N) and the --serial device
    // as ready.
    PanelProcess(const QString& program, const QStringList& arguments, int timeoutMs);
#ifdef PAVRIX_BIN_DIR  // defined for the test binaries: the folder of the built programs
    explicit PanelProcess(const QStringList& arguments, int timeoutMs = 10000)
        : PanelProcess(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-panel"), arguments, timeoutMs) {}
#endif
    ~PanelProcess();
    PanelProcess(const PanelProcess&) = delete;
    PanelProcess& operator=(const PanelProcess&) = delete;

    // True once every listener and the device are up.
    bool ready() const { return m_ready; }
    // The port of the first "listening on HOST:PORT" line; 0 without one.
    quint16 tcpPort() const { return m_tcpPorts.empty() ? 0 : m_tcpPorts.front(); }
    // The ports of every listener, in the order of the command line.
    const std::vector<quint16>& tcpPorts() const { return m_tcpPorts; }

    // Waits until count "rx " lines have arrived in all, or timeoutMs has passed.
    bool WaitForFrames(int count, int timeoutMs);
    // The "rx " lines so far.
    QStringList FrameLines();
    // The same with each retry dropped: a frame that repeats the one before it
    // (sent again for want of a timely acknowledgement) counts once. For tests
    // of what arrives rather than of how often it was tried.
    QStringList DistinctFrameLines();
    bool WaitForDistinctFrames(int count, int timeoutMs);
    // Every line of standard output so far.
    QStringList Lines();
    // Standard error so far.
    QString ErrorOutput();

private:
    void ReadLines();
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
    bool WaitForOutput(int count, bool (*counts)(const QString& line), int timeoutMs);

    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partial;
    QString m_errors;
    std::vector<quint16> m_tcpPorts;
    bool m_ready = false;
};

// One pavrix-panel that plays `count` displays, each on its own loopback port:
// IDs 1 to count by --fleet count --tcp-base PORT, or IDs firstId on by one
// --tcp and --id each. The ports are in a row, free below 32768 when picked;
// when another process takes one first, a few other rows are tried.
//
//   FleetProcess fleet(3, {"--silent"});
//   ASSERT_TRUE(fleet.ready()) << fleet.panel().ErrorOutput().toStdString();
//   ... display 2 listens on 127.0.0.1:fleet.port(2) ...
class FleetProcess {
public:
    FleetProcess(const QString& program, int count, const QStringList& arguments, int firstId,
                 int timeoutMs);
#ifdef PAVRIX_BIN_DIR
    explicit FleetProcess(int count, const QStringList& arguments = {}, int firstId = 1,
                          int timeoutMs = 10000)
        : FleetProcess(QStringLiteral(PAVRIX_BIN_DIR "/pavrix-panel"), count, arguments, firstId,
                       timeoutMs) {}
#endif

    bool ready() const { return m_panel && m_panel->ready(); }
    int firstId() const { return m_firstId; }
    int count() const { return m_count; }
    // The port of display `id`; 0 for an ID that the fleet does not play.
    quint16 port(int id) const;
    // "127.0.0.1:<port>", as a display's entry keeps its address.
    QString address(int id) const;
    PanelProcess& panel() { return *m_panel; }

private:
    std::unique_ptr<PanelProcess> m_panel;
    int m_count;
    int m_firstId;
};

}  // namespace pavrix::testing
