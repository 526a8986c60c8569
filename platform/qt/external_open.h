#pragma once

#include <QUrl>
#include <functional>

namespace platform {

// Hands a file or address to the user's default handler (xdg-open). Returns
// true when the handler was started. Tests replace the opener to see what
// would have been opened.
bool openExternally(const QUrl& url);
void setExternalOpener(std::function<bool(const QUrl&)> opener);

}  // namespace platform
