#pragma once

namespace platform {

// Makes SIGTERM, SIGINT and SIGHUP end the Qt event loop normally, so the
// program's exit handling (removing its temporary files) still runs when a
// session ends or the program is stopped by its process id.
void quitEventLoopOnTerminationSignals();

}  // namespace platform
