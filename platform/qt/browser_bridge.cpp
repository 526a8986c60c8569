#include "platform/qt/browser_bridge.h"

#include <chrono>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/os/charset_label.h"
#include "platform/qt/code_page.h"
#include "platform/qt/external_open.h"
#include "platform/qt/first_page_mark.h"
#include "platform/qt/native_path.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initBridgeResources() {
  Q_INIT_RESOURCE(bridge);
}

namespace platform {

// The object the page's channel calls; only the host script world sees it.
class BridgeReceiver : public QObject {
  Q_OBJECT
 public:
  explicit BridgeReceiver(BrowserBridge* bridge) : QObject(bridge), bridge_(bridge) {}
 public slots:
  void onEvent(const QString& type, const QString& id) { bridge_->receiveEvent(type, id); }

 private:
  BrowserBridge* bridge_;
};

namespace {

QString resourceText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) qFatal("missing resource %s", qPrintable(path));
  return QString::fromUtf8(f.readAll());
}

QString jsonArg(const QJsonArray& a) {
  return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Runs `f` from the event loop, once the current engine callback has
// returned; nothing when `context` is gone by then.
template <typename F>
void later(QObject* context, F&& f) {
  QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::QueuedConnection);
}

}  // namespace

namespace {

// How long after the user's click or key a request still counts as theirs.
constexpr qint64 kUserActionMs = 1000;

qint64 steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How long a request made right after a click waits for the engine to
// report the link under the pointer.
constexpr qint64 kLateHoverMs = 500;

bool sameAddress(const QUrl& a, const QUrl& b) {
  return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

bool isWebOrMail(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

// What the engine itself may load.
bool isLoadable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  for (const char* own : {"http", "https", "file", "data", "about", "blob", "qrc"})
    if (scheme == QLatin1String(own)) return true;
  return false;
}

}  // namespace

BrowserPage::BrowserPage(QObject* parent, NewWindows newWindows, QWebEngineProfile* profile)
    : QWebEnginePage(profile ? profile : QWebEngineProfile::defaultProfile(), parent) {
  // Package pages are as trusted as the program: like any browser, they show
  // web-hosted images and frames and follow redirects to the web. Web pages
  // themselves still cannot read local files; the engine refuses that.
  settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  // Unlabelled pages fall back on the program's own code page; for local
  // files the engine guesses first, so pages of the program's making are
  // given their charset (navigateInCharset).
  settings()->setDefaultTextEncoding(QString::fromStdString(CodePage::ansi().name()));
  connect(this, &QWebEnginePage::newWindowRequested, this,
          [this, newWindows](QWebEngineNewWindowRequest& request) {
            const QUrl url = request.requestedUrl();
            const bool allowed = isWebOrMail(url) ||
                                 (newWindows == NewWindows::WebAndLocalFiles && url.isLocalFile());
            if (allowed && request.isUserInitiated() && userJustActed()) openExternally(url);
          });
  connect(this, &QWebEnginePage::linkHovered, this, [this](const QUrl& url) {
    hoveredLink_ = url;
    // After a quick click the engine may report the link under the pointer
    // only after the navigation the click caused: the first report after the
    // click, before the pointer moves on, tells what was clicked.
    if (!input_.lateHoverOpen || !userJustActed()) return;
    input_.lateHoverOpen = false;
    input_.linkAtClick = url;
    const qint64 now = steadyMs();
    std::erase_if(pending_, [now](const Pending& p) { return now - p.sinceMs > kLateHoverMs; });
    for (Pending& p : pending_) {
      if (!sameAddress(url, p.url)) continue;
      auto then = std::move(p.then);
      pending_.clear();
      input_.used = true;
      then();
      return;
    }
    pending_.clear();
  });
  qApp->installEventFilter(this);
}

BrowserPage::~BrowserPage() {
  qApp->removeEventFilter(this);
}

bool BrowserPage::userJustActed() const {
  return input_.ms >= 0 && steadyMs() - input_.ms <= kUserActionMs;
}

bool BrowserPage::userAskedFor(const QUrl& url) const {
  // A click on a link to this very address, the one under the pointer then.
  // A key tells nothing of where it went (a text box, a button), so it asks
  // for nothing here.
  if (!userJustActed() || input_.used || input_.key) return false;
  return !input_.linkAtClick.isEmpty() && sameAddress(input_.linkAtClick, url);
}

bool BrowserPage::takeUserAction() {
  if (!userJustActed() || input_.used) return false;
  input_.used = true;
  pending_.clear();
  return true;
}

void BrowserPage::whenUserAskedFor(const QUrl& url, std::function<void()> then) {
  if (userAskedFor(url)) {
    input_.used = true;
    pending_.clear();
    then();
    return;
  }
  // Right after a click, the link under the pointer may not be reported yet:
  // the request waits a moment for it, and lapses without it. A few wait at
  // once, so a script's requests cannot push the user's out.
  constexpr std::size_t kMaxWaiting = 16;
  const qint64 now = steadyMs();
  std::erase_if(pending_, [now](const Pending& p) { return now - p.sinceMs > kLateHoverMs; });
  if (userJustActed() && input_.lateHoverOpen && !input_.used && pending_.size() < kMaxWaiting)
    pending_.push_back(Pending{url, now, std::move(then)});
}

bool BrowserPage::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonRelease && type != QEvent::KeyPress && type != QEvent::MouseMove)
    return false;
  if (!watched->isWidgetType()) return false;
  // Input in the view itself, not in a dialog it owns: keys typed into a
  // dialog a page brought up are no request of the page's.
  auto* view = qobject_cast<QWidget*>(parent());
  auto* widget = static_cast<QWidget*>(watched);
  if (!view || widget->window() != view->window()) return false;
  bool inside = false;
  for (QObject* o = watched; o && !inside; o = o->parent())
    inside = o == view;
  if (!inside) return false;
  if (type == QEvent::MouseMove) {
    // The pointer moved on: a link reported from now on is not the clicked one.
    if (input_.lateHoverOpen && steadyMs() - input_.ms > 0) input_.lateHoverOpen = false;
    return false;
  }
  if (type == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    input_ = Input{steadyMs(), false, hoveredLink_, hoveredLink_.isEmpty(), false};
    pending_.clear();
    return false;
  }
  // The keys that follow a link or press a button; Space also scrolls and
  // types, so it is no request.
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    input_ = Input{steadyMs(), true, {}, false, false};
    pending_.clear();
  }
  return false;
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!isLoadable(url)) {
    // The engine would hand an address it cannot load to the desktop's
    // handler for it, whoever asked.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) return false;
    // The package's own page may ask by a click or key in any way; a frame or
    // a web page only with the link the user clicked.
    const auto send = [url] { openExternally(url); };
    if (isMainFrame && this->url().isLocalFile()) {
      if (takeUserAction()) send();
    } else if (type == NavigationTypeLinkClicked) {
      whenUserAskedFor(url, send);
    }
    return false;
  }
  if (hook_ && !hook_(url, type, isMainFrame)) return false;
  return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

