/*
 * Runs the panel program as a child process and turns its standard output into lines that tests
 * wait on. ReadLines moves what has arrived into m_lines and m_errors, and WaitUntil alternates
 * such reads with blocking waits; the waits for ready lines and frames hand it a condition over
 * m_lines. FleetProcess picks a row of free ports, starts a panel on it, and moves to another row
 * when the panel reports that it cannot listen.
 */
#include "tests/support/panel_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>

#include "tests/support/child_process.h"
#include "tests/support/low_port.h"

namespace pavrix::testing {

namespace {

bool IsReadyLine(const QString& line) {
    return line.startsWith(QLatin1String("listening on ")) ||
           line.startsWith(QLatin1String("serial on "));
}

bool IsFrameLine(const QString& line) { return line.startsWith(QLatin1String("rx ")); }

// The panel reports one ready line per --tcp, one per display of --fleet N and
// one for --serial.
int ExpectedReadyLines(const QStringList& arguments) {
    int lines = 0;
    // The arguments --tcp 0 --fleet 3 --serial DEV give 1 + 3 + 1 = 5; the values 0, 3 and DEV
    // match no branch and add nothing.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--tcp") || a.startsWith(QLatin1String("--tcp=")) ||
            a == QLatin1String("--serial") || a.startsWith(QLatin1String("--serial="))) {
            ++lines;
        } else if (a.startsWith(QLatin1String("--fleet="))) {
            lines += a.mid(8).toInt();
        } else if (a == QLatin1String("--fleet") && i + 1 < arguments.size()) {
            lines += arguments[i + 1].toInt();
        }
    }
    return lines;
}

// "listening on HOST:PORT", perhaps with " as display N" after it.
std::optional<quint16> ListeningPort(const QString& line) {
    static const QRegularExpression listening(QStringLiteral("^listening on .*:(\\d+)( |$)"));
    const QRegularExpressionMatch match = listening.match(line);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toUShort();
}

QStringList FleetArguments(int count, int firstId, int basePort) {
    if (firstId == 1) {
        return {"--fleet", QString::number(count), "--tcp-base", QString::number(basePort)};
    }
    // With count 2, firstId 10 and basePort 20000: --tcp 20000 --id 10 --tcp 20001 --id 11.
    QStringList arguments;
    for (int i = 0; i < count; ++i) {
        arguments << "--tcp" << QString::number(basePort + i) << "--id"
                  << QString::number(firstId + i);
    }
    return arguments;
}

constexpr int kFleetTries = 5;

}  // namespace

PanelProcess::PanelProcess(const QString& program, const QStringList& arguments, int timeoutMs) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, arguments);
    const int readyLines = ExpectedReadyLines(arguments);
    // Arguments that name no listener or device leave ready() false at once; a wait for zero lines
    // would succeed and make it true.
    m_ready = readyLines > 0 && WaitForOutput(readyLines, IsReadyLine, timeoutMs);
    for (const QString& line : std::as_const(m_lines)) {
        if (const auto port = ListeningPort(line)) {
            m_tcpPorts.push_back(*port);
        }
    }
}

PanelProcess::~PanelProcess() { EndChildProcess(m_process); }

void PanelProcess::ReadLines() {
    m_partial += m_process.readAllStandardOutput();
    for (auto end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n')) {
        // Only whole lines are decoded, so a UTF-8 character split between two reads stays intact
        // in m_partial. From "ab\ncd" the line "ab" is added and "cd" waits for its newline.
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
            // The wait also fails when the panel has ended, and output may have come in since the
            // last read, so the condition gets one final look.
            ReadLines();
            return done();
        }
    }
}

bool PanelProcess::WaitForOutput(int count, bool (*counts)(const QString& line), int timeoutMs) {
    // Lines are only ever added: each is looked at once, however long the
    // wait, so that a wait for thousands of frames does not slow the panel.
    int counted = 0;
    qsizetype seen = 0;
    return WaitUntil(
        [&] {
            for (; seen < m_lines.size(); ++seen) {
                counted += counts(m_lines[seen]) ? 1 : 0;
            }
            return counted >= count;
        },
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
    // Only neighbours are compared: frames A, A, B, A give A, B, A. The text between the first two
    // quotes decides, so a retry with a different reply is still dropped and the first try's line
    // is kept.
    for (const QString& line : FrameLines()) {
        // rx "<frame>" summary | ack "<reply>": a retry repeats the frame.
        if (frames.isEmpty() ||
            frames.back().section(QLatin1Char('"'), 1, 1) != line.section(QLatin1Char('"'), 1, 1)) {
            frames << line;
        }
    }
    return frames;
}

FleetProcess::FleetProcess(const QString& program, int count, const QStringList& arguments,
                           int firstId, int timeoutMs)
    : m_count(count), m_firstId(firstId) {
    for (int attempt = 0; attempt < kFleetTries; ++attempt) {
        const int base = FreeLowPortRange(count);
        if (base == 0) {
            // With no free row m_panel stays null, or keeps the failed panel of the attempt
            // before; ready() is false either way.
            return;
        }
        m_panel = std::make_unique<PanelProcess>(
            program, FleetArguments(count, firstId, base) + arguments, timeoutMs);
        // Only a port taken in the meantime is worth another row.
        if (m_panel->ready() || !m_panel->ErrorOutput().contains(QLatin1String("cannot listen"))) {
            return;
        }
    }
}

quint16 FleetProcess::port(int id) const {
    // With m_firstId 10, ID 12 has index 2, while ID 9 gives -1 and so port 0.
    const int index = id - m_firstId;
    if (!m_panel || index < 0 || std::size_t(index) >= m_panel->tcpPorts().size()) {
        return 0;
    }
    return m_panel->tcpPorts()[std::size_t(index)];
}

QString FleetProcess::address(int id) const { return QStringLiteral("127.0.0.1:%1").arg(port(id)); }

QStringList PanelProcess::Lines() {
    ReadLines();
    return m_lines;
}

QString PanelProcess::ErrorOutput() {
    ReadLines();
    return m_errors;
}

}  // namespace pavrix::testing
