#pragma once

namespace platform {

// Makes SIGTERM, SIGINT and SIGHUP end the Qt event loops normally (open
// windows and message boxes close as if the user closed them) and set the
// stop request (platform/base/stop_request.h), so the program's exit handling
// (removing its temporary files) still runs when a session ends or the
// program is stopped by its process id. Installed before the program writes
// anything; a signal that comes before any event loop runs is kept.
void quitEventLoopOnTerminationSignals();

}  // namespace platform
