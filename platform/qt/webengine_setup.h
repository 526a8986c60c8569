#pragma once

#include <vector>

namespace platform {

// Steps both programs take before their QApplication exists: the locale (the
// code page follows it), the shared GL contexts Qt WebEngine needs, and the
// start-up mark a measuring launcher may have asked for.
void prepareApplication();

// The arguments for the QApplication of a program whose local pages should
// share one renderer process: the program's own, then the engine's
// process-per-site model, under which the views of one profile that show
// pages of one site (every local file is one) share a renderer. A top-level
// page of another site gets a renderer of its own; a frame of another site
// stays in its page's renderer, as it always has in this engine. Pages
// handed to the engine from memory (setContent) never share, so they must
// be loaded from files.
std::vector<char*> argumentsSharingRenderers(int argc, char** argv);

}  // namespace platform
