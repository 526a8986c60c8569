// The advert window, its background download and cache, the About dialog,
// the footer strip and the referral link, with a real HTTP server on
// 127.0.0.1 and the real browser engine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <chrono>

#include "platform/base/file_url_text.h"
#include "platform/os/temp_folder.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/external_open.h"
#include "platform/qt/file_url.h"
#include "quillstep/advert/ad_names.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/shell/about_dialog.h"
#include "quillstep/shell/ad_dialog.h"
#include "quillstep/shell/ad_updater.h"
#include "quillstep/shell/quillstep_dlg.h"
#include "quillstep/shell/referral_update.h"
#include "quillstep/wizard/promotion_pages.h"
#include "tests/gui/gui_helpers.h"
#include "tests/support/http_test_server.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quillstep;
using testing_support::HttpTestServer;
using testing_support::readText;
using Answer = HttpTestServer::Answer;
using Path = std::filesystem::path;
using Clock = std::chrono::steady_clock;

// Expected User-Agent line of a page download, compared byte for byte in the request head below.
constexpr char kAgent[] =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.1.4322)\r\n";

// Runs `whileOpen` once the modal window runs, then closes it.
template <typename F>
void whileModal(F&& whileOpen) {
  // A zero-delay timer fires inside the event loop that the caller's exec() starts, so the
  // callback sees the dialog while it is modal.
  QTimer::singleShot(0, [whileOpen = std::forward<F>(whileOpen)] {
    QWidget* modal = nullptr;
    gui_test::waitUntil([&] { return (modal = QApplication::activeModalWidget()) != nullptr; });
    whileOpen(modal);
    // Reads the modal widget again because whileOpen may have closed it already, for example with
    // a key click; only a QDialog that is still modal gets accepted.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
}

// Each test gets a fresh folder and an HTTP test server, and it records the URLs that would have
// gone to the user's browser.
class Advert : public ::testing::Test {
 protected:
  void SetUp() override {
    // Links are recorded in opened_ instead of being opened; returning true reports that the open
    // succeeded.
    platform::setExternalOpener([this](const QUrl& url) {
      opened_.push_back(url);
      return true;
    });
    std::filesystem::create_directories(dir_ / "app");
    // The packaged advert is extracted under this folder, in vlt_temp, which is where shownPage()
    // points for the packaged page.
    auto temp = platform::userTempFolder();
    ASSERT_TRUE(temp);
    temp_ = *temp;
  }
  // Removes the recording opener so that it cannot outlive this fixture's opened_ vector.
  void TearDown() override { platform::setExternalOpener({}); }

  // A program whose advert has a start page and an image, the online page
  // at `onlineUrl`.
  PackageHeader pack(bool onlineUpdate, const std::string& onlineUrl, int width = 400,
                     int height = 300,
                     const std::string& startPage = "<p id=start>Packaged advert</p>") {
    auto p = testing_support::sampleWizard();
    // The width and height become the browser view's size; the first test checks a 400 by 300
    // view.
    p.advert = packwriter::QuillstepAdvert{0,
                                           onlineUpdate,
                                           onlineUrl,
                                           width,
                                           height,
                                           {packwriter::namedText("index.html", startPage),
                                            packwriter::namedText("img\\a.png", "PNG")}};
    // The header is written into the program and read back, so tests use it exactly as the program
    // would load it.
    testing_support::packProgram(exe(), p);
    PackageImage image;
    EXPECT_TRUE(loadPackage(exe(), image));
    return image.header;
  }
  Path exe() const { return dir_ / "app" / "prog"; }
  // The download cache sits beside the executable, in app/cache.
  Path cache() const { return dir_ / "app" / "cache"; }

  testing_support::TempDir dir_;
  Path temp_;
  std::vector<QUrl> opened_;
  HttpTestServer server_;
};

TEST_F(Advert, WindowGeometryFrameAndKeys) {
  const PackageHeader header = pack(false, "");
  AdUpdater updater;
  CAdDialog dialog(updater);
  dialog.setPackage(exe(), header, temp_, nullptr);
  whileModal([&](QWidget* modal) {
    EXPECT_EQ(modal, &dialog);
    // 402 is the 400-pixel view plus a one-pixel frame on each side; 330 leaves 30 rows under the
    // 300-row view for the close button, whose top is at 305.
    EXPECT_EQ(dialog.size(), QSize(402, 330));
    EXPECT_EQ(dialog.view()->geometry(), QRect(1, 1, 400, 300));
    EXPECT_EQ(dialog.closeButton()->geometry().topLeft(), QPoint(170, 305));
    EXPECT_TRUE(dialog.closeButton()->isDefault());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    // Centred on the screen when no main window shows.
    const QPoint offCentre =
        dialog.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
    // White, with a black frame along the edges.
    const QImage image = dialog.grab().toImage();
    // Columns 0 and 401 and row 329 are frame pixels; (10, 315) lies inside the frame, beside the
    // button.
    EXPECT_EQ(image.pixelColor(0, 315), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(401, 315), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 329), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 315), QColor(Qt::white));
    // On failure the message shows the URL that the view ended up at.
    EXPECT_TRUE(gui_test::waitUntil([&] {
      return gui_test::pageText(dialog.view()).trimmed() == "Packaged advert";
    })) << dialog.view()->url().toString().toStdString();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.shownPage(), temp_ / "vlt_temp" / "index.html");

  // Escape and Return both close it.
  for (auto [key, result] : {std::pair{Qt::Key_Escape, int(QDialog::Rejected)},
                             std::pair{Qt::Key_Return, int(QDialog::Accepted)}}) {
    // key is copied explicitly because a structured binding cannot be captured directly in a C++17
    // lambda.
    QTimer::singleShot(0, [&, key = key] {
      gui_test::waitUntil([&] { return QApplication::activeModalWidget() == &dialog; });
      QTest::keyClick(&dialog, key);
    });
    EXPECT_EQ(dialog.exec(), result);
  }
  // ended() counts finished downloads; without online updates none starts.
  EXPECT_EQ(updater.ended(), 0);  // no online updates: nothing fetched
}

TEST_F(Advert, ShowsTheStartPageThenTheDownloadedPage) {
  // Three image forms: a root-relative source, a relative single-quoted upper-case one and an
  // absolute URL.
  const std::string page =
      "<html><head><title>Offer</title></head><body>"
      "<img src=\"/logo.png\"><IMG SRC='pic.gif' alt=x><img src=\"" +
      server_.url("/abs/x.png") + "\" width=3></body></html>";
  server_.answer("/ads/offer.html", Answer::ok(page));
  server_.answer("/logo.png", Answer::ok("LOGO"));
  server_.answer("/ads/pic.gif", Answer::ok("GIF"));
  server_.answer("/abs/x.png", Answer::ok("XPNG"));
  const std::string url = server_.url("/ads/offer.html");
  const PackageHeader header = pack(true, url);
  AdUpdater updater;
  CAdDialog dialog(updater);
  dialog.setPackage(exe(), header, temp_, nullptr);
  whileModal([&](QWidget*) {});
  dialog.exec();
  // The download starts with the opening and is not finished yet, so the packaged page shows.
  EXPECT_EQ(dialog.shownPage(), temp_ / "vlt_temp" / "index.html");  // nothing cached yet
  ASSERT_TRUE(gui_test::waitUntil([&] { return updater.ended() == 1; }));
  EXPECT_EQ(updater.lastResult(), AdUpdate::Published);

  // cachePageName derives the cached page's file name from the online URL.
  const Path cachedPage = cache() / cachePageName(url);
  auto local = [&](const char* name) { return platform::fileUrlText(cache() / name); };
  // The cached copy gains a base tag that points links at a new window and resolves them against
  // the page's folder; each image source is replaced, in document order, by the file URL of a
  // cache file named 0prog, 1prog, 2prog after its position and the executable's name.
  EXPECT_EQ(readText(cachedPage),
            "<html><head><base target=\"_new\" href=\"http://" + server_.hostPort() +
                "/ads/\"><title>Offer</title></head><body><img src=\"" + local("0prog") +
                "\"><IMG SRC='\"" + local("1prog") + "\" alt=x><img src=\"" + local("2prog") +
                "\" width=3></body></html>");
  EXPECT_EQ(readText(cache() / "0prog"), "LOGO");
  EXPECT_EQ(readText(cache() / "1prog"), "GIF");
  EXPECT_EQ(readText(cache() / "2prog"), "XPNG");
  const auto requests = server_.requests();
  // Four requests: the page and its three images.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].head, "GET /ads/offer.html HTTP/1.1\r\nHost: " + server_.hostPort() +
                                  "\r\n" + kAgent + "\r\n");

  // The next opening shows the cached page, even in the same run.
  whileModal([&](QWidget*) { EXPECT_TRUE(gui_test::waitForDocument(dialog.view())); });
  dialog.exec();
  EXPECT_EQ(dialog.shownPage(), cachedPage);
  ASSERT_TRUE(gui_test::waitUntil([&] { return updater.ended() == 2; }));

  // Without online updates the packaged page shows, cached page or not.
  AdUpdater quiet;
  CAdDialog offline(quiet);
  offline.setPackage(exe(), pack(false, url), temp_, nullptr);
  whileModal([&](QWidget*) {});
  offline.exec();
  EXPECT_EQ(offline.shownPage(), temp_ / "vlt_temp" / "index.html");
  EXPECT_EQ(quiet.ended(), 0);
}

