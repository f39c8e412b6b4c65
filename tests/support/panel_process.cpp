#include "tests/support/panel_process.h"

#include <functional>

#include <QDeadlineTimer>
#include <algorithm>

namespace pavrix::testing {

namespace {

bool IsReadyLine(const QString& line) {
    return line.startsWith(QLatin1String("listening on ")) ||
           line.startsWith(QLatin1String("serial on "));
}

bool IsFrameLine(const QString& line) { return line.startsWith(QLatin1String("rx ")); }

// The panel reports one ready line per --tcp and one for --serial.
int ExpectedReadyLines(const QStringList& arguments) {
    return static_cast<int>(std::count_if(arguments.begin(), arguments.end(), [](const QString& a) {
        return a == QLatin1String("--tcp") || a.startsWith(QLatin1String("--tcp=")) ||
               a == QLatin1String("--serial") || a.startsWith(QLatin1String("--serial="));
    }));
}

}  // namespace

PanelProcess::PanelProcess(const QString& program, const QStringList& arguments, int timeoutMs) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, arguments);
    const int readyLines = ExpectedReadyLines(arguments);
    m_ready = readyLines > 0 && WaitForOutput(readyLines, IsReadyLine, timeoutMs);
    static const QLatin1String listening("listening on ");
    for (const QString& line : std::as_const(m_lines)) {
        if (line.startsWith(listening)) {
            m_tcpPort = line.section(QLatin1Char(':'), -1).toUShort();
            break;
        }
    }
}

PanelProcess::~PanelProcess() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void PanelProcess::ReadLines() {
    m_partial += m_process.readAllStandardOutput();
    for (auto end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n')) {
        m_lines << QString::fromUtf8(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
    m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
}

bool PanelProcess::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        ReadLines();
        if (done()) {
            return true;
        }
        // Blocks until the panel writes more, ends, or the deadline passes.
        if (deadline.hasExpired() || !m_process.waitForReadyRead(static_cast<int>(
                                         std::max<qint64>(1, deadline.remainingTime())))) {
            ReadLines();
            return done();
        }
    }
}

bool PanelProcess::WaitForOutput(int count, bool (*counts)(const QString& line), int timeoutMs) {
    return WaitUntil([&] { return std::count_if(m_lines.begin(), m_lines.end(), counts) >= count; },
                     timeoutMs);
}

bool PanelProcess::WaitForFrames(int count, int timeoutMs) {
    return WaitForOutput(count, IsFrameLine, timeoutMs);
}

QStringList PanelProcess::FrameLines() {
    ReadLines();
    QStringList frames;
    std::copy_if(m_lines.begin(), m_lines.end(), std::back_inserter(frames), IsFrameLine);
    return frames;
}

bool PanelProcess::WaitForDistinctFrames(int count, int timeoutMs) {
    return WaitUntil([&] { return DistinctFrameLines().size() >= count; }, timeoutMs);
}

QStringList PanelProcess::DistinctFrameLines() {
    QStringList frames;
    for (const QString& line : FrameLines()) {
        // rx "<frame>" summary | ack "<reply>": a retry repeats the frame.
        if (frames.isEmpty() ||
            frames.back().section(QLatin1Char('"'), 1, 1) != line.section(QLatin1Char('"'), 1, 1)) {
            frames << line;
        }
    }
    return frames;
}

QStringList PanelProcess::Lines() {
    ReadLines();
    return m_lines;
}

QString PanelProcess::ErrorOutput() {
    ReadLines();
    return m_errors;
}

}  // namespace pavrix::testing
