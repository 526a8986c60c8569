#pragma once

class QUrl;

namespace platform {

// An opt-in mark for launchers that time start-up (bench/startup_bench).
//
// When the environment variable FIRST_PAGE_MARK_FD names an open file
// descriptor as the process starts, the first page it shows writes one line
// there, "first-page ok URL" or "first-page failed URL", and the descriptor
// is closed. Without the variable nothing is written and nothing changes.
// A socket is the launcher's best choice: a write to one whose other end is
// gone fails quietly, where a pipe's would raise SIGPIPE.

// Takes the descriptor out of the environment, so that programs started from
// this one neither see the variable nor inherit the descriptor. Called once,
// before the application object exists (prepareApplication does).
void takeFirstPageMark();

// Writes the line the first time it is called with a descriptor taken; every
// later call, and every call without one, does nothing.
void markFirstPage(const QUrl& url, bool ok);

}  // namespace platform