// Another user plants a cache beside a wizard in a shared folder before the
// user runs it: a page of theirs and a link to the user's private file. The
// window shows the packaged page, reads nothing through the link, and the
// download leaves the planted cache as it was.
TEST_F(Advert, ACachePlantedByAnotherUserIsNeitherShownNorWritten) {
  server_.answer("/offer.html", Answer::ok("<p>fresh</p>"));
  const std::string url = server_.url("/offer.html");
  testing_support::writeText(dir_ / "private.txt", "the user's secret");
  const std::string planted =
      "<p id=planted>planted</p><p id=read></p><script>var x=new XMLHttpRequest();"
      "x.open('GET','k.txt');x.onload=function(){document.getElementById('read').textContent="
      "x.responseText;};x.send();</script>";
  // Two ways to plant the cache: a folder owned by another user id, or a cache name that is a link
  // to a folder of the user's.
  struct Plant {
    const char* what;
    bool othersFolder;  // else: a link at the cache's name to a folder of the user's
  };
  for (const Plant& plant :
       {Plant{"another user's folder", true}, Plant{"a link to the user's folder", false}}) {
    SCOPED_TRACE(plant.what);
    // Clears whatever the previous case left before planting again.
    std::filesystem::remove_all(cache());
    std::filesystem::remove_all(dir_ / "target");
    Path folder = cache();
    if (!plant.othersFolder) {
      folder = dir_ / "target";
      std::filesystem::create_directory_symlink(folder, cache());
    }
    std::filesystem::create_directories(folder);
    testing_support::writeText(folder / cachePageName(url), planted);
    // k.txt is the link that the planted script would read with its relative request.
    std::filesystem::create_symlink(dir_ / "private.txt", folder / "k.txt");
    if (plant.othersFolder) {
      // Giving a file to another user id needs root, hence the message; lchown changes the planted
      // page itself and follows no link.
      ASSERT_EQ(::chown(folder.c_str(), 12345, 12345), 0) << "needs root";
      ASSERT_EQ(::lchown((folder / cachePageName(url)).c_str(), 12345, 12345), 0);
    }

    const PackageHeader header = pack(true, url);
    AdUpdater updater;
    CAdDialog dialog(updater);
    dialog.setPackage(exe(), header, temp_, nullptr);
    whileModal([&](QWidget*) { EXPECT_TRUE(gui_test::waitForDocument(dialog.view())); });
    dialog.exec();
    EXPECT_EQ(dialog.shownPage(), temp_ / "vlt_temp" / "index.html");
    ASSERT_TRUE(gui_test::waitUntil([&] { return updater.ended() == 1; }));
    // The download reports that it cannot write the cache rather than replacing the planted page.
    EXPECT_EQ(updater.lastResult(), AdUpdate::CacheUnwritable);
    EXPECT_EQ(readText(folder / cachePageName(url)), planted);
    // Only the planted page and k.txt remain, so the download added no file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2);
  }
}

