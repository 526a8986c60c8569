#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <memory>

#include "platform/qt/browser_bridge.h"
#include "platform/qt/first_page_mark.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/local_http_server.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::BrowserBridge;
using platform::ElementChange;
using platform::PageSnapshot;

const char kPage[] = R"(<html><body>
<button id="one">One</button>
<p id="para">Plain text <b id="">bold child</b></p>
<span id="unmapped">Unmapped</span>
<div id="outer"><button id="output_text"><span id="lbl">Save</span></button></div>
<input id="tag_a" value="alpha">
<textarea id="tag_b">beta</textarea>
<div id="tag_c">gamma</div>
<iframe id="frame" src="frame.html" width="300" height="80"></iframe>
</body></html>)";

const char kFrame[] = R"(<html><body><button id="inner">Inner</button></body></html>)";

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::writeText(dir_ / "page.html", kPage);
    testing_support::writeText(dir_ / "frame.html", kFrame);
    view_ = std::make_unique<QWebEngineView>();
    view_->resize(800, 600);
    view_->show();
    bridge_ = new BrowserBridge(view_.get());
    QSignalSpy loaded(bridge_, &BrowserBridge::documentComplete);
    bridge_->navigate(QUrl::fromLocalFile(QString::fromStdString((dir_ / "page.html").string())));
    ASSERT_TRUE(loaded.wait(20000));
    ASSERT_TRUE(gui_test::waitForDocument(view_.get()));
  }

  void TearDown() override { view_.reset(); }

  std::optional<PageSnapshot> snapshot(const QString& prefix) {
    std::optional<PageSnapshot> result;
    bool done = false;
    bridge_->snapshot(prefix, [&](std::optional<PageSnapshot> s) {
      result = std::move(s);
      done = true;
    });
    EXPECT_TRUE(gui_test::waitUntil([&] { return done; }));
    return result;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<QWebEngineView> view_;
  BrowserBridge* bridge_ = nullptr;
};

TEST_F(BridgeTest, ClicksReachTheHandlerOfTheirElementOnly) {
  std::vector<QString> handled;
  bridge_->onClick("one", [&] { handled.push_back("one"); });
  bridge_->onClick("para", [&] { handled.push_back("para"); });
  QSignalSpy reported(bridge_, &BrowserBridge::clickReported);

  ASSERT_TRUE(gui_test::clickElement(view_.get(), "one"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return handled.size() == 1; }));
  EXPECT_EQ(handled, std::vector<QString>{"one"});

  // A click on a child without an id belongs to the nearest element with one.
  QVariantList xy =
      gui_test::evaluate(view_.get(),
                         "(function(){var r=document.querySelector('b')"
                         ".getBoundingClientRect(); return [r.left+3, r.top+r.height/2];})()")
          .toList();
  ASSERT_EQ(xy.size(), 2);
  gui_test::clickAt(view_.get(), QPoint(qRound(xy[0].toDouble()), qRound(xy[1].toDouble())));
  ASSERT_TRUE(gui_test::waitUntil([&] { return handled.size() == 2; }));
  EXPECT_EQ(handled.back(), "para");

  // An element without a handler is reported but does nothing.
  ASSERT_TRUE(gui_test::clickElement(view_.get(), "unmapped"));
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return !reported.isEmpty() && reported.last().at(0).toString() == "unmapped"; }));
  QTest::qWait(200);
  EXPECT_EQ(handled.size(), 2u);
}

TEST_F(BridgeTest, AClickReachesEveryMappedElementItBubblesThrough) {
  // The word inside a mapped button has an id of its own; the button's
  // handler still runs, and then the one of the element around it.
  std::vector<QString> handled;
  bridge_->onClick("output_text", [&] { handled.push_back("output_text"); });
  bridge_->onClick("outer", [&] { handled.push_back("outer"); });
  ASSERT_TRUE(gui_test::clickElement(view_.get(), "lbl"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return handled.size() == 2; }));
  EXPECT_EQ(handled, (std::vector<QString>{"output_text", "outer"}));
  QTest::qWait(200);
  EXPECT_EQ(handled.size(), 2u);
}

