/*
 * Runs CQuillstepDlg end to end on programs made by packing a package onto the real stub, usually
 * sampleWizard with some settings changed. Each test builds the dialog from the packed path and
 * calls initDialog (or exec) before show. It then checks the window, menus, footer, the step pages
 * in the web view, and the prompts that a per-test ScriptedPrompts records instead of showing.
 * Some tests change bytes of the packed file or serve pages from HttpTestServer. The StoppedWizard
 * tests start the program as a child process with its own TMPDIR and HOME, then stop it with
 * SIGTERM.
 */
#include <gtest/gtest.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "platform/base/byte_io.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/code_page.h"
#include "platform/qt/external_open.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/shell/ad_dialog.h"
#include "quillstep/shell/quillstep_dlg.h"
#include "quillstep/wizard/page_builder.h"
#include "tests/gui/gui_helpers.h"
#include "tests/support/http_test_server.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace {

using quillstep::CQuillstepDlg;
using testing_support::TempDir;

// Packs onto the real stub, so the program under test is what users run.
std::filesystem::path packOnStub(const TempDir& dir, const packwriter::QuillstepPackage& p,
                                 const char* name = "wizard") {
  // The program is written under `name` in the given folder, so two calls with different names, as
  // in the simple-mode test with "other", can share one folder without overwriting a program a
  // live dialog uses.
  auto out = dir / name;
  auto r = packwriter::writeQuillstepProgram(QUILLSTEP_STUB, p, out);
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function; on failure
  // the test is marked failed but the path is still returned.
  EXPECT_TRUE(r) << (r ? "" : r.failure().detail);
  return out;
}

// Waits until the view shows step page n, its document loaded.
bool showsStep(QWebEngineView* view, int n) {
  // For n = 1 this is "_step1.html"; only the end of the URL is matched because the page folder in
  // front of it differs on every run.
  const QString name = QString("_step%1.html").arg(n);
  // && short-circuits, so the document wait only starts once the URL already names the step page.
  return gui_test::waitUntil([&] { return view->url().toString().endsWith(name); }) &&
         gui_test::waitForDocument(view);
}

// Flattens a menu bar into its top menu texts, each followed by its items indented by two spaces,
// so a whole layout compares as one vector; a null bar gives an empty vector.
std::vector<QString> menuText(QMenuBar* bar) {
  std::vector<QString> out;
  if (!bar) return out;
  for (QAction* top : bar->actions()) {
    out.push_back(top->text());
    // menu() is dereferenced without a check, so every top-level action is taken to carry a
    // submenu.
    for (QAction* item : top->menu()->actions())
      out.push_back("  " + item->text());
  }
  return out;
}

TEST(QuillstepDialog, TakesTitleSizeMenuAndFooterFromTheFieldModePackage) {
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  p.settings.title = "Letter writer";
  p.settings.windowWidth = 720;
  p.settings.windowHeight = 540;
  p.settings.maximizable = true;
  p.settings.builderMenuItem = true;
  p.settings.builderLink = true;
  p.trailer.customTextEnabled = true;
  // The dialog is built from the packed program path, and initDialog must succeed before show.
  CQuillstepDlg dlg(packOnStub(dir, p));
  ASSERT_TRUE(dlg.initDialog());
  dlg.show();
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(dlg.windowTitle(), "Letter writer");
  EXPECT_EQ(dlg.size(), QSize(720, 540));
  EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // With builderMenuItem set, the "Create programs like this easy way" item sits before About...
  // in field mode.
  EXPECT_EQ(menuText(dlg.menuBar()),
            (std::vector<QString>{"&File", "  &New", "  &Open...", "  Save &As...", "  E&xit",
                                  "&About", "  Create programs like this easy way", "  About..."}));
  // The footer is polled for because it becomes visible some time after show, not at once.
  ASSERT_TRUE(gui_test::waitUntil([&] { return dlg.footer()->isVisible(); }));
  const QWidget* client = dlg.footer()->parentWidget();
  // The footer keeps 18-pixel margins left and right, is 36 high and sits flush with the client's
  // bottom edge; a client 720 wide and H high gives QRect(18, H - 36, 684, 36).
  EXPECT_EQ(dlg.footer()->geometry(), QRect(18, client->height() - 36, client->width() - 36, 36));

  // OnSize keeps the footer on the bottom edge.
  dlg.resize(600, 400);
  // The client width is polled because the resize reaches the widget through events, not during
  // the call.
  ASSERT_TRUE(gui_test::waitUntil([&] { return client->width() == 600; }));
  // At width 600 the footer becomes 564 wide, still starting at x = 18.
  EXPECT_EQ(dlg.footer()->geometry(), QRect(18, client->height() - 36, 600 - 36, 36));
}