// Under a umask of 002 (usual where each user has a group of their own)
// the folders the program makes are still the user's alone: the packaged
// page shows, and the download fills the cache and shows next time. A
// folder left open by an earlier run is closed again.
TEST_F(Advert, UnderAGroupWritableUmaskTheAdvertStillShowsAndCaches) {
  server_.answer("/offer.html", Answer::ok("<p id=fresh>fresh</p>"));
  const std::string url = server_.url("/offer.html");
  // A vlt_temp left group-writable and readable by others, as an earlier run under this umask
  // could leave it.
  std::filesystem::create_directories(temp_ / "vlt_temp");
  std::filesystem::permissions(temp_ / "vlt_temp", std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::group_all |
                                                       std::filesystem::perms::others_read |
                                                       std::filesystem::perms::others_exec);
  // Restores the process umask when the test ends, so that later tests run under the umask they
  // started with.
  struct GroupWritable {
    mode_t old = ::umask(002);
    ~GroupWritable() { ::umask(old); }
  } mask;
  const PackageHeader header = pack(true, url);
  AdUpdater updater;
  CAdDialog dialog(updater);
  dialog.setPackage(exe(), header, temp_, nullptr);
  whileModal([&](QWidget*) {
    ASSERT_TRUE(gui_test::waitForDocument(dialog.view()));
    EXPECT_TRUE(gui_test::pageText(dialog.view()).contains("Packaged advert"));
  });
  dialog.exec();
  ASSERT_TRUE(gui_test::waitUntil([&] { return updater.ended() == 1; }));
  EXPECT_EQ(updater.lastResult(), AdUpdate::Published);
  whileModal([&](QWidget*) {
    ASSERT_TRUE(gui_test::waitForDocument(dialog.view()));
    EXPECT_TRUE(gui_test::pageText(dialog.view()).contains("fresh"));
  });
  dialog.exec();
  EXPECT_EQ(dialog.shownPage(), cache() / cachePageName(url));
  ASSERT_TRUE(gui_test::waitUntil([&] { return updater.ended() == 2; }));
}

