// SIGTERM and SIGINT end the event loop, so that the program exits cleanly.
#pragma once

class QCoreApplication;

namespace pavrix {

// Call once, before the event loop runs; the application then quits with status 0.
void QuitOnTerminationSignals(QCoreApplication& app);

}  // namespace pavrix
