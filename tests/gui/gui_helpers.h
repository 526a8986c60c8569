#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>
#include <functional>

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

}  // namespace gui_test