TEST_F(Advert, FailedDownloadsKeepTheLastGoodPage) {
  const std::string url = server_.url("/ads/offer.html");
  const Path cachedPage = cache() / cachePageName(url);
  // Runs the updater directly, with no dialog; the cache places are the cache, the temp folder and
  // the name used in cache file names.
  AdCachePlaces places{cache(), temp_, "prog"};
  struct Case {
    const char* what;
    Answer answer;
    AdUpdate result;
  };
  server_.answer("/ads/moved.html", Answer::ok("<p>moved</p>"));
  // The redirect comes first so that it publishes the moved page; the failing cases after it must
  // leave that page in place.
  for (const Case& c :
       {Case{"redirect", Answer::redirect(server_.url("/ads/moved.html")), AdUpdate::Published},
        Case{"404", Answer::withStatus(404, "<p>not found</p>"), AdUpdate::PageNotFetched},
        Case{"500", Answer::withStatus(500, "<p>error</p>"), AdUpdate::PageNotFetched},
        Case{"cut off", Answer::dropped(std::string(4000, 'x')), AdUpdate::PageNotFetched}}) {
    server_.answer("/ads/offer.html", c.answer);
    AdUpdater updater;
    updater.start(url, places);
    ASSERT_TRUE(gui_test::waitUntil([&] { return updater.ended() == 1; })) << c.what;
    EXPECT_EQ(updater.lastResult(), c.result) << c.what;
    // What the redirect published stays through every failure after it.
    EXPECT_NE(readText(cachedPage).find("<p>moved</p>"), std::string::npos) << c.what;
  }
}

TEST_F(Advert, ASilentServerDelaysNeitherTheWindowNorTheExit) {
  // The server never answers this path.
  server_.answer("/ads/offer.html", Answer::silent());
  const std::string url = server_.url("/ads/offer.html");
  const PackageHeader header = pack(true, url);
  // Held in a unique_ptr so the test can time the updater's destruction by itself.
  auto updater = std::make_unique<AdUpdater>();
  CAdDialog dialog(*updater);
  dialog.setPackage(exe(), header, temp_, nullptr);
  const auto opened = Clock::now();
  Clock::duration shownAfter{};
  whileModal([&](QWidget*) {
    shownAfter = Clock::now() - opened;
    EXPECT_TRUE(gui_test::waitForDocument(dialog.view()));
  });
  dialog.exec();
  EXPECT_LT(shownAfter, std::chrono::seconds(3));
  // Two openings, two downloads waiting on the silent server.
  whileModal([](QWidget*) {});
  dialog.exec();
  const auto closing = Clock::now();
  // Destruction waits at most kExitWait for pending downloads; the check allows 500 ms of slack.
  updater.reset();  // what the program does at exit
  EXPECT_LT(Clock::now() - closing, AdUpdater::kExitWait + std::chrono::milliseconds(500));
  // Neither silent download wrote a page.
  EXPECT_FALSE(std::filesystem::exists(cache() / cachePageName(url)));
}

TEST_F(Advert, AClosedAdvertStopsItsPage) {
  // A start page that keeps asking the web for something, as animated or
  // counting adverts do.
  server_.answer("/ping", Answer::ok("ok"));
  const PackageHeader header =
      pack(false, "", 400, 300,
           "<script>setInterval(function(){fetch('" + server_.url("/ping") +
               "',{mode:'no-cors',cache:'no-store'});},200);</script>");
  // Counts the requests for /ping made so far, across both openings.
  const auto pings = [&] {
    int n = 0;
    for (const auto& r : server_.requests())
      n += r.path == "/ping";
    return n;
  };
  AdUpdater updater;
  CAdDialog dialog(updater);
  dialog.setPackage(exe(), header, temp_, nullptr);
  whileModal([&](QWidget*) {
    EXPECT_TRUE(gui_test::waitUntil([&] { return pings() >= 2; }));
    // Space on the close button closes the window from inside the modal loop.
    QTest::keyClick(dialog.closeButton(), Qt::Key_Space);
  });
  dialog.exec();
  EXPECT_FALSE(dialog.isVisible());
  // After 200 ms of grace the count must stay the same for another 1.5 seconds, which shows that
  // the page no longer runs.
  QTest::qWait(200);  // a request already on its way may still arrive
  const int afterClose = pings();
  QTest::qWait(1500);
  EXPECT_EQ(pings(), afterClose);
  // The next opening runs the page again.
  whileModal([&](QWidget*) {
    // Compares against the count when the window reopens, so only new pings count.
    const int before = pings();
    EXPECT_TRUE(gui_test::waitUntil([&] { return pings() > before; }));
  });
  dialog.exec();
}

