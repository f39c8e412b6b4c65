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

namespace pavrix::testing {

class PanelProcess {
public:
    // Starts the panel program with the arguments and waits up to timeoutMs until it
    // reports every --tcp listener and the --serial device as ready.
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
    quint16 tcpPort() const { return m_tcpPort; }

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
    quint16 m_tcpPort = 0;
    bool m_ready = false;
};

}  // namespace pavrix::testing