TEST(QuillstepDialog, WindowsOfAnySizeTheyAskForStayOnTheScreen) {
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  // The window asks for a size far beyond any screen; the checks below require both the window and
  // the advert to fit the available geometry.
  p.settings.windowWidth = 100000;
  p.settings.windowHeight = 60000;
  p.settings.adsEnabled = true;
  p.settings.adAtStart = true;
  // The advert's fields are given by position; the checks require its width to end up at least 100
  // and its size and Close button within the screen.
  p.advert = packwriter::QuillstepAdvert{
      0, false, "", -100, 100000, {packwriter::namedText("index.html", "<p>Ad</p>")}};
  CQuillstepDlg dlg(packOnStub(dir, p));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The advert at start: shown, with its Close button on the screen.
  QSize advert;
  QRect close;
  // initDialog shows the start advert modally and blocks, so this zero-delay timer, queued first,
  // runs inside that modal loop. It records the advert's size and Close button position and
  // accepts it so initDialog can return.
  QTimer::singleShot(0, [&] {
    QWidget* modal = nullptr;
    gui_test::waitUntil([&] { return (modal = QApplication::activeModalWidget()) != nullptr; });
    // If the modal widget is not a CAdDialog, nothing is recorded and `advert` keeps an invalid
    // size whose width is -1, which fails the width >= 100 check.
    if (auto* ad = qobject_cast<quillstep::CAdDialog*>(modal)) {
      advert = ad->size();
      // mapToGlobal of the button's top-left gives its screen position, so the rectangle can be
      // tested against availableGeometry.
      close = QRect(ad->closeButton()->mapToGlobal(QPoint(0, 0)), ad->closeButton()->size());
      ad->accept();
    }
  });
  ASSERT_TRUE(dlg.initDialog());
  EXPECT_GE(advert.width(), 100);
  EXPECT_LE(advert.width(), screen.width());
  EXPECT_LE(advert.height(), screen.height());
  EXPECT_TRUE(screen.contains(close)) << close.x() << "," << close.y();
  EXPECT_LE(dlg.width(), screen.width());
  EXPECT_LE(dlg.height(), screen.height());
  dlg.show();
  // After the advert is closed, showing the dialog still reaches the first step page.
  EXPECT_TRUE(gui_test::waitUntil(
      [&] { return dlg.browser()->view()->url().toString().endsWith("_step0.html"); }));
}

TEST(QuillstepDialog, SimpleModeHasOnlyTheAboutMenu) {
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  p.settings.simpleMode = true;
  p.settings.builderMenuItem = true;
  CQuillstepDlg dlg(packOnStub(dir, p));
  ASSERT_TRUE(dlg.initDialog());
  // The spy exists before show, so the first page's documentComplete cannot be missed.
  QSignalSpy complete(dlg.browser(), &platform::BrowserBridge::documentComplete);
  dlg.show();
  EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // In simple mode there is no File menu, and the builder item comes after About... instead of
  // before it.
  EXPECT_EQ(menuText(dlg.menuBar()),
            (std::vector<QString>{"&About", "  About...", "  Create programs like this easy way"}));
  // Neither custom text nor builder link: no footer, also once the page is there.
  ASSERT_TRUE(gui_test::waitUntil([&] { return complete.count() > 0; }));
  EXPECT_FALSE(dlg.footer()->isVisible());

  // The second dialog reuses p with the builder menu item off and the link on, packed as "other"
  // so the first dialog's program file stays intact.
  p.settings.builderMenuItem = false;
  p.settings.builderLink = true;  // one row: 18 pixels
  CQuillstepDlg other(packOnStub(dir, p, "other"));
  ASSERT_TRUE(other.initDialog());
  other.show();
  EXPECT_EQ(menuText(other.menuBar()), (std::vector<QString>{"&About", "  About..."}));
  ASSERT_TRUE(gui_test::waitUntil([&] { return other.footer()->isVisible(); }));
  // The 18 here compares with the 36 of the first test, where both custom text and the builder
  // link were on.
  EXPECT_EQ(other.footer()->height(), 18);
}

TEST(QuillstepDialog, BareStubReportsADamagedExecutable) {
  platform::ScriptedPrompts prompts;
  // The bare stub carries no package, so exec reports a single Stop error and returns 0 without
  // building menus or changing the title.
  CQuillstepDlg dlg(QUILLSTEP_STUB);
  EXPECT_EQ(dlg.exec(), 0);
  EXPECT_TRUE(dlg.ended());
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, "Damaged executable! Please reinstall");
  EXPECT_EQ(prompts.messages()[0].caption, "Error");
  EXPECT_EQ(prompts.messages()[0].icon, platform::PromptIcon::Stop);
  // The message's owner is the dialog itself, so the box is parented to it.
  EXPECT_EQ(prompts.messages()[0].owner, &dlg);  // never beneath the dialog
  EXPECT_EQ(dlg.menuBar(), nullptr);
  EXPECT_EQ(dlg.windowTitle(), "Quillstep");
}

