#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace gui_test {

// A small HTTP/1.0 server on 127.0.0.1 for pages that reach the web: it
// answers GET requests for the paths it was given and 404 for the rest, and
// remembers the paths asked for.
class LocalHttpServer : public QTcpServer {
  Q_OBJECT
 public:
  LocalHttpServer();

  void serve(const QString& path, const QByteArray& contentType, const QByteArray& body);
  // "http://127.0.0.1:PORT" + path
  QString url(const QString& path) const;
  const QStringList& requests() const { return requests_; }

 private:
  void answer(class QTcpSocket* socket);

  struct Resource {
    QByteArray contentType;
    QByteArray body;
  };
  QMap<QString, Resource> resources_;
  QStringList requests_;
};

// A small PNG image of the given size.
QByteArray pngImage(int width, int height);

}  // namespace gui_test
