// Panels keep their TCP port in a 16-bit signed field, so test panels listen
// below 32768, where the system's ephemeral ports do not reach.
#pragma once

#include <QTcpServer>

namespace pavrix::testing {

// Listens on 127.0.0.1 at a free port from 20000 to 32767; false when none is free.
bool ListenOnLowPort(QTcpServer& server);

// Binds a raw socket to 127.0.0.1 at such a port; the port, or 0.
int BindLowPort(int socketFd);

// A port below 32768 on 127.0.0.1 that refuses every connection while the
// object lives: bound, never listening, and without SO_REUSEADDR, so that no
// other process listens there meanwhile (a port merely freed may be taken by
// a parallel test's panel). port() is 0 when none could be bound.
class ClosedLowPort {
public:
    ClosedLowPort();
    ~ClosedLowPort();
    ClosedLowPort(const ClosedLowPort&) = delete;
    ClosedLowPort& operator=(const ClosedLowPort&) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// The first of `count` ports in a row, all free on 127.0.0.1 when asked and
// below 32768; 0 when there is none. Another process may take one before the
// caller listens: the caller tries again.
int FreeLowPortRange(int count);

}  // namespace pavrix::testing