TEST_F(Advert, ADownloadedPageReadsNoLocalFileOutsideItsFolders) {
  // A page in the cache, as a download would have left it.
  const std::string url = "http://ads.example/offer.html";
  std::filesystem::create_directories(cache());
  // An image copied into the cache as 0prog, which the page may load.
  testing_support::writeText(cache() / "0prog", readText(EXAMPLE_IMAGE));
  testing_support::writeText(dir_ / "secret.txt", "secret");
  testing_support::writeText(dir_ / "secret.png", readText(EXAMPLE_IMAGE));
  // A link in the cache leads out of it.
  std::filesystem::create_symlink(dir_ / "secret.txt", cache() / "k.txt");
  // The script writes "read:" plus the text into the element with this id, or "blocked" when the
  // request fails.
  auto xhr = [](const std::string& target, const char* id) {
    return "<script>(function(){var x=new XMLHttpRequest();x.open('GET','" + target +
           "');x.onload=function(){document.getElementById('" + id +
           "').textContent='read:'+x.responseText;};x.onerror=function(){document."
           "getElementById('" +
           id + "').textContent='blocked';};x.send();})();</script>";
  };
  testing_support::writeText(
      cache() / cachePageName(url),
      "<html><head><base target=\"_new\" href=\"http://ads.example/\"></head><body>"
      "<img id=inside src=\"" +
          platform::fileUrlText(cache() / "0prog") + "\"><img id=outside src=\"" +
          platform::fileUrlText(dir_ / "secret.png") +
          "\"><p id=own></p><p id=other></p><p id=linked></p>"
          "<a id=web href=\"more.html\">more</a> <a id=file href=\"" +
          platform::fileUrlText(dir_ / "secret.txt") + "\" target=\"_blank\">file</a>" +
          xhr(platform::fileUrlText(cache() / cachePageName(url)), "own") +
          xhr(platform::fileUrlText(dir_ / "secret.txt"), "other") +
          xhr(platform::fileUrlText(cache() / "k.txt"), "linked") +
          "<script>window.open('http://ads.example/popup.html');</script></body></html>");
  const PackageHeader header = pack(true, url);
  AdUpdater updater;
  CAdDialog dialog(updater);
  dialog.setPackage(exe(), header, temp_, nullptr);
  whileModal([&](QWidget*) {
    QWebEngineView* view = dialog.view();
    // Waits until the request for the outside file has settled and the inside image has finished
    // loading.
    ASSERT_TRUE(gui_test::waitUntil([&] {
      return !gui_test::evaluate(view,
                                 "document.getElementById('other') ? "
                                 "document.getElementById('other').textContent : ''")
                  .toString()
                  .isEmpty() &&
             gui_test::evaluate(view, "document.getElementById('inside').complete").toBool();
    }));
    // A file beside the cache cannot be read by the page's script.
    EXPECT_EQ(gui_test::evaluate(view, "document.getElementById('other').textContent").toString(),
              "blocked");
    ASSERT_TRUE(gui_test::waitUntil([&] {
      return !gui_test::evaluate(view, "document.getElementById('linked').textContent")
                  .toString()
                  .isEmpty();
    }));
    // Nor can one reached through the link inside the cache.
    EXPECT_EQ(gui_test::evaluate(view, "document.getElementById('linked').textContent").toString(),
              "blocked");
    // The page's own file, in the cache, can be read.
    EXPECT_TRUE(gui_test::evaluate(view, "document.getElementById('own').textContent")
                    .toString()
                    .startsWith("read:"));
    // naturalWidth is 0 for an image that did not load, so only the cached image loads.
    EXPECT_GT(gui_test::evaluate(view, "document.getElementById('inside').naturalWidth").toInt(),
              0);
    EXPECT_EQ(gui_test::evaluate(view, "document.getElementById('outside').naturalWidth").toInt(),
              0);
    // The page's script cannot open windows by itself.
    EXPECT_TRUE(opened_.empty());
    // Links go to a window named "_new": the user's browser, web addresses only.
    ASSERT_TRUE(gui_test::clickElement(view, "web"));
    ASSERT_TRUE(gui_test::waitUntil([&] { return !opened_.empty(); }));
    // The relative link resolves against the base that the cached page carries.
    EXPECT_EQ(opened_[0], QUrl("http://ads.example/more.html"));
    ASSERT_TRUE(gui_test::clickElement(view, "file"));
    QTest::qWait(500);
    // A file link reaches neither the browser nor the view, which still shows the cached page.
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(view->url(), platform::fileUrlOf(cache() / cachePageName(url)));
  });
  dialog.exec();
}

