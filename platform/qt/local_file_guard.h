#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Keeps a page that shows downloaded content to its own folders: a request
// for a local file elsewhere, by the page, a frame, an image or a script, is
// refused. Requests for other schemes pass.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
 public:
  LocalFileGuard(std::vector<std::filesystem::path> allowedFolders, QObject* parent = nullptr);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  // Whether a file URL lies inside one of the folders (after "." and ".."
  // are resolved, so "folder/../elsewhere" does not).
  bool allows(const QUrl& url) const;

 private:
  std::vector<std::string> allowed_;  // normal absolute paths, each ending in "/"
};

}  // namespace platform