TEST_F(BridgeTest, ClicksInsideAFrameReachTheEventMap) {
  bool inner = false;
  bridge_->onClick("inner", [&] { inner = true; });
  QVariantList xy =
      gui_test::evaluate(view_.get(),
                         "(function(){var f=document.getElementById('frame');"
                         "var r=f.getBoundingClientRect();"
                         "var b=f.contentDocument.getElementById('inner')"
                         ".getBoundingClientRect();"
                         "return [r.left+b.left+b.width/2, r.top+b.top+b.height/2];})()")
          .toList();
  ASSERT_EQ(xy.size(), 2);
  gui_test::clickAt(view_.get(), QPoint(qRound(xy[0].toDouble()), qRound(xy[1].toDouble())));
  EXPECT_TRUE(gui_test::waitUntil([&] { return inner; }));
}

TEST_F(BridgeTest, HandlersAndPostedCommandsRunOneAtATimeInOrder) {
  std::vector<QString> log;
  bridge_->onClickAsync("one", [&](BrowserBridge::Done done) {
    log.push_back("one started");
    QTimer::singleShot(400, [&log, done] {
      log.push_back("one finished");
      done();
    });
  });
  bridge_->onClick("para", [&] { log.push_back("para"); });
  ASSERT_TRUE(gui_test::clickElement(view_.get(), "one"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return !log.empty(); }));
  ASSERT_TRUE(gui_test::clickElement(view_.get(), "para"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return bridge_->queuedClicks() == 1; }));
  // A command of the program's own waits its turn behind the clicks.
  bridge_->post([&](BrowserBridge::Done done) {
    log.push_back("posted");
    done();
  });
  ASSERT_TRUE(gui_test::waitUntil([&] { return log.size() == 4; }));
  EXPECT_EQ(log, (std::vector<QString>{"one started", "one finished", "para", "posted"}));
}

TEST_F(BridgeTest, SnapshotReadsValuesAndAppliedChangesShowUp) {
  auto before = snapshot("tag_");
  ASSERT_TRUE(before);
  ASSERT_EQ(before->size(), 3u);
  EXPECT_EQ((*before)[0].id, "tag_a");
  EXPECT_TRUE((*before)[0].isInput);
  EXPECT_EQ((*before)[0].text, "alpha");
  EXPECT_EQ((*before)[1].id, "tag_b");
  EXPECT_FALSE((*before)[1].isInput);
  EXPECT_EQ((*before)[1].text, "beta");
  EXPECT_EQ((*before)[2].text, "gamma");
  EXPECT_LT((*before)[0].index, (*before)[1].index);

  std::vector<ElementChange> changes(3);
  changes[0].index = (*before)[0].index;
  changes[0].value = "new \xC3\xA9 value";
  changes[0].className = "hlite";
  changes[1].index = (*before)[1].index;
  changes[1].innerText = "line one\r\nline two";
  changes[2].index = (*before)[2].index;
  changes[2].innerText = "<b>shown as text</b>";
  bool applied = false;
  bridge_->apply(changes, [&] { applied = true; });
  ASSERT_TRUE(gui_test::waitUntil([&] { return applied; }));

  auto after = snapshot("tag_");
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), 3u);
  EXPECT_EQ((*after)[0].text, "new \xC3\xA9 value");
  EXPECT_EQ((*after)[1].text, "line one\r\nline two");
  EXPECT_EQ((*after)[2].text, "<b>shown as text</b>");
  EXPECT_EQ(
      gui_test::evaluate(view_.get(), "document.getElementById('tag_a').className").toString(),
      "hlite");
  EXPECT_EQ(
      gui_test::evaluate(view_.get(), "document.getElementById('tag_c').children.length").toInt(),
      0);
}