// The main window around these: when the advert shows, the About dialog,
// the footer and the builder link.
class MainWindowPromotion : public Advert {
 protected:
  // Writes the package into the executable and builds the main window on it.
  std::unique_ptr<CQuillstepDlg> open(const packwriter::QuillstepPackage& p,
                                      Deployment deployment = {}) {
    testing_support::packProgram(exe(), p);
    return std::make_unique<CQuillstepDlg>(exe(), std::move(deployment));
  }
  // Compares the full item text, ampersand mnemonic included, and triggers the first match in the
  // menu bar.
  bool menuCommand(CQuillstepDlg& dlg, const QString& text) {
    for (QAction* top : dlg.menuBar()->actions())
      for (QAction* item : top->menu()->actions())
        if (item->text() == text) {
          item->trigger();
          return true;
        }
    return false;
  }
  // A 300 by 100 packaged advert with no online update, shown at start, at close, or both.
  packwriter::QuillstepPackage withAdvert(bool atStart, bool atClose) {
    auto p = testing_support::sampleWizard();
    p.settings.adsEnabled = true;
    p.settings.adAtStart = atStart;
    p.settings.adAtClose = atClose;
    p.advert = packwriter::QuillstepAdvert{
        0, false, "", 300, 100, {packwriter::namedText("index.html", "<p>Ad</p>")}};
    return p;
  }
  platform::ScriptedPrompts prompts_;
};

TEST_F(MainWindowPromotion, TheAdvertComesBeforeThePagesAndAgainOnExit) {
  auto dlg = open(withAdvert(true, false));
  int shown = 0;
  // Starts true, so the check fails unless the advert callback saw that no page had been built
  // yet.
  bool pagesBuilt = true;
  whileModal([&](QWidget* modal) {
    shown += qobject_cast<CAdDialog*>(modal) != nullptr;
    pagesBuilt = dlg->pageCount() > 0;
  });
  ASSERT_TRUE(dlg->initDialog());
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(pagesBuilt);
  dlg->show();
  // File > Exit shows it again, the main window ending.
  whileModal([&](QWidget* modal) { shown += qobject_cast<CAdDialog*>(modal) != nullptr; });
  // Exit shows the advert modally before the window ends.
  ASSERT_TRUE(menuCommand(*dlg, "E&xit"));
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(dlg->ended());
}

TEST_F(MainWindowPromotion, ASilentAdvertServerDelaysNeitherTheAdvertNorTheFirstPage) {
  server_.answer("/ads/offer.html", Answer::silent());
  auto p = withAdvert(true, false);
  p.advert->onlineUpdate = true;
  p.advert->onlineUrl = server_.url("/ads/offer.html");
  auto dlg = open(p);
  const auto start = Clock::now();
  whileModal([](QWidget*) {});
  ASSERT_TRUE(dlg->initDialog());
  dlg->show();
  ASSERT_TRUE(gui_test::waitUntil([&] { return dlg->currentStep() == 0; }));
  ASSERT_TRUE(gui_test::waitForDocument(dlg->browser()->view()));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  // The first step shows while the download still waits on the silent server.
  EXPECT_EQ(dlg->adUpdater().ended(), 0);  // the download still waits
  const auto closing = Clock::now();
  // Destroying the main window also waits at most kExitWait for its updater.
  dlg.reset();
  EXPECT_LT(Clock::now() - closing, AdUpdater::kExitWait + std::chrono::milliseconds(500));
}

TEST_F(MainWindowPromotion, AnUnreadableExecutableShowsTheExtractionError) {
  const PackageHeader header = pack(false, "");
  AdUpdater updater;
  CAdDialog dialog(updater);
  // A missing executable makes extraction fail: exec() returns 1 at once, and the error goes
  // through the recorded prompts instead of showing.
  dialog.setPackage(dir_ / "app" / "missing", header, temp_, nullptr);
  EXPECT_EQ(dialog.exec(), 1);
  ASSERT_EQ(prompts_.messages().size(), 1u);
  EXPECT_EQ(prompts_.messages()[0].text, "AdData extraction error!");
  EXPECT_EQ(prompts_.messages()[0].caption, "Error");
  EXPECT_EQ(prompts_.messages()[0].icon, platform::PromptIcon::Stop);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MainWindowPromotion, TheCloseBoxHidesTheWindowThenShowsTheAdvert) {
  auto dlg = open(withAdvert(false, true));
  ASSERT_TRUE(dlg->initDialog());  // no advert at start-up
  dlg->show();
  bool mainVisible = true;
  bool advertShown = false;
  // Records what is on screen while the exit advert is modal.
  whileModal([&](QWidget* modal) {
    advertShown = qobject_cast<CAdDialog*>(modal) != nullptr;
    mainVisible = dlg->isVisible();
  });
  dlg->close();
  EXPECT_TRUE(advertShown);
  EXPECT_FALSE(mainVisible);
  EXPECT_EQ(dlg->result(), CQuillstepDlg::kResultCancel);
}