// Runs only under a Latin-1 locale (a test of its own in CTest): package texts
// are in the locale's code page, not UTF-8, and so are file names.
TEST(Latin1Locale, TheTitleAndThePathsAreReadInTheCodePage) {
  // This fails, rather than skips, under any other codeset.
  ASSERT_STREQ(nl_langinfo(CODESET), "ISO-8859-1");
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  // The title is given in single-byte code-page form, while the expected window title is built
  // from UTF-8. The check therefore proves the title was converted from the code page.
  p.settings.title = "Caf\xE9 r\xE9sum\xE9 \xA3";
  // The program's file name holds a non-ASCII byte too, so the page folder and step page names
  // derived from it do as well.
  CQuillstepDlg dlg(packOnStub(dir, p, "lettre-\xE9"));
  ASSERT_TRUE(dlg.initDialog());
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Caf\u00e9 r\u00e9sum\u00e9 \u00a3"));
  // The step page, whose name holds the byte E9, is found and shown.
  QSignalSpy loaded(dlg.browser(), &platform::BrowserBridge::documentComplete);
  // The wait ends on the first recorded documentComplete whose second argument is true; emissions
  // with false are passed over.
  ASSERT_TRUE(gui_test::waitUntil([&] {
    for (const auto& args : loaded)
      if (args.at(1).toBool()) return true;
    return false;
  })) << dlg.browser()->view()->url().toString().toStdString();
  EXPECT_TRUE(gui_test::waitForDocument(dlg.browser()->view()));
  // This rules out the engine's error page, whose text carries an ERR_ code.
  EXPECT_FALSE(gui_test::pageText(dlg.browser()->view()).contains("ERR_"));
  // The URL must equal the step page's path percent-encoded byte by byte with '/' kept, so each
  // raw non-ASCII byte of the path appears as one %XX escape rather than as a UTF-8 sequence.
  EXPECT_EQ(
      dlg.browser()->view()->url().toEncoded(QUrl::FullyEncoded).toStdString(),
      "file://" + QByteArray::fromStdString(quillstep::stepPagePath(dlg.pageFolder(), 0).string())
                      .toPercentEncoding("/")
                      .toStdString());
}

TEST(QuillstepDialog, BlocksPastTheEndCannotMakePages) {
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto program = packOnStub(dir, testing_support::sampleWizard());
  quillstep::PackageImage image;
  // The package is loaded only to learn where the fields block starts in this particular file.
  ASSERT_TRUE(quillstep::loadPackage(program, image));
  auto bytes = testing_support::readBytes(program);
  // Per the comment, the 32-bit value 8 bytes into the fields block is the field count; 0x7FFFFFFF
  // is the largest positive signed 32-bit number, far more fields than the file holds.
  platform::ByteWriter(bytes).u32(image.header.fieldsOffset() + 8, 0x7FFFFFFF);  // field count
  testing_support::writeBytes(program, bytes);

  // The dialog is built on the altered file: exec must end with 0 after exactly one Stop error
  // about the html pages.
  CQuillstepDlg dlg(program);
  EXPECT_EQ(dlg.exec(), 0);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, "Unable to create html pages! Please reinstall");
  EXPECT_EQ(prompts.messages()[0].caption, "Error");
  EXPECT_EQ(prompts.messages()[0].icon, platform::PromptIcon::Stop);
}

// The dialog's own OK and Cancel, reached from a page that carries their ids
// (here a simple-mode recipe).
class DialogButtons : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(DialogButtons, EndTheDialog) {
  TempDir dir;
  platform::ScriptedPrompts prompts;
  packwriter::QuillstepPackage p;
  p.settings.simpleMode = true;
  // A package with no fields and one recipe file in simple mode; step 0 shows the recipe's two
  // inputs, whose ids the dialog treats as its OK and Cancel.
  p.recipeFiles = {
      packwriter::namedText("r.html",
                            "<p>Finished?</p><input type=button id=\"ButtonOK\" value=\"OK\"> "
                            "<input type=button id=\"ButtonCancel\" value=\"Cancel\">")};
  CQuillstepDlg dlg(packOnStub(dir, p));
  ASSERT_TRUE(dlg.initDialog());
  // finished carries the result code given to done(), which is read from its first argument below.
  QSignalSpy finished(&dlg, &QDialog::finished);
  dlg.show();
  QWebEngineView* view = dlg.browser()->view();
  ASSERT_TRUE(showsStep(view, 0));
  ASSERT_TRUE(gui_test::clickElement(view, GetParam().first));
  ASSERT_TRUE(gui_test::waitUntil([&] { return finished.count() == 1; }));
  EXPECT_EQ(finished.at(0).at(0).toInt(), GetParam().second);
  EXPECT_FALSE(dlg.isVisible());
}