BrowserBridge::BrowserBridge(QWebEngineView* view, Clicks clicks)
    : QObject(view), view_(view), page_(new BrowserPage(view)) {
  initBridgeResources();

  if (clicks == Clicks::Reported) {
    auto* channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("hostBridge"), new BridgeReceiver(this));
    page_->setWebChannel(channel, kHostScriptWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("host-event-map"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kHostScriptWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                         resourceText(QStringLiteral(":/platform/bridge_event_map.js")));
    page_->scripts().insert(script);
  }

  connect(page_, &QWebEnginePage::loadStarted, this, [this] {
    ++generation_;
    readyAnnounced_ = false;
  });
  connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    leaving_ = false;
    // A document without the host script (a web page, or a program that maps
    // no clicks) is ready when its load ends.
    announceReady(page_->url());
    // The mark comes before the program's own handling of the page.
    if (firstPage_ && page_->url() == *firstPage_) markFirstPage(page_->url(), ok);
    emit documentComplete(page_->url(), ok);
  });
  view_->setPage(page_);
}

BrowserBridge::~BrowserBridge() = default;

void BrowserBridge::navigate(const QUrl& url) {
  if (!firstPage_) firstPage_ = url;
  leave(url);
  page_->load(url);
}

void BrowserBridge::navigateInCharset(const QUrl& url, const QString& charset) {
  if (!url.isLocalFile()) return navigate(url);
  if (labelCharset(pathFromQString(url.toLocalFile()), charset.toStdString())) return navigate(url);
  // A page that cannot be labelled goes to the engine from memory with its
  // charset, in a renderer of its own, as long as it fits a data address
  // (at most 2 MiB, in base64); a larger one loads as it stands.
  constexpr qint64 kMaxContentBytes = 1500 * 1000;
  QFile file(url.toLocalFile());
  if (file.size() > kMaxContentBytes || !file.open(QIODevice::ReadOnly)) return navigate(url);
  const QByteArray bytes = file.readAll();
  if (!firstPage_) firstPage_ = url;
  leave(url);
  page_->setContent(bytes, QStringLiteral("text/html;charset=") + charset, url);
}

void BrowserBridge::showHtml(const QString& html, const QUrl& baseUrl) {
  leave(baseUrl);
  page_->setHtml(html, baseUrl);
}

void BrowserBridge::leave(const QUrl& target) {
  // Answers still on their way from the page being left are stale from now
  // on, whenever the engine gets round to reporting the new load.
  leaving_ = true;
  leavingFor_ = target.adjusted(QUrl::RemoveFragment);
  // The engine reports no new start while an earlier load is still going.
  readyAnnounced_ = false;
  ++generation_;
}

void BrowserBridge::announceReady(const QUrl& url) {
  if (readyAnnounced_) return;
  readyAnnounced_ = true;
  emit documentReady(url);
}

