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

  // Whether a file URL leads inside one of the folders, with "." and ".."
  // and every link resolved ("folder/../elsewhere" and a link to a file
  // elsewhere do not), and the folder is the user's alone.
  bool allows(const QUrl& url) const;

 private:
  std::vector<std::filesystem::path> allowed_;  // normal absolute paths
};

}  // namespace platform