TEST_F(BridgeTest, SnapshotOfAReplacedDocumentIsNothing) {
  std::optional<std::optional<PageSnapshot>> result;
  bridge_->snapshot("tag_", [&](std::optional<PageSnapshot> s) { result = std::move(s); });
  bridge_->navigate(QUrl::fromLocalFile(QString::fromStdString((dir_ / "frame.html").string())));
  ASSERT_TRUE(gui_test::waitUntil([&] { return result.has_value(); }));
  // The document the snapshot was asked of is being left: its answer is stale.
  EXPECT_FALSE(result->has_value());
  // Once the new document is there, snapshots answer again.
  ASSERT_TRUE(gui_test::waitUntil([&] { return view_->url().fileName() == "frame.html"; }));
  ASSERT_TRUE(gui_test::waitForDocument(view_.get()));
  EXPECT_TRUE(snapshot(""));
}

// Keeps a file from being replaced while it lives: the file is made
// immutable where the user may do that (root may), or else its folder is
// made read-only, which binds everyone but root.
class PageLock {
 public:
  explicit PageLock(const std::filesystem::path& file) : file_(file) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!immutable_) {
      std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
      readOnlyFolder_ = ::access(file.parent_path().c_str(), W_OK) != 0;
    }
  }
  ~PageLock() {
    int flags = 0;
    if (immutable_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) ::close(fd_);
    if (!immutable_)
      std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_all);
  }
  PageLock(const PageLock&) = delete;
  PageLock& operator=(const PageLock&) = delete;
  bool held() const { return immutable_ || readOnlyFolder_; }

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  bool immutable_ = false;
  bool readOnlyFolder_ = false;
};

// A page in an 8-bit code page reads as a server labelling it would make it
// read: the engine's own idea of the charset (ISO-8859-1 is read as
// windows-1252, as browsers do) for the page and for the style sheet it
// names, whichever time it is shown. One that cannot be labelled in place
// still reads so, and is left as it was.
TEST_F(BridgeTest, APageInAnEightBitCodePageReadsAsALabelledOne) {
  // "\x80\x93\xDF" is the euro sign, an opening quote and a sharp s in
  // windows-1252; "\xE9" in the style sheet an e with an acute accent.
  testing_support::writeText(dir_ / "eight.css", "#mark::after { content: \"\xE9\"; }");
  const std::string text =
      "<html><head><link rel=\"stylesheet\" href=\"eight.css\"></head>"
      "<body><p id=\"text\">\x80\x93\xDF</p><p id=\"mark\"></p></body></html>";
  const auto read = [&](const std::filesystem::path& page) {
    SCOPED_TRACE(page.string());
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    QSignalSpy loaded(bridge_, &BrowserBridge::documentComplete);
    bridge_->navigateInCharset(url, "ISO-8859-1");
    EXPECT_TRUE(loaded.wait(20000));
    EXPECT_EQ(view_->url().toString().toStdString(), url.toString().toStdString());
    EXPECT_EQ(
        gui_test::evaluate(view_.get(), "document.getElementById('text').textContent").toString(),
        QString::fromUtf8("\u20AC\u201C\u00DF"));
    EXPECT_EQ(gui_test::evaluate(view_.get(),
                                 "getComputedStyle(document.getElementById('mark'), "
                                 "'::after').content")
                  .toString(),
              QString::fromUtf8("\"\u00E9\""));
  };
  testing_support::writeText(dir_ / "page.html", text);
  read(dir_ / "page.html");
  read(dir_ / "page.html");  // labelled once only
  EXPECT_EQ(testing_support::readText(dir_ / "page.html"), "<meta charset=\"ISO-8859-1\">" + text);

  // A page that cannot be replaced is read the same way, handed over from
  // memory, and stays as it was.
  const auto locked = dir_ / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::copy_file(dir_ / "eight.css", locked / "eight.css");
  testing_support::writeText(locked / "page.html", text);
  {
    PageLock lock(locked / "page.html");
    if (!lock.held()) GTEST_SKIP() << "no page can be locked against its owner here";
    read(locked / "page.html");
  }
  EXPECT_EQ(testing_support::readText(locked / "page.html"), text);
}