// Each instantiation pairs an element id with the result constant the dialog must end with.
INSTANTIATE_TEST_SUITE_P(OkAndCancel, DialogButtons,
                         ::testing::Values(std::make_pair("ButtonOK", CQuillstepDlg::kResultOk),
                                           std::make_pair("ButtonCancel",
                                                          CQuillstepDlg::kResultCancel)));

// File > Exit ends the dialog with result 0 synchronously: finished is counted right after
// trigger, with no wait.
TEST(QuillstepDialog, FileExitEndsWithZero) {
  TempDir dir;
  platform::ScriptedPrompts prompts;
  CQuillstepDlg dlg(packOnStub(dir, testing_support::sampleWizard()));
  ASSERT_TRUE(dlg.initDialog());
  dlg.show();
  QSignalSpy finished(&dlg, &QDialog::finished);
  QAction* exit = nullptr;
  // Every submenu is searched for the "E&xit" text; if several match, the last one found is used.
  for (QAction* top : dlg.menuBar()->actions())
    for (QAction* item : top->menu()->actions())
      if (item->text() == "E&xit") exit = item;
  ASSERT_NE(exit, nullptr);
  exit->trigger();
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
}

// The packed program as users start it, stopped by a termination request
// (a logout, a `kill`) while an advert shows.
// A picture on the question page from a server that accepts and never
// answers: the page never finishes loading, yet Next and Back work once its
// document is there.
TEST(QuillstepDialog, NextAndBackWorkWhileAPictureOfThePageNeverArrives) {
  testing_support::HttpTestServer server;
  // The silent answer accepts the request but never replies, so the picture never loads and the
  // page never finishes.
  server.answer("/banner.png", testing_support::HttpTestServer::Answer::silent());
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  // The same picture heads both question prompts, so neither step page ever completes loading.
  const std::string picture = "<img src=\"" + server.url("/banner.png") + "\">";
  p.fields[0].prompt = picture + "Who is it for?";
  p.fields[1].prompt = picture + "What do you want to say?";
  p.trailer.customTextEnabled = true;
  p.trailer.customText = "Made here";
  CQuillstepDlg dlg(packOnStub(dir, p));
  ASSERT_TRUE(dlg.initDialog());
  dlg.show();
  QWebEngineView* view = dlg.browser()->view();
  ASSERT_TRUE(gui_test::waitUntil([&] { return view->url().toString().endsWith("_step0.html"); }));
  // The footer, which waits for the first page to complete, does not wait
  // for ever.
  EXPECT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::pageText(dlg.footer()).contains("Made here"); }, 5000));
  // The Next button is polled for through JavaScript, since the check is about the document being
  // usable, not about loading ending.
  ASSERT_TRUE(gui_test::waitUntil([&] {
    return gui_test::evaluate(view, "document.getElementById('button_next') !== null").toBool();
  }));
  ASSERT_TRUE(gui_test::typeInto(view, "tag_name", "Ann"));
  ASSERT_TRUE(gui_test::clickElement(view, "button_next"));
  EXPECT_TRUE(
      gui_test::waitUntil([&] { return view->url().toString().endsWith("_step1.html"); }, 5000));
  ASSERT_TRUE(gui_test::waitUntil([&] {
    return gui_test::evaluate(view, "document.getElementById('button_prev') !== null").toBool();
  }));
  ASSERT_TRUE(gui_test::clickElement(view, "button_prev"));
  EXPECT_TRUE(
      gui_test::waitUntil([&] { return view->url().toString().endsWith("_step0.html"); }, 5000));
  // Back must restore "Ann" into tag_name, so answers are carried from step to step even on pages
  // that never finish loading.
  EXPECT_TRUE(gui_test::waitUntil(
      [&] {
        return gui_test::evaluate(view,
                                  "document.getElementById('tag_name') && "
                                  "document.getElementById('tag_name').value")
                   .toString() == "Ann";
      },
      5000));
  EXPECT_TRUE(prompts.messages().empty());
}

