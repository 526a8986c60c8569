#include "platform/qt/local_file_guard.h"

#include "platform/os/temp_folder.h"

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
  for (const auto& folder : allowedFolders) {
    // Without a trailing separator, so that checking the folder itself does
    // not follow a link at its name.
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    allowed_.push_back(std::move(normal));
  }
}

bool LocalFileGuard::allows(const QUrl& url) const {
  if (!url.isLocalFile()) return true;
  // The URL's path as the bytes it names, whatever the code page.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!path.startsWith('/') || path.contains('\0')) return false;
  // The engine follows links, so what counts is where the path leads: a link
  // inside an allowed folder to a file elsewhere is refused. A path that
  // cannot be resolved names nothing to read.
  std::error_code ec;
  const std::filesystem::path resolved =
      std::filesystem::canonical(std::filesystem::path(path.toStdString()), ec);
  if (ec) return false;
  const std::string bytes = normalBytes(resolved, false);
  for (const std::filesystem::path& folder : allowed_) {
    // The folder itself must be the user's alone, not a link to somewhere
    // else and not a folder another user made (and could fill with links).
    if (!belongsToUserAlone(folder)) continue;
    const std::filesystem::path resolvedFolder = std::filesystem::canonical(folder, ec);
    if (!ec && bytes.starts_with(normalBytes(resolvedFolder, true))) return true;
  }
  return false;
}

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (!allows(info.requestUrl())) info.block(true);
}

}  // namespace platform
