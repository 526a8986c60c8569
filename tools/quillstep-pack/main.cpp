// quillstep-pack: packs a wizard (manifest + files) onto the Quillstep stub,
// or prints what a packed program holds.

#include "tools/quillstep-pack/pack_command.h"

int main(int argc, char** argv) {
  return packtool::runAuthoringCommand(packtool::quillstepPackCommand(), argc, argv);
}
