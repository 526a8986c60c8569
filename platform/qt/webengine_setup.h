#pragma once

namespace platform {

// Steps both programs take before their QApplication exists: the locale (the
// code page follows it) and the shared GL contexts Qt WebEngine needs.
void prepareApplication();

}  // namespace platform
