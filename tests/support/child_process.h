// Ends a program that a test or benchmark started.
#pragma once

#include <QProcess>

namespace pavrix::testing {

// Asks the process to end (SIGTERM) and, should it not within 5 s, kills it;
// returns once it has ended. Does nothing to one that is not running.
void EndChildProcess(QProcess& process);

}  // namespace pavrix::testing
