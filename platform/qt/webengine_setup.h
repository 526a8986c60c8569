#pragma once

namespace platform {

// Steps both programs take before their QApplication exists: the locale (the
// code page follows it), the shared GL contexts Qt WebEngine needs, and the
// start-up mark a measuring launcher may have asked for.
void prepareApplication();

}  // namespace platform
