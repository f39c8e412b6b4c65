/*
 * Joins two pseudo-terminals through a socat child process and learns their device paths from its
 * log. The paths are stored only once socat relays, so each early return leaves ok() false.
 */
#include "tests/support/pty_pair.h"

#include <QRegularExpression>

#include "tests/support/child_process.h"

namespace pavrix::testing {

PtyPair::PtyPair() {
    m_socat.setProcessChannelMode(QProcess::SeparateChannels);
    // waitForReadyRead watches the current read channel, and socat logs to standard error.
    m_socat.setReadChannel(QProcess::StandardError);
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0"),
                   QStringLiteral("pty,raw,echo=0")});
    if (!m_socat.waitForStarted(5000)) {
        return;
    }
    // socat names each end ("PTY is /dev/pts/N") and then reports that it relays.
    static const QRegularExpression ptyLine(QStringLiteral("PTY is (\\S+)"));
    QString log;
    // The whole log is searched each time, since a message may arrive in pieces. The 5 seconds
    // limit each wait, not the sum.
    while (!log.contains(QStringLiteral("starting data transfer loop"))) {
        if (!m_socat.waitForReadyRead(5000)) {
            return;
        }
        log += QString::fromLocal8Bit(m_socat.readAllStandardError());
    }
    auto matches = ptyLine.globalMatch(log);
    QStringList devices;
    while (matches.hasNext()) {
        devices << matches.next().captured(1);
    }
    if (devices.size() == 2) {
        m_first = devices[0];
        m_second = devices[1];
    }
}

PtyPair::~PtyPair() { Stop(); }

void PtyPair::Stop() { EndChildProcess(m_socat); }

}  // namespace pavrix::testing
