#pragma once

#include "tools/common/command_line.h"

namespace packtool {

// quillstep-pack: its texts, its checks and its packing, for the command
// and for tests that run it with a command line of their own.
AuthoringCommand quillstepPackCommand();

}  // namespace packtool
