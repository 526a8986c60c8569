#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/page_elements.h"

class QWebEngineView;

namespace platform {

// The page class of every view: hands each navigation request to a hook
// (the program's before-navigate handling), and hands the desktop only what
// the user asked for. New windows go to the user's browser for web and mail
// addresses (and, for pages of the package, local files), and only after a
// click or key of the user's in the view, so no script, in the page or a
// frame of it, opens windows of its own accord. The engine loads web, file
// and data addresses; a mail link the user clicked goes to the mail program;
// every other scheme (smb:, ssh:, a program's own handler) is refused, so a
// page cannot start handlers through the desktop.
class BrowserPage : public QWebEnginePage {
  Q_OBJECT
 public:
  using NavigationHook = std::function<bool(const QUrl&, NavigationType, bool isMainFrame)>;
  // Whether local files may open in new windows: yes for the package's own
  // pages, no for pages that may have come from the web.
  enum class NewWindows { WebAndLocalFiles, WebOnly };
  // `parent` is the view: the user's input is watched in it. Without a
  // profile, the page takes the default one, which the program's own pages
  // share (and with it their renderer, see argumentsSharingRenderers).
  explicit BrowserPage(QObject* parent, NewWindows newWindows = NewWindows::WebAndLocalFiles,
                       QWebEngineProfile* profile = nullptr);
  ~BrowserPage() override;
  void setNavigationHook(NavigationHook hook) { hook_ = std::move(hook); }

  // Whether the user clicked, or pressed Return or Enter, in the view a
  // moment ago: a request that comes now may be the user's; one that comes
  // at another time is a script's.
  bool userJustActed() const;
  // Whether a navigation to `url` is what the user just asked for: a click on
  // a link to that address (the link under the pointer at the click). Each
  // click or key asks for one thing only (see takeUserAction).
  bool userAskedFor(const QUrl& url) const;
  // Takes the user's last click or key for one request: true once for each,
  // within its moment. For requests of the package's own page, whatever its
  // script made of the click (a button, a form).
  bool takeUserAction();
  // Runs `then` if, or as soon as, a navigation to `url` turns out to be
  // what the user asked for: the engine may report the link under a quick
  // click a moment after the navigation. Otherwise `then` never runs.
  void whenUserAskedFor(const QUrl& url, std::function<void()> then);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  NavigationHook hook_;
  // The user's last click or key in the view.
  struct Input {
    qint64 ms = -1;  // on the steady clock
    bool key = false;
    QUrl linkAtClick;            // the link under the pointer at the click
    bool lateHoverOpen = false;  // the engine may still report that link
    bool used = false;           // it has asked for something already
  };
  Input input_;
  QUrl hoveredLink_;  // the link under the pointer, as the engine reports it
  struct Pending {
    QUrl url;
    qint64 sinceMs = 0;
    std::function<void()> then;
  };
  std::vector<Pending> pending_;
};

// What the programs ask of an embedded HTML view: navigate, document
// complete, clicks by element id through an event map, a snapshot of elements
// and a batched write of their properties.
//
// The page is reached asynchronously, so clicks are queued and handled one at
// a time in the order they came; a handler holds the queue until it calls its
// `done`. Clicks that arrive after the bridge started a navigation, and before
// the new document is parsed, belong to the page being left and are dropped.
class BrowserBridge : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void()>;
  using ClickHandler = std::function<void(Done)>;
  using SnapshotDone = std::function<void(std::optional<PageSnapshot>)>;

  // Whether the pages report their clicks. Reporting puts the host script and
  // a web channel into every document; a program that maps no clicks spares
  // its pages both.
  enum class Clicks { Reported, NotReported };

  // Installs a BrowserPage on `view`, with the host script unless clicks are
  // not reported (then the event map stays empty and clickReported silent).
  explicit BrowserBridge(QWebEngineView* view, Clicks clicks = Clicks::Reported);
  ~BrowserBridge() override;