// Package pages are trusted like the program: they show web-hosted images
// and frames and follow redirects to the web. Web pages never read local files.
TEST_F(BridgeTest, APageShownInItsCharsetKeepsItsAddressAndItsNeighbours) {
  // Nearly all ASCII, as generated pages are: the engine would guess a
  // charset for it from a handful of bytes.
  const std::string text =
      "<html><body><input id=\"tag_stra\xC3\x9F"
      "e\">"
      "<iframe id=\"frame\" src=\"frame.html\"></iframe></body></html>";
  testing_support::writeText(dir_ / "named.html", text);
  // A large one takes the same way.
  testing_support::writeText(dir_ / "large.html", text + std::string(1600 * 1000, ' '));
  for (const char* name : {"named.html", "large.html"}) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString((dir_ / name).string()));
    QSignalSpy loaded(bridge_, &BrowserBridge::documentComplete);
    bridge_->navigateInCharset(url, "UTF-8");
    ASSERT_TRUE(loaded.wait(20000)) << name;
    EXPECT_EQ(loaded.at(0).at(0).toUrl(), url) << name;
    EXPECT_EQ(view_->url(), url) << name;
    // Its relative addresses resolve beside it.
    EXPECT_TRUE(gui_test::waitUntil([&] {
      return gui_test::evaluate(view_.get(),
                                "document.getElementById('frame').contentDocument && "
                                "document.getElementById('frame').contentDocument."
                                "getElementById('inner') !== null")
          .toBool();
    })) << name;
  }
  // The first page was read in the charset it was given. (The large page
  // before it is in the same charset now, so the wait is for the page's load.)
  QSignalSpy loaded(bridge_, &BrowserBridge::documentComplete);
  bridge_->navigateInCharset(
      QUrl::fromLocalFile(QString::fromStdString((dir_ / "named.html").string())), "UTF-8");
  ASSERT_TRUE(loaded.wait(20000));
  EXPECT_EQ(gui_test::evaluate(view_.get(), "document.characterSet").toString(), "UTF-8");
  EXPECT_TRUE(gui_test::evaluate(view_.get(), "document.getElementById('tag_stra\u00dfe') !== null")
                  .toBool());
}

TEST_F(BridgeTest, LocalPagesReachTheWebAndWebPagesNotLocalFiles) {
  gui_test::LocalHttpServer server;
  ASSERT_TRUE(server.isListening());
  server.serve("/banner.png", "image/png", gui_test::pngImage(40, 20));
  server.serve("/frame.html", "text/html", "<html><body>framed</body></html>");
  testing_support::writeBytes(dir_ / "local.png", [] {
    const QByteArray png = gui_test::pngImage(30, 10);
    return std::vector<std::uint8_t>(png.begin(), png.end());
  }());
  const QString localPng =
      QUrl::fromLocalFile(QString::fromStdString((dir_ / "local.png").string())).toString();
  server.serve("/remote.html", "text/html",
               ("<html><body><img id=im src='" + localPng + "'></body></html>").toUtf8());

  testing_support::writeText(
      dir_ / "web.html", ("<html><body><img id=banner src='" + server.url("/banner.png") + "'>" +
                          "<iframe src='" + server.url("/frame.html") + "'></iframe></body></html>")
                             .toStdString());
  QSignalSpy loaded(bridge_, &BrowserBridge::documentComplete);
  bridge_->navigate(QUrl::fromLocalFile(QString::fromStdString((dir_ / "web.html").string())));
  ASSERT_TRUE(loaded.wait(20000));
  EXPECT_TRUE(gui_test::waitUntil([&] {
    return gui_test::evaluate(view_.get(), "document.getElementById('banner').naturalWidth")
               .toInt() == 40;
  }));
  EXPECT_TRUE(gui_test::waitUntil([&] { return server.requests().contains("/frame.html"); }));

  // A redirect from a local page to the web is followed.
  testing_support::writeText(dir_ / "refresh.html",
                             ("<html><head><meta http-equiv=refresh content='0;url=" +
                              server.url("/remote.html") + "'></head></html>")
                                 .toStdString());
  bridge_->navigate(QUrl::fromLocalFile(QString::fromStdString((dir_ / "refresh.html").string())));
  ASSERT_TRUE(gui_test::waitUntil([&] { return view_->url().path() == "/remote.html"; }));
  ASSERT_TRUE(gui_test::waitForDocument(view_.get()));
  // The web page's reference to a local image is refused, and so is a read.
  QTest::qWait(300);
  EXPECT_EQ(gui_test::evaluate(view_.get(), "document.getElementById('im').naturalWidth").toInt(),
            0);
  gui_test::evaluate(view_.get(), "window.readResult = 'pending'; fetch('" + localPng +
                                      "').then(function(){ window.readResult = 'read'; },"
                                      " function(){ window.readResult = 'refused'; }); 0");
  EXPECT_TRUE(gui_test::waitUntil([&] {
    return gui_test::evaluate(view_.get(), "window.readResult").toString() != "pending";
  }));
  EXPECT_EQ(gui_test::evaluate(view_.get(), "window.readResult").toString(), "refused");
}