void BrowserBridge::onClick(const QString& id, std::function<void()> handler) {
  handlers_[id] = [handler = std::move(handler)](Done done) {
    handler();
    done();
  };
}

void BrowserBridge::onClickAsync(const QString& id, ClickHandler handler) {
  handlers_[id] = std::move(handler);
}

void BrowserBridge::receiveEvent(const QString& type, const QString& id) {
  if (type == QLatin1String("ready")) {
    // The new document is parsed: clicks are its own from now on, though an
    // image or frame of it may keep the load from ending for a long time.
    const bool navigatedHere = QUrl(id).adjusted(QUrl::RemoveFragment) == leavingFor_;
    if (leaving_ && !navigatedHere) return;  // the page being left got there late
    leaving_ = false;
    announceReady(page_->url());
    return;
  }
  if (type != QLatin1String("click")) return;
  emit clickReported(id);
  if (leaving_) return;
  pending_.push_back({id, {}});
  // The page's message arrives inside the engine's own dispatch; a handler
  // that opened a dialog there would run its event loop inside the engine's
  // task, which the engine does not survive intact. Handlers run from the
  // program's event loop instead.
  later(this, [this] { pump(); });
}

void BrowserBridge::post(ClickHandler handler) {
  pending_.push_back({{}, std::move(handler)});
  pump();
}

void BrowserBridge::pump() {
  if (pumping_) return;
  pumping_ = true;
  while (!handling_ && !pending_.empty()) {
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    ClickHandler handler = std::move(next.command);
    if (!handler) {
      // A click that came before the bridge left its page is stale now.
      if (leaving_) continue;
      auto it = handlers_.find(next.id);
      if (it == handlers_.end()) continue;
      handler = it->second;  // the handler may change the map
    }
    handling_ = true;
    const quint64 ticket = ++ticket_;
    QPointer<BrowserBridge> self(this);
    handler([self, ticket] {
      if (self) self->handlerFinished(ticket);
    });
    if (!self) return;
  }
  pumping_ = false;
}

void BrowserBridge::handlerFinished(quint64 ticket) {
  if (ticket != ticket_ || !handling_) return;
  handling_ = false;
  pump();
}

void BrowserBridge::snapshot(const QString& idPrefix, SnapshotDone done) {
  static const QString source = resourceText(QStringLiteral(":/platform/bridge_snapshot.js"));
  const quint64 generation = generation_;
  QPointer<BrowserBridge> self(this);
  page_->runJavaScript(
      source + '(' + jsonArg({idPrefix}).mid(1).chopped(1) + ')', kHostScriptWorld,
      [self, generation, done = std::move(done)](const QVariant& result) {
        if (!self) return;
        std::optional<PageSnapshot> snapshot;
        const QVariantList answer = result.toList();
        const QString href = answer.size() == 2 ? answer[0].toString() : QString();
        const bool own = !self->fieldDocuments_ || self->fieldDocuments_(QUrl(href));
        if (generation == self->generation_ && answer.size() == 2 && own) {
          snapshot.emplace();
          for (const QVariant& item : answer[1].toList()) {
            const QVariantList e = item.toList();
            if (e.size() != 4) continue;
            PageElement el;
            el.index = e[0].toInt();
            el.id = toAnsi(e[1].toString());
            el.isInput = e[2].toInt() != 0;
            el.text = toAnsi(e[3].toString());
            snapshot->push_back(std::move(el));
          }
        }
        // Answers come inside the engine's dispatch too (see receiveEvent);
        // a page left meanwhile makes one stale.
        later(self, [self, generation, href, done, snapshot = std::move(snapshot)]() mutable {
          if (generation != self->generation_) snapshot.reset();
          if (snapshot) self->snapshotHref_ = href;
          done(std::move(snapshot));
        });
      });
}

void BrowserBridge::apply(const std::vector<ElementChange>& changes, Done done) {
  static const QString source = resourceText(QStringLiteral(":/platform/bridge_apply.js"));
  QJsonArray batch;
  for (const ElementChange& c : changes) {
    if (c.value) batch.append(QJsonArray{c.index, "value", fromAnsi(*c.value)});
    if (c.innerText) batch.append(QJsonArray{c.index, "innerText", fromAnsi(*c.innerText)});
    if (c.className) batch.append(QJsonArray{c.index, "className", fromAnsi(*c.className)});
  }
  // With field documents named, changes go only into the document the last
  // snapshot read (and found to be one of them).
  const QString onlyAt = fieldDocuments_ ? snapshotHref_ : QString();
  if (fieldDocuments_ && onlyAt.isEmpty()) batch = {};
  QPointer<BrowserBridge> self(this);
  page_->runJavaScript(
      source + '(' + jsonArg(batch) + ',' + jsonArg({onlyAt}).mid(1).chopped(1) + ')',
      kHostScriptWorld, [self, done = std::move(done)](const QVariant&) {
        if (self && done) later(self, done);
      });
}

}  // namespace platform

#include "browser_bridge.moc"
