/*
 * Asks a running child to terminate, kills it if it outlasts the wait, and blocks the caller for
 * both waits.
 */
#include "tests/support/child_process.h"

namespace pavrix::testing {

namespace {

constexpr int kEndWaitMs = 5000;

}  // namespace

void EndChildProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(kEndWaitMs)) {
        process.kill();
        process.waitForFinished(kEndWaitMs);
    }
}

}  // namespace pavrix::testing