// A frame from the web gets no bridge: neither its real clicks nor the events
// its script posts to the top reach the event map.
TEST_F(BridgeTest, WebFramesCannotPressTheProgramsButtons) {
  gui_test::LocalHttpServer server;
  ASSERT_TRUE(server.isListening());
  server.serve("/forge.html", "text/html",
               "<html><body><button id=one style='width:200px;height:60px'>Web</button><script>"
               "setInterval(function(){ top.postMessage({hostBridgeEvent:['click','one']}, '*'); "
               "top.postMessage({hostBridgeEvent:['click','para']}, '*'); }, 50);"
               "</script></body></html>");
  std::vector<QString> handled;
  bridge_->onClick("one", [&] { handled.push_back("one"); });
  bridge_->onClick("para", [&] { handled.push_back("para"); });
  testing_support::writeText(
      dir_ / "host.html",
      ("<html><body style='margin:0'><iframe id=web src='" + server.url("/forge.html") +
       "' style='border:0;width:400px;height:200px'></iframe></body></html>")
          .toStdString());
  QSignalSpy loaded(bridge_, &BrowserBridge::documentComplete);
  bridge_->navigate(QUrl::fromLocalFile(QString::fromStdString((dir_ / "host.html").string())));
  ASSERT_TRUE(loaded.wait(20000));
  ASSERT_TRUE(gui_test::waitUntil([&] { return server.requests().contains("/forge.html"); }));
  QTest::qWait(1000);                               // the frame posts all the while
  gui_test::clickAt(view_.get(), QPoint(100, 30));  // on the web frame's button
  QTest::qWait(500);
  EXPECT_TRUE(handled.empty());
}

// A bridge whose program maps no clicks puts nothing into its pages; reading
// and writing elements still works. With reports, the host script is there.
class ClickReports : public ::testing::TestWithParam<BrowserBridge::Clicks> {};

