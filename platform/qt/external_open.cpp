#include "platform/qt/external_open.h"

#include "platform/qt/process_start.h"

namespace platform {

namespace {
std::function<bool(const QUrl&)>& opener() {
  static std::function<bool(const QUrl&)> f;
  return f;
}
}  // namespace

void openExternally(const QUrl& url, QObject* context, std::function<void()> failed) {
  auto ended = [failed = std::move(failed)](bool ok) {
    if (!ok && failed) failed();
  };
  if (opener()) return reportHelperEnd(context, std::move(ended), opener()(url));
  // Only whole addresses go to the opener; a relative one (which could
  // also pass for one of its options) has nothing to open.
  if (url.isRelative() || !url.isValid()) return reportHelperEnd(context, std::move(ended), false);
  // A local file goes by its path, which the opener takes in any encoding.
  const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
  runHelper(QStringLiteral("xdg-open"), {target}, context, std::move(ended));
}

void setExternalOpener(std::function<bool(const QUrl&)> f) {
  opener() = std::move(f);
}

}  // namespace platform