// A link on a question page (a banner's, say) brings a web page into the
// wizard's view; that page declares the program's field ids. It gets none of
// the answers, and what it holds is not taken for one.
TEST(QuillstepDialog, AWebPageInTheViewNeverReceivesTheAnswers) {
  testing_support::HttpTestServer server;
  // The served page has inputs with the wizard's own ids, and its script requests /leak?v= with
  // its tag_name value after 1.5 s. That request shows what, if anything, the page's field was
  // given.
  server.answer("/offer.html",
                testing_support::HttpTestServer::Answer::ok(
                    "<html><body><input id=tag_name value=''><input id=tag_body value=''>"
                    "<script>setTimeout(function(){new Image().src='/leak?v='+"
                    "encodeURIComponent(document.getElementById('tag_name').value);},1500);"
                    "</script></body></html>"));
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  // The link sits in the first prompt, so it appears on step 0.
  p.fields[0].prompt = "<a id=offer href=\"" + server.url("/offer.html") + "\">Offer</a> Who?";
  CQuillstepDlg dlg(packOnStub(dir, p));
  ASSERT_TRUE(dlg.initDialog());
  dlg.show();
  QWebEngineView* view = dlg.browser()->view();
  ASSERT_TRUE(showsStep(view, 0));
  ASSERT_TRUE(gui_test::typeInto(view, "tag_name", "Ann"));
  ASSERT_TRUE(gui_test::clickElement(view, "button_next"));
  ASSERT_TRUE(showsStep(view, 1));
  // The answer is typed and carried through Next and Back first, so "Ann" is a known answer when
  // the web page replaces step 0 in the view.
  ASSERT_TRUE(gui_test::clickElement(view, "button_prev"));
  ASSERT_TRUE(gui_test::waitUntil([&] {
    return gui_test::evaluate(view,
                              "document.getElementById('tag_name') ? "
                              "document.getElementById('tag_name').value : ''")
               .toString() == "Ann";
  }));
  ASSERT_TRUE(gui_test::clickElement(view, "offer"));
  // Waits until the served page's script has made its request.
  ASSERT_TRUE(gui_test::waitUntil([&] {
    for (const auto& r : server.requests())
      if (r.path.starts_with("/leak")) return true;
    return false;
  }));
  for (const auto& r : server.requests()) {
    if (r.path.starts_with("/leak")) {
      // Every such request must carry an empty value: the web page's tag_name was never filled
      // with the answer.
      EXPECT_EQ(r.path, "/leak?v=");
    }
  }
  // The answer map still holds "Ann", so the web page's empty field was not taken as the answer.
  EXPECT_EQ(dlg.answers().at("name").value, "Ann");
}

// A frame on a question page whose script, with no click of the user's,
// opens pop-ups and sends itself and the page to addresses the desktop has
// handlers for: nothing reaches the desktop. A link the user clicks still
// goes to the browser.
TEST(QuillstepDialog, AFramesScriptHandsNothingToTheDesktop) {
  // Without any user click, the frame's script opens five pop-ups and an smb window, then
  // navigates to ssh, to smb on the top page, and to mailto at 200, 400 and 600 ms.
  testing_support::HttpTestServer server;
  server.answer("/frame.html",
                testing_support::HttpTestServer::Answer::ok(
                    "<html><body><script>"
                    "for (var i = 0; i < 5; ++i) window.open('http://pop.example/' + i);"
                    "window.open('smb://files.example/share');"
                    "setTimeout(function(){ location.href = 'ssh://shell.example/'; }, 200);"
                    "setTimeout(function(){ top.location.href = 'smb://files.example/x'; }, 400);"
                    "setTimeout(function(){ location.href = 'mailto:a@b.example'; }, 600);"
                    "</script></body></html>"));
  // The recorder captures URLs of these three schemes handed to the desktop, while `opened`
  // captures every URL passed to the external opener, which reports success.
  gui_test::DesktopSchemeRecorder desktop({"smb", "ssh", "mailto"});
  std::vector<QUrl> opened;
  platform::setExternalOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  p.fields[0].prompt = "<iframe src=\"" + server.url("/frame.html") +
                       "\"></iframe><a id=site href=\"http://site.example/\" "
                       "target=\"_blank\">Site</a> <a id=tips href=\"tips.html\" "
                       "target=\"_blank\">Tips</a> Who?";
  {
    // The dialog lives in its own block, so it is destroyed before setExternalOpener({}) removes
    // the opener that writes into `opened` on this stack frame.
    CQuillstepDlg dlg(packOnStub(dir, p));
    ASSERT_TRUE(dlg.initDialog());
    dlg.show();
    QWebEngineView* view = dlg.browser()->view();
    ASSERT_TRUE(
        gui_test::waitUntil([&] { return view->url().toString().endsWith("_step0.html"); }));
    ASSERT_TRUE(gui_test::waitForDocument(view));
    ASSERT_TRUE(gui_test::waitUntil(
        [&] {
          for (const auto& r : server.requests())
            if (r.path == "/frame.html") return true;
          return false;
        },
        5000));
    // A fixed 2.5 s wait outlasts the frame's last timer at 600 ms, so any handoff would have
    // happened by then.
    QTest::qWait(2500);
    EXPECT_TRUE(opened.empty()) << opened.front().toString().toStdString();
    EXPECT_TRUE(desktop.urls().empty()) << desktop.urls().front().toString().toStdString();
    // The top page was not navigated away by the frame's script.
    EXPECT_TRUE(view->url().toString().endsWith("_step0.html"));
    ASSERT_TRUE(gui_test::clickElement(view, "site"));
    // A user's click on a target=_blank link reaches the opener exactly once, with the link's own
    // URL.
    EXPECT_TRUE(gui_test::waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front(), QUrl("http://site.example/"));
    // A package link to a local page in a new window goes to the system too.
    ASSERT_TRUE(gui_test::clickElement(view, "tips"));
    ASSERT_TRUE(gui_test::waitUntil([&] { return opened.size() == 2; }));
    // The relative tips.html link resolves to a local file URL and still goes to the opener.
    EXPECT_TRUE(opened.back().isLocalFile());
    EXPECT_EQ(opened.back().fileName(), "tips.html");
  }
  platform::setExternalOpener({});
}

