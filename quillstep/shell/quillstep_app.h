#pragma once

#include <filesystem>

namespace quillstep {

// The application object: sets the profile's organisation, runs the main
// dialog modally and ends the process when it returns.
class QuillstepApp {
 public:
  // Returns the process exit code.
  int initInstance();
};

}  // namespace quillstep
