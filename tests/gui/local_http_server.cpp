/*
 * Serves fixed responses over HTTP on the loopback interface for tests. Each accepted socket has
 * its readyRead signal wired to answer(), which gathers the request head in a socket property
 * until a blank line ends it. It then looks the path up among those registered with serve(),
 * writes a 200 or a 404 with Connection: close, and disconnects. Every path asked for is appended
 * to requests(), whatever the answer.
 */
#include "tests/gui/local_http_server.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QTcpSocket>

namespace gui_test {

LocalHttpServer::LocalHttpServer() {
  // With no port given, the system picks a free one; url() reads it back through serverPort().
  listen(QHostAddress::LocalHost);
  connect(this, &QTcpServer::newConnection, this, [this] {
    // One newConnection signal can stand for several sockets, so the loop drains all of them.
    while (QTcpSocket* socket = nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
      // With the socket as context, each socket deletes itself after its peer disconnects.
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void LocalHttpServer::serve(const QString& path, const QByteArray& contentType,
                            const QByteArray& body) {
  // A second call for the same path replaces the earlier resource.
  resources_[path] = {contentType, body};
}

QString LocalHttpServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void LocalHttpServer::answer(QTcpSocket* socket) {
  // The request's head may come in pieces; answer once it is whole.
  QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  socket->setProperty("head", head);
  if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
  // Marks the socket so that bytes arriving after the head cannot produce a second response.
  socket->setProperty("answered", true);
  // "GET /x?y HTTP/1.1" yields the path "/x?y", query included, so it does not match a resource
  // served as "/x".
  const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
  const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
  requests_ << path;
  const auto it = resources_.constFind(path);
  QByteArray response;
  // value(0) is empty for an empty list, so a malformed request line falls through to the 404.
  if (requestLine.value(0) == "GET" && it != resources_.constEnd()) {
    response = "HTTP/1.0 200 OK\r\nContent-Type: " + it->contentType +
               "\r\nContent-Length: " + QByteArray::number(it->body.size()) +
               "\r\nConnection: close\r\n\r\n" + it->body;
  } else {
    response = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  }
  socket->write(response);
  socket->disconnectFromHost();
}

QByteArray pngImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace gui_test
