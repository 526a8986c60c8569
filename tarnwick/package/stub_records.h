#pragma once

#include "tarnwick/package/viewer_records.h"

namespace tarnwick {

// The records of the running viewer, read from its initialized data, where
// the merge command filled them in the file.
ViewerRecords runningStubRecords();

}  // namespace tarnwick