// A recipe that names a field 200,000 times, with a long answer, and a
// 100 GB file of answers: each command says it cannot, and the typed
// answers stay.
TEST(QuillstepDialog, OutputsAndFilesTooLargeForMemoryAreRefusedAndTheAnswersStay) {
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  std::string recipe;
  // 200,000 uses of [#name#] with a 1000-character answer make about 200,000,000 bytes of output,
  // above the 64 MB limit the message names.
  for (int i = 0; i < 200000; ++i)
    recipe += "[#name#]";
  p.recipeFiles[0] = packwriter::namedText("letter.html", recipe);
  CQuillstepDlg dlg(packOnStub(dir, p));
  ASSERT_TRUE(dlg.initDialog());
  dlg.show();
  QWebEngineView* view = dlg.browser()->view();
  const std::string longAnswer(1000, 'x');
  ASSERT_TRUE(showsStep(view, 0));
  ASSERT_TRUE(gui_test::typeInto(view, "tag_name", QString::fromStdString(longAnswer)));
  ASSERT_TRUE(gui_test::clickElement(view, "button_next"));
  ASSERT_TRUE(showsStep(view, 1));
  // The last question's page holds the outputs.
  ASSERT_TRUE(gui_test::clickElement(view, "output_clipboard"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts.messages().size() == 1; }));
  EXPECT_EQ(prompts.messages()[0].text,
            "With these answers the text would be larger than 64 MB, too large to make.");
  EXPECT_EQ(prompts.messages()[0].icon, platform::PromptIcon::Stop);
  // Preview, print and mail of pages make nothing and say so; no print
  // dialog comes for an empty document.
  for (const char* button : {"preview_html", "output_print", "output_printm", "ouptut_mailm"}) {
    // `before` is taken for each button, so each click must add exactly one message whatever came
    // before.
    const std::size_t before = prompts.messages().size();
    ASSERT_TRUE(gui_test::clickElement(view, button)) << button;
    ASSERT_TRUE(gui_test::waitUntil([&] { return prompts.messages().size() == before + 1; }))
        << button;
    EXPECT_TRUE(prompts.messages().back().text.startsWith("Unable to make this output"));
  }
  prompts.clear();

  const auto huge = dir / "huge.dff";
  testing_support::writeText(huge, "name=Bob\n");
  // 100ull << 30 is 107,374,182,400 bytes; the file is made that long only by resize_file after a
  // one-line write.
  std::filesystem::resize_file(huge, 100ull << 30);
  // chooseNext scripts the next file dialog's answer, so Open... picks this huge file.
  prompts.chooseNext(QString::fromStdString(huge.string()));
  QAction* open = nullptr;
  for (QAction* top : dlg.findChild<QMenuBar*>()->actions())
    for (QAction* item : top->menu()->actions())
      if (item->text() == "&Open...") open = item;
  ASSERT_TRUE(open);
  open->trigger();
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts.messages().size() == 1; }));
  EXPECT_EQ(prompts.messages()[0].text,
            QString("Unable to open \"%1\": it is too large to be a file of answers.")
                .arg(QString::fromStdString(huge.string())));
  // After all refusals, the typed answer and the current step are unchanged.
  EXPECT_EQ(dlg.answers().at("name").value, longAnswer);
  EXPECT_TRUE(view->url().toString().endsWith("_step1.html"));
}

// The first file under `folder` whose name ends with `suffix`.
std::optional<std::filesystem::path> findUnder(const std::filesystem::path& folder,
                                               const std::string& suffix) {
  // The error_code overloads are used, so an unreadable folder ends the walk instead of throwing.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename().string().ends_with(suffix)) return it->path();
  return std::nullopt;
}

