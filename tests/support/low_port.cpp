#include "tests/support/low_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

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

int BindLowPort(int socketFd) {
    return TryPorts([socketFd](int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        return ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    });
}

}  // namespace pavrix::testing
