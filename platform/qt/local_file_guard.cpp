#include "platform/qt/local_file_guard.h"

namespace platform {

namespace {

// A path's bytes with "." and ".." resolved, ending in "/" for a folder.
std::string normalBytes(const std::filesystem::path& path, bool folder) {
  std::string bytes = path.lexically_normal().native();
  if (folder && !bytes.ends_with('/')) bytes += '/';
  return bytes;
}

}  // namespace

LocalFileGuard::LocalFileGuard(std::vector<std::filesystem::path> allowedFolders, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent) {
  for (const auto& folder : allowedFolders)
    allowed_.push_back(normalBytes(folder, true));
}

bool LocalFileGuard::allows(const QUrl& url) const {
  if (!url.isLocalFile()) return true;
  // The URL's path as the bytes it names, whatever the code page.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!path.startsWith('/') || path.contains('\0')) return false;
  const std::string bytes = normalBytes(path.toStdString(), false);
  for (const std::string& folder : allowed_)
    if (bytes.starts_with(folder)) return true;
  return false;
}

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (!allows(info.requestUrl())) info.block(true);
}

}  // namespace platform