TEST_P(ClickReports, DecideWhetherPagesCarryTheHostScript) {
  const bool reported = GetParam() == BrowserBridge::Clicks::Reported;
  testing_support::TempDir dir;
  testing_support::writeText(dir / "page.html", kPage);
  testing_support::writeText(dir / "frame.html", kFrame);
  QWebEngineView view;
  view.resize(800, 600);
  view.show();
  auto* bridge = new BrowserBridge(&view, GetParam());
  int handled = 0;
  bridge->onClick("one", [&] { ++handled; });
  QSignalSpy loaded(bridge, &BrowserBridge::documentComplete);
  bridge->navigate(QUrl::fromLocalFile(QString::fromStdString((dir / "page.html").string())));
  ASSERT_TRUE(loaded.wait(20000));
  ASSERT_TRUE(gui_test::waitForDocument(&view));

  std::optional<QVariant> script;
  view.page()->runJavaScript("typeof QWebChannel", platform::kHostScriptWorld,
                             [&](const QVariant& v) { script = v; });
  ASSERT_TRUE(gui_test::waitUntil([&] { return script.has_value(); }));
  EXPECT_EQ(script->toString(), reported ? "function" : "undefined");

  std::optional<std::optional<PageSnapshot>> snapshot;
  bridge->snapshot("tag_", [&](std::optional<PageSnapshot> s) { snapshot = std::move(s); });
  ASSERT_TRUE(gui_test::waitUntil([&] { return snapshot.has_value(); }));
  ASSERT_TRUE(snapshot->has_value());
  EXPECT_EQ((*snapshot)->size(), 3u);

  if (reported) {
    ASSERT_TRUE(gui_test::clickElement(&view, "one"));
    EXPECT_TRUE(gui_test::waitUntil([&] { return handled == 1; }));
  }
}

INSTANTIATE_TEST_SUITE_P(ReportedOrNot, ClickReports,
                         ::testing::Values(BrowserBridge::Clicks::Reported,
                                           BrowserBridge::Clicks::NotReported));

// The start-up mark: the first address the bridge navigates to writes the
// line when its load ends, whether it loaded or not; a page shown from memory
// before it does not count, and nothing is written after it.
class FirstPageMark : public ::testing::TestWithParam<bool> {};

TEST_P(FirstPageMark, IsWrittenWhenTheFirstAddressEndsLoading) {
  const bool exists = GetParam();
  testing_support::TempDir dir;
  const auto first = dir / "first.html";
  if (exists) testing_support::writeText(first, "<html><body>first</body></html>");
  testing_support::writeText(dir / "second.html", "<html><body>second</body></html>");

  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sockets), 0);
  ::setenv("FIRST_PAGE_MARK_FD", std::to_string(sockets[1]).c_str(), 1);
  platform::takeFirstPageMark();
  std::string received;
  bool closed = false;
  const auto receive = [&] {
    char buffer[256];
    for (ssize_t n; (n = ::read(sockets[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0) return;  // nothing more for now
      received.append(buffer, static_cast<std::size_t>(n));
    }
    closed = true;
  };

  QWebEngineView view;
  view.resize(400, 300);
  view.show();
  auto* bridge = new BrowserBridge(&view);
  QSignalSpy loaded(bridge, &BrowserBridge::documentComplete);
  bridge->showHtml("<html><body>from memory</body></html>", QUrl());
  ASSERT_TRUE(loaded.wait(20000));
  receive();
  EXPECT_EQ(received, "");

  // The line is there before the program handles the page.
  bool markedBeforeHandlers = false;
  QObject::connect(bridge, &BrowserBridge::documentComplete, [&] {
    receive();
    markedBeforeHandlers = closed;
  });
  const QUrl firstUrl = QUrl::fromLocalFile(QString::fromStdString(first.string()));
  bridge->navigate(QUrl::fromLocalFile(QString::fromStdString(first.string())));
  ASSERT_TRUE(gui_test::waitUntil([&] {
    receive();
    return closed;
  }));
  EXPECT_EQ(received, std::string("first-page ") + (exists ? "ok " : "failed ") +
                          firstUrl.toEncoded().toStdString() + "\n");
  EXPECT_TRUE(markedBeforeHandlers);
  bridge->navigate(QUrl::fromLocalFile(QString::fromStdString((dir / "second.html").string())));
  EXPECT_TRUE(gui_test::waitUntil([&] { return view.url().fileName() == "second.html"; }));
  ::close(sockets[0]);
}

INSTANTIATE_TEST_SUITE_P(LoadedOrNot, FirstPageMark, ::testing::Bool());

}  // namespace
