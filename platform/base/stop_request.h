#pragma once

namespace platform {

// A request to stop the program (SIGTERM, SIGINT, SIGHUP). The signal handler
// sets it; long work such as extraction checks it between pieces and gives
// up, so that the exit handling removes what the run wrote.
void requestStop() noexcept;  // async-signal-safe
bool stopRequested() noexcept;
void clearStopRequest() noexcept;

}  // namespace platform