  QWebEngineView* view() const { return view_; }
  BrowserPage* page() const { return page_; }

  // A local file is given as its file URL (fileUrlOf keeps a name's bytes).
  // The first address a bridge navigates to is its first page: when that
  // load ends, the start-up mark is written (see first_page_mark.h).
  void navigate(const QUrl& url);
  // Shows a local HTML page whose text is in `charset`, read in that
  // charset: an unlabelled local page otherwise has its charset guessed by
  // the engine, which goes wrong for pages that are nearly all ASCII. The
  // page is labelled in place (a <meta charset> before its text) and loaded
  // from its file, so it keeps its address (its links and images resolve as
  // ever) and shares a renderer with the program's other local pages, which
  // a page handed over from memory never does. A page that cannot be
  // labelled goes over from memory with its charset, or, past 1.5 MB, loads
  // as it stands.
  void navigateInCharset(const QUrl& url, const QString& charset);
  // Shows HTML held in memory; relative links resolve against baseUrl.
  void showHtml(const QString& html, const QUrl& baseUrl);

  // Event map: the handler for clicks on the element with this exact id.
  void onClick(const QString& id, std::function<void()> handler);
  void onClickAsync(const QString& id, ClickHandler handler);
  // Queues a command of the program's own (a menu command) behind the clicks
  // already waiting, so it runs between handlers, never during one. Unlike a
  // click it is not dropped when the page changes.
  void post(ClickHandler handler);

  // The elements whose id starts with idPrefix (with "", every element, with
  // an id or without), each with its index in the document. Nothing when the
  // bridge navigated, or the document was replaced, before the answer came,
  // or when the document is not one setFieldDocuments allows.
  void snapshot(const QString& idPrefix, SnapshotDone done);
  // Applies the changes by element index; `done` runs afterwards.
  void apply(const std::vector<ElementChange>& changes, Done done = {});
  // Which documents hold fields the program may read and fill: with this
  // set, a snapshot of any other document (a web page a link or frame put in
  // the view) comes back empty-handed, and changes go only into the document
  // the last snapshot read, at its exact address.
  void setFieldDocuments(std::function<bool(const QUrl&)> isFieldDocument) {
    fieldDocuments_ = std::move(isFieldDocument);
  }

  bool busy() const { return handling_; }
  int queuedClicks() const { return static_cast<int>(pending_.size()); }

 signals:
  // Every document that finished loading in the main frame.
  void documentComplete(const QUrl& url, bool ok);
  // Once for each document of the main frame, as soon as it is parsed (for
  // a local page with the host script) or else when its load ends: its
  // elements are there to read and fill, whatever its pictures and frames
  // still wait for.
  void documentReady(const QUrl& url);
  // Every click the page reported, mapped or not.
  void clickReported(const QString& id);

 private:
  friend class BridgeReceiver;
  void receiveEvent(const QString& type, const QString& id);
  void leave(const QUrl& target);
  void announceReady(const QUrl& url);
  void pump();
  void handlerFinished(quint64 ticket);

  QWebEngineView* view_;
  BrowserPage* page_;
  std::map<QString, ClickHandler> handlers_;
  struct Pending {
    QString id;            // a click on the element with this id
    ClickHandler command;  // or a posted command
  };
  std::deque<Pending> pending_;
  bool handling_ = false;
  bool pumping_ = false;
  quint64 ticket_ = 0;
  quint64 generation_ = 0;  // bumped when a document starts loading
  bool leaving_ = false;    // the bridge navigated and the new page is not parsed yet
  QUrl leavingFor_;         // the address it navigated to
  bool readyAnnounced_ = false;
  std::function<bool(const QUrl&)> fieldDocuments_;
  QString snapshotHref_;  // the address of the document the last snapshot read
  std::optional<QUrl> firstPage_;
};

// World the host scripts run in: isolated from page scripts, same DOM.
inline constexpr quint32 kHostScriptWorld = QWebEngineScript::ApplicationWorld;

}  // namespace platform
