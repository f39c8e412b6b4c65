#include "tests/support/low_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

namespace pavrix::testing {

namespace {

constexpr int kFirst = 20000;
constexpr int kCount = 32768 - kFirst;

// Starts at a place of its own for each process, so parallel tests rarely collide.
int TryPorts(const std::function<bool(int)>& tryPort) {
    static int next = int(::getpid()) * 37 % kCount;
    for (int i = 0; i < kCount; ++i) {
        const int port = kFirst + (next++ % kCount);
        if (tryPort(port)) {
            return port;
        }
    }
    return 0;
}

}  // namespace

bool ListenOnLowPort(QTcpServer& server) {
    return TryPorts([&server](int port) {
               return server.listen(QHostAddress::LocalHost, quint16(port));
           }) != 0;
}

int FreeLowPortRange(int count) {
    if (count < 1 || count > kCount) {
        return 0;
    }
    // The bases go round the places of TryPorts: a range that starts at a taken
    // port is skipped, one that holds a taken port is tried at another base.
    return TryPorts([count](int base) {
        if (base + count > kFirst + kCount) {
            return false;
        }
        std::vector<std::unique_ptr<QTcpServer>> held;
        for (int port = base; port < base + count; ++port) {
            held.push_back(std::make_unique<QTcpServer>());
            if (!held.back()->listen(QHostAddress::LocalHost, quint16(port))) {
                return false;
            }
        }
        return true;
    });
}

int BindLowPort(int socketFd) {
    return TryPorts([socketFd](int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        return ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    });
}

ClosedLowPort::ClosedLowPort() : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
    m_port = m_socket >= 0 ? BindLowPort(m_socket) : 0;
}

ClosedLowPort::~ClosedLowPort() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

}  // namespace pavrix::testing
