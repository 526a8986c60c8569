/*
 * Gives GUI tests user-like control of a web view. Scripts run in the page through evaluate, which
 * keeps the event loop running until the script's callback arrives. Element positions found by
 * script become real mouse and key events, sent to the view's focus proxy. waitUntil is the
 * polling loop under every wait, so a slow page ends as a false result after the timeout rather
 * than a hang. Text placed into scripts is quoted by JSON encoding, and DesktopSchemeRecorder
 * takes over desktop URL opening for chosen schemes while it exists.
 */
#include "tests/gui/gui_helpers.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <optional>

namespace gui_test {

bool waitUntil(const std::function<bool()>& condition, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // Once the time is over, the result is false without checking the condition again; qWait keeps
    // processing events so asynchronous results can arrive.
    if (timer.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

QVariant evaluate(QWebEngineView* view, const QString& script) {
  std::optional<QVariant> result;
  view->page()->runJavaScript(script, [&result](const QVariant& v) { result = v; });
  // After ten seconds without a result, an invalid QVariant is returned, which callers read as
  // false, empty text or an empty list.
  if (!waitUntil([&] { return result.has_value(); }, 10000)) return {};
  return *result;
}

QPoint elementCentre(QWebEngineView* view, const QString& id) {
  // The id is wrapped in a one-element JSON array, e.g. ["my\"id"], so quotes are escaped and the
  // script takes element [0].
  const QString idJson =
      QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact));
  // The element is scrolled to the centre first, so the returned point lies inside the viewport; a
  // missing id yields null.
  QVariant v = evaluate(
      view, QStringLiteral("(function(id){var e=document.getElementById(id); if(!e) return null;"
                           " e.scrollIntoView({block:'center'});"
                           " var r=e.getBoundingClientRect(); return [r.left + r.width/2, r.top + "
                           "r.height/2];})(%1[0])")
                .arg(idJson));
  const QVariantList xy = v.toList();
  // A null result becomes an empty list and so the (-1, -1) "not found" point.
  if (xy.size() != 2) return {-1, -1};
  return QPoint(qRound(xy[0].toDouble()), qRound(xy[1].toDouble()));
}

void clickAt(QWebEngineView* view, QPoint point) {
  // Input goes to the focus proxy when the view has one, otherwise to the view itself.
  QWidget* target = view->focusProxy() ? view->focusProxy() : view;
  QTest::mouseMove(target, point);
  QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, point, 20);
}

bool clickElement(QWebEngineView* view, const QString& id) {
  QPoint p = elementCentre(view, id);
  // A negative x marks the (-1, -1) "not found" point.
  if (p.x() < 0) return false;
  clickAt(view, p);
  return true;
}

bool waitForDocument(QWebEngineView* view, int ms) {
  // The view's first, empty document counts as complete before the page it
  // was sent to has replaced it.
  return waitUntil(
      [view] {
        QVariant v =
            evaluate(view, QStringLiteral("location.href !== 'about:blank' && "
                                          "document.readyState === 'complete' && document.body && "
                                          "document.body.getBoundingClientRect().height > 0"));
        return v.toBool();
      },
      ms);
}

}  // namespace gui_test

namespace gui_test {

namespace {
// A one-string JSON array with its brackets cut off is a quoted, escaped script literal: ab
// becomes "ab".
QString jsString(const QString& s) {
  return QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact))
      .mid(1)
      .chopped(1);
}
}  // namespace

bool typeInto(QWebEngineView* view, const QString& id, const QString& text) {
  if (!clickElement(view, id)) return false;
  // Keys are only sent once the clicked element really has focus, so they cannot land elsewhere.
  if (!waitUntil([&] {
        return evaluate(view, "document.activeElement && document.activeElement.id").toString() ==
               id;
      }))
    return false;
  QWidget* target = view->focusProxy() ? view->focusProxy() : view;
  // "Thank you.\nSee you soon." splits into two lines, typed with one Return between them.
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClicks(target, lines[i]);
  }
  return true;
}

QString elementValue(QWebEngineView* view, const QString& id) {
  return evaluate(view, "document.getElementById(" + jsString(id) + ").value").toString();
}

QString elementClass(QWebEngineView* view, const QString& id) {
  return evaluate(view, "document.getElementById(" + jsString(id) + ").className").toString();
}

}  // namespace gui_test

namespace gui_test {

bool clickSelector(QWebEngineView* view, const QString& selector) {
  // The click lands at most 20 pixels in from the left edge: width 300 gives left + 20, width 10
  // gives left + 5.
  const QVariantList xy =
      evaluate(view,
               "(function(s){var e=document.querySelector(s); if(!e) return null;"
               " e.scrollIntoView({block:'center'}); var r=e.getBoundingClientRect();"
               " return [r.left + Math.min(r.width/2, 20), r.top + r.height/2];})(" +
                   jsString(selector) + ")")
          .toList();
  if (xy.size() != 2) return false;
  clickAt(view, QPoint(qRound(xy[0].toDouble()), qRound(xy[1].toDouble())));
  return true;
}

QString pageText(QWebEngineView* view) {
  // An empty string is returned when the page has no body.
  return evaluate(view, "document.body ? document.body.innerText : ''").toString();
}

DesktopSchemeRecorder::DesktopSchemeRecorder(QStringList schemes) : schemes_(std::move(schemes)) {
  // Each scheme is routed to this object's open slot, which records the address.
  for (const QString& scheme : schemes_)
    QDesktopServices::setUrlHandler(scheme, this, "open");
}

DesktopSchemeRecorder::~DesktopSchemeRecorder() {
  // The handlers are removed on destruction, so no handler points to a destroyed object.
  for (const QString& scheme : schemes_)
    QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace gui_test