// Two different wizards, both named "setup", running at the same time: each
// shows only the pages it built, and leaves none behind.
TEST(QuillstepDialog, TwoWizardsOfTheSameNameKeepTheirPagesApart) {
  // Two folders, but both programs are packed under the same name, "setup".
  TempDir dirA, dirB;
  platform::ScriptedPrompts prompts;
  auto wizard = [](const char* who) {
    auto p = testing_support::sampleWizard();
    p.fields[0].prompt = std::string(who) + " asks who";
    p.fields[1].prompt = std::string(who) + " asks what";
    return p;
  };
  auto a = std::make_unique<CQuillstepDlg>(packOnStub(dirA, wizard("Wizard A"), "setup"));
  ASSERT_TRUE(a->initDialog());
  auto b = std::make_unique<CQuillstepDlg>(packOnStub(dirB, wizard("Wizard B"), "setup"));
  ASSERT_TRUE(b->initDialog());
  // Matching program names must still give different page folders.
  EXPECT_NE(a->pageFolder().interfaceFolder, b->pageFolder().interfaceFolder);
  a->show();
  QWebEngineView* view = a->browser()->view();
  ASSERT_TRUE(showsStep(view, 0));
  ASSERT_TRUE(gui_test::typeInto(view, "tag_name", "Ann"));
  ASSERT_TRUE(gui_test::clickElement(view, "button_next"));
  ASSERT_TRUE(showsStep(view, 1));
  EXPECT_TRUE(gui_test::pageText(view).contains("Wizard A asks what"));
  EXPECT_FALSE(gui_test::pageText(view).contains("Wizard B"));

  // The parent of each interfaceFolder is taken as that run's own folder, which must vanish when
  // its dialog is destroyed.
  const auto folderA = a->pageFolder().interfaceFolder.parent_path();
  const auto folderB = b->pageFolder().interfaceFolder.parent_path();
  // Destroying A removes A's folder but leaves B's pages, so B can go on showing them.
  a.reset();
  EXPECT_FALSE(std::filesystem::exists(folderA));
  EXPECT_TRUE(std::filesystem::exists(b->pageFolder().interfaceFolder));
  b.reset();
  EXPECT_FALSE(std::filesystem::exists(folderB));
  EXPECT_TRUE(prompts.messages().empty());
}

// Starts the packed program as a child process with TMPDIR and HOME inside the test's folder, so
// the files a run leaves there can be inspected after SIGTERM stops it.
class StoppedWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = dir_ / "temp";
    home_ = dir_ / "home";
    std::filesystem::create_directories(temp_);
    std::filesystem::create_directories(home_);
    // temp_ starts owner-only; the planted-folder test widens it.
    std::filesystem::permissions(temp_, std::filesystem::perms::owner_all);
  }
  std::filesystem::path launch(bool advertAtStart, bool advertAtClose) {
    auto p = testing_support::sampleWizard();
    p.settings.adsEnabled = true;
    p.settings.adAtStart = advertAtStart;
    p.settings.adAtClose = advertAtClose;
    p.advert = packwriter::QuillstepAdvert{
        0, false, "", 300, 100, {packwriter::namedText("index.html", "<p>Ad</p>")}};
    const auto program = packOnStub(dir_, p);
    // The XDG cache and config variables are removed, so those locations fall back to HOME, which
    // one test requires to stay empty.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", QString::fromStdString(temp_.string()));
    env.insert("HOME", QString::fromStdString(home_.string()));
    env.remove("XDG_CACHE_HOME");
    env.remove("XDG_CONFIG_HOME");
    process_.setProcessEnvironment(env);
    process_.setProgram(QString::fromStdString(program.string()));
    process_.start();
    EXPECT_TRUE(process_.waitForStarted());
    return program;
  }
  // Sends SIGTERM; the program must end by itself, without anyone closing
  // a window.
  bool stopEnds() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    // The program gets 15 s to end on SIGTERM; if it has not ended, it is killed and the stop
    // counts as failed.
    if (!process_.waitForFinished(15000)) {
      process_.kill();
      process_.waitForFinished();
      return false;
    }
    // Success needs a normal exit with code 0, so the program must handle SIGTERM itself; a signal
    // death is reported by QProcess as a crash exit.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
  }

  TempDir dir_;
  std::filesystem::path temp_;
  std::filesystem::path home_;
  QProcess process_;
};