TEST_F(MainWindowPromotion, AnAdvertShownOnlyAtCloseStillRefreshesItsCache) {
  // The download starts with the exit advert; a slow server answers after
  // the user has closed it and the window has gone.
  server_.answer("/ads/offer.html", Answer::late("<p>fresh</p>", 2000));
  auto p = withAdvert(false, true);
  p.advert->onlineUpdate = true;
  p.advert->onlineUrl = server_.url("/ads/offer.html");
  auto dlg = open(p);
  ASSERT_TRUE(dlg->initDialog());
  dlg->show();
  whileModal([](QWidget*) {});
  dlg->close();
  const auto closing = Clock::now();
  dlg.reset();
  // The late answer is still written to the cache before destruction ends, within kExitWait.
  EXPECT_LT(Clock::now() - closing, AdUpdater::kExitWait);
  const Path cached = cache() / cachePageName(p.advert->onlineUrl);
  ASSERT_TRUE(std::filesystem::exists(cached));
  EXPECT_NE(readText(cached).find("<p>fresh</p>"), std::string::npos);
}

TEST_F(MainWindowPromotion, PackagePagesShareARendererThatTheAdvertNeverJoins) {
  // The advert may show pages from the web, and cached ones that came from
  // it; the step pages and the footer are the package's own.
  auto p = withAdvert(false, true);
  p.trailer.customTextEnabled = true;
  p.trailer.customText = "Made here";
  auto dlg = open(p);
  ASSERT_TRUE(dlg->initDialog());
  dlg->show();
  // The render process id shows which views share a renderer; 0 means none has started yet.
  const auto rendererOf = [](QWebEngineView* view) { return view->page()->renderProcessPid(); };
  QWebEngineView* step = dlg->browser()->view();
  ASSERT_TRUE(gui_test::waitUntil([&] {
    return dlg->footer()->isVisible() && rendererOf(step) > 0 && rendererOf(dlg->footer()) > 0;
  }));
  const qint64 shared = rendererOf(step);
  // The step page and the footer run in one renderer.
  EXPECT_EQ(rendererOf(dlg->footer()), shared);
  qint64 advert = 0;
  whileModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CAdDialog*>(modal);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(gui_test::waitUntil([&] { return rendererOf(dialog->view()) > 0; }));
    advert = rendererOf(dialog->view());
  });
  dlg->close();  // the advert at close
  EXPECT_GT(advert, 0);
  // The advert view runs in a renderer of its own.
  EXPECT_NE(advert, shared);
}

TEST_F(MainWindowPromotion, AboutFooterAndBuilderLink) {
  auto p = testing_support::sampleWizard();
  p.settings.builderLink = true;
  p.settings.builderMenuItem = true;
  // The window width is carried into the footer texts below.
  p.settings.windowWidth = 399;
  p.trailer.customTextEnabled = true;
  p.trailer.customText = "Made <i>here</i>";
  Deployment deployment;
  deployment.builderSiteUrl = "http://b.example/start?x=1&y=2";
  deployment.builderSiteName = "b.example";
  auto dlg = open(p, deployment);
  ASSERT_TRUE(dlg->initDialog());
  dlg->show();

  // The footer page, written at start, shown once the first page is there.
  const FooterTexts footer{true, "Made <i>here</i>", true, deployment.builderSiteUrl, "b.example",
                           399};
  // The run's own folder holds the pages it shows in its views.
  const Path run = dlg->pageFolder().interfaceFolder.parent_path();
  EXPECT_EQ(run.parent_path(), temp_);
  EXPECT_EQ(readText(run / "brd_custom.html"), footerPageText(footer));
  ASSERT_TRUE(gui_test::waitUntil([&] { return dlg->footer()->isVisible(); }));
  EXPECT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::pageText(dlg->footer()).contains("Generated by b.example"); }));
  EXPECT_EQ(dlg->footer()->height(), 36);
  // Its link opens the builder's address exactly, in the user's browser.
  ASSERT_TRUE(gui_test::clickSelector(dlg->footer(), "a"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return opened_.size() == 1; }));
  // Compared fully encoded, so the query "x=1&y=2" must arrive unchanged.
  EXPECT_EQ(opened_[0].toString(QUrl::FullyEncoded).toStdString(), deployment.builderSiteUrl);

  // The menu item opens the same address.
  ASSERT_TRUE(menuCommand(*dlg, "Create programs like this easy way"));
  // The menu command reaches the opener at once, so no wait is needed.
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1].toString(QUrl::FullyEncoded).toStdString(), deployment.builderSiteUrl);

  // About: the page written into the private folder, its link to the browser.
  whileModal([&](QWidget* modal) {
    auto* about = qobject_cast<CAboutDialog*>(modal);
    ASSERT_TRUE(about);
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->size(), QSize(500, 189));
    EXPECT_EQ(readText(run / "vlt_about" / "vlt_about.html"),
              aboutPageText({"Sample wizard", "A. Author", "What it does.", "Home page",
                             "http://home.example/"}));
    ASSERT_TRUE(gui_test::waitUntil(
        [&] { return gui_test::pageText(about->view()).contains("Home page"); }));
    ASSERT_TRUE(gui_test::clickSelector(about->view(), "a"));
    ASSERT_TRUE(gui_test::waitUntil([&] { return opened_.size() == 3; }));
    EXPECT_EQ(opened_[2], QUrl("http://home.example/"));
  });
  ASSERT_TRUE(menuCommand(*dlg, "About..."));
}

