// A real serial line for tests: two pseudo-terminals joined by socat.
#pragma once

#include <QProcess>
#include <QString>

namespace pavrix::testing {

class PtyPair {
public:
    // Starts socat and waits until both ends exist; ok() tells whether they do.
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return !m_first.isEmpty() && !m_second.isEmpty(); }
    // The device paths of the two ends (/dev/pts/N).
    const QString& first() const { return m_first; }
    const QString& second() const { return m_second; }

    // Ends socat: both devices vanish, as when a cable is pulled.
    void Stop();

private:
    QProcess m_socat;
    QString m_first;
    QString m_second;
};

}  // namespace pavrix::testing
