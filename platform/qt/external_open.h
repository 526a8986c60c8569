#pragma once

#include <QUrl>
#include <functional>

class QObject;

namespace platform {

// Hands a file or address to the user's default handler (xdg-open) and
// returns at once. `failed` runs from the event loop when no handler could
// be started or the handler reported failure (no program for the file, for
// instance), unless `context` is gone by then. Tests replace the opener to
// see what would have been opened; what it returns is the handler's success.
void openExternally(const QUrl& url, QObject* context = nullptr, std::function<void()> failed = {});
void setExternalOpener(std::function<bool(const QUrl&)> opener);

}  // namespace platform