TEST_F(MainWindowPromotion, TheReferralTemplateIsFetchedStoredAndUsed) {
  // The settings store where the program keeps the referral template; the key is removed so that
  // each run starts without one.
  QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Corvane", "BRD");
  store.remove("afflink");
  store.sync();
  auto p = testing_support::sampleWizard();
  p.settings.affiliateId = "A42";
  p.settings.builderMenuItem = true;
  Deployment deployment;
  deployment.builderSiteUrl = "http://b.example/";
  deployment.updateHost = server_.hostPort();

  // A 404 stores nothing.
  server_.answer("/upd/mintlark.txt", Answer::withStatus(404, "http://wrong.example/"));
  {
    auto dlg = open(p, deployment);
    ASSERT_TRUE(dlg->initDialog());
    ASSERT_TRUE(gui_test::waitUntil([&] { return dlg->referralUpdate()->done(); }));
    store.sync();
    EXPECT_FALSE(store.contains("afflink"));
    EXPECT_EQ(dlg->builderLinkUrl(), "http://b.example/");
  }
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The template request carries a User-Agent of its own.
  EXPECT_EQ(requests[0].head, "GET /upd/mintlark.txt HTTP/1.1\r\nHost: " + server_.hostPort() +
                                  "\r\nUser-Agent: IE\r\n\r\n");

  // A good answer is stored cut to 1023 bytes and used from then on.
  const std::string answer = "http://r.example/?id=affidaff&p=" + std::string(2000, 'x');
  server_.answer("/upd/mintlark.txt", Answer::ok(answer));
  auto dlg = open(p, deployment);
  ASSERT_TRUE(dlg->initDialog());
  ASSERT_TRUE(gui_test::waitUntil([&] { return dlg->referralUpdate()->done(); }));
  store.sync();
  EXPECT_EQ(store.value("afflink").toString().toStdString(), answer.substr(0, 1023));
  EXPECT_EQ(dlg->builderLinkUrl(), "http://r.example/?id=A42&p=" + std::string(1023 - 32, 'x'));
  ASSERT_TRUE(menuCommand(*dlg, "Create programs like this easy way"));
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].toString(QUrl::FullyEncoded).toStdString(), dlg->builderLinkUrl());

  // A store that cannot be written says so and falls back to the builder.
  const QString file = store.fileName();
  // Replaces the store's folder with a plain file so that the template cannot be written; asking
  // for the link then reports the error and falls back to the builder's address.
  std::filesystem::remove_all(std::filesystem::path(file.toStdString()).parent_path());
  testing_support::writeText(std::filesystem::path(file.toStdString()).parent_path(), "x");
  EXPECT_EQ(dlg->builderLinkUrl(), "http://b.example/");
  ASSERT_EQ(prompts_.messages().size(), 1u);
  EXPECT_EQ(prompts_.messages()[0].text, "Unable to create registry key!");
  EXPECT_EQ(prompts_.messages()[0].caption, "Error");
  EXPECT_EQ(prompts_.messages()[0].icon, platform::PromptIcon::Exclamation);
  // Removes the blocking file so that the store can be written again.
  std::filesystem::remove(std::filesystem::path(file.toStdString()).parent_path());
}

}  // namespace