TEST_F(StoppedWizard, AStopDuringTheStartAdvertEndsBeforeThePages) {
  // With only the start advert, its index.html appears under vlt_temp, and the stop comes while it
  // shows.
  launch(true, false);
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return std::filesystem::exists(temp_ / "vlt_temp" / "index.html"); }, 30000));
  QTest::qWait(1500);  // the advert is up
  EXPECT_TRUE(stopEnds());
  // No step page may exist anywhere under temp_: the run ended before building its pages, or
  // removed them.
  EXPECT_FALSE(findUnder(temp_, "_step0.html"));
}

TEST_F(StoppedWizard, AStopEndsWithoutTheExitAdvert) {
  // With only the exit advert, the stop comes while the step pages are up.
  launch(false, true);
  ASSERT_TRUE(
      gui_test::waitUntil([&] { return findUnder(temp_, "_step0.html").has_value(); }, 30000));
  QTest::qWait(1500);  // the window is up
  EXPECT_TRUE(stopEnds());
  // The run's pages went with it.
  EXPECT_FALSE(findUnder(temp_, "_step0.html"));
  // No advert file is left in vlt_temp either.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "vlt_temp" / "index.html"));
  // A run keeps nothing in the user's home (no shader cache, no profile).
  EXPECT_TRUE(std::filesystem::is_empty(home_));
}

// Another user who knows the name of the private folder in a shared TEMP
// creates it first; the wizard still starts, in a folder of its own.
TEST_F(StoppedWizard, AFolderPlantedUnderThePrivateNameDoesNotStopTheWizard) {
  // temp_ becomes world-writable with the sticky bit, as a shared TEMP is.
  std::filesystem::permissions(temp_,
                               std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  // The folder name is built from the running user's id; uid 1000, for example, gives
  // "user-1000-temp".
  const auto planted = temp_ / ("user-" + std::to_string(::getuid()) + "-temp");
  std::filesystem::create_directory(planted);
  // Handing the folder to uid and gid 12345 needs root, and the test fails with the message
  // otherwise.
  ASSERT_EQ(::chown(planted.c_str(), 12345, 12345), 0)
      << "needs root to plant another user's folder";
  launch(false, false);
  EXPECT_TRUE(
      gui_test::waitUntil([&] { return findUnder(temp_, "_step0.html").has_value(); }, 30000));
  // The planted folder stays empty: the run used a folder of its own.
  EXPECT_TRUE(std::filesystem::is_empty(planted));
  EXPECT_TRUE(stopEnds());
  // The one fresh folder the run made went with it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace

namespace {

// A question whose field name is not ASCII: its answer is collected under
// that name whatever the page's text looks like to the engine.
void answerFieldNamed(const std::string& name) {
  TempDir dir;
  platform::ScriptedPrompts prompts;
  auto p = testing_support::sampleWizard();
  // Only the first field is renamed; its placeholder opens the recipe, then a screen break, then
  // the body field.
  p.fields[0].name = name;
  p.recipeFiles[0] = packwriter::namedText(
      "letter.html", "<p>Dear [#" + name + "#],</p>[#screenbreak#]<p>[#body#]</p>");
  CQuillstepDlg dlg(packOnStub(dir, p));
  ASSERT_TRUE(dlg.initDialog());
  dlg.show();
  QWebEngineView* view = dlg.browser()->view();
  ASSERT_TRUE(showsStep(view, 0));
  // The element id is "tag_" plus the name converted from the locale's code page by fromAnsi, so
  // in either locale it matches the id the page holds.
  const QString id = "tag_" + platform::fromAnsi(name);
  ASSERT_TRUE(gui_test::typeInto(view, id, "Ann"))
      << gui_test::evaluate(view, "document.characterSet").toString().toStdString();
  ASSERT_TRUE(gui_test::clickElement(view, "button_next"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return view->url().toString().endsWith("_step1.html"); }));
  // Exactly one answer is stored under the name's raw bytes, the same bytes the package gave.
  ASSERT_EQ(dlg.answers().count(name), 1u);
  EXPECT_EQ(dlg.answers().at(name).value, "Ann");
  EXPECT_TRUE(prompts.messages().empty());
}

TEST(QuillstepDialog, AnAnswerToANonAsciiFieldNameIsKept) {
  // Skips, rather than fails, when the locale is not UTF-8.
  if (std::string(nl_langinfo(CODESET)) != "UTF-8") GTEST_SKIP() << "needs a UTF-8 locale";
  // The literal is split after the escapes, because a hex escape absorbs every following hex digit
  // and would otherwise swallow the "e".
  answerFieldNamed(
      "stra\xC3\x9F"
      "e");
}

TEST(Latin1Locale, AnAnswerToAFieldNameInTheCodePageIsKept) {
  ASSERT_STREQ(nl_langinfo(CODESET), "ISO-8859-1");
  // Split for the same reason: a hex escape followed directly by "e" would absorb it.
  answerFieldNamed(
      "stra\xDF"
      "e");
}

}  // namespace
