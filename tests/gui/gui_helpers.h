#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <vector>

class QWebEngineView;

namespace gui_test {

// Runs the event loop until `condition` holds or `ms` pass; returns whether
// it held.
bool waitUntil(const std::function<bool()>& condition, int ms = 15000);

// Runs a script in the page's own world and waits for its result.
QVariant evaluate(QWebEngineView* view, const QString& script);

// Centre of the element with this id in view coordinates, or (-1, -1).
QPoint elementCentre(QWebEngineView* view, const QString& id);

// A real left click (press and release) at a point of the view, as a user
// would make it.
void clickAt(QWebEngineView* view, QPoint point);

// Clicks the element with this id; false when it is not on the page.
bool clickElement(QWebEngineView* view, const QString& id);

// Waits until the view's document has finished loading and its layout is
// ready (the body has a size).
bool waitForDocument(QWebEngineView* view, int ms = 15000);

}  // namespace gui_test

namespace gui_test {

// Clicks into the element with this id and types text with real key events;
// "\n" presses Return.
bool typeInto(QWebEngineView* view, const QString& id, const QString& text);

// The value (inputs, text areas) or class of an element, read from the page.
QString elementValue(QWebEngineView* view, const QString& id);
QString elementClass(QWebEngineView* view, const QString& id);

}  // namespace gui_test

namespace gui_test {

// Clicks the first element matching a CSS selector; false when there is none.
bool clickSelector(QWebEngineView* view, const QString& selector);

// The page's visible text.
QString pageText(QWebEngineView* view);

// While it lives, takes the desktop's part for the given schemes: every
// address the desktop would be asked to open with one is recorded instead
// (the engine hands schemes it cannot load to the desktop).
class DesktopSchemeRecorder : public QObject {
  Q_OBJECT
 public:
  explicit DesktopSchemeRecorder(QStringList schemes);
  ~DesktopSchemeRecorder() override;
  const std::vector<QUrl>& urls() const { return urls_; }

 public slots:
  void open(const QUrl& url) { urls_.push_back(url); }

 private:
  QStringList schemes_;
  std::vector<QUrl> urls_;
};

}  // namespace gui_test
