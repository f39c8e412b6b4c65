// Runs one step to its end on a local event loop: for tests, fuzz targets and
// benchmarks, which wait for a step to be over before they look at it.
#pragma once

#include <QEventLoop>
#include <QString>
#include <QTcpSocket>
#include <cstdint>

#include "link/link_layer.h"
#include "link/transfer_task.h"

namespace pavrix {

// Runs the task to its end and gives its result.
template <typename T>
T AwaitBlocking(Task<T> task) {
    QEventLoop loop;
    task.Start([&loop] { loop.quit(); });
    while (!task.done()) {
        loop.exec();
    }
    return task.Result();
}

// OpenTcpLink with no stop, over when it returns.
inline bool OpenTcpLink(QTcpSocket& client, const QString& host, std::int32_t port) {
    const LinkStop never;
    return AwaitBlocking(OpenTcpLink(client, host, port, never));
}

}  // namespace pavrix
