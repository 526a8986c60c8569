// The viewer from terms prompt to exit, on the real stub and browser engine.
#include <gtest/gtest.h>

#include <signal.h>

#include <QKeyEvent>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <ctime>
#include <fstream>

#include "platform/qt/browser_bridge.h"
#include "platform/qt/external_open.h"
#include "platform/qt/process_start.h"
#include "platform/qt/settings_store.h"
#include "tarnwick/shell/main_frame.h"
#include "tarnwick/shell/tarnwick_app.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/local_http_server.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/tarnwick_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/tarnwick-merge/merge_manifest.h"

namespace {

using tarnwick::CTarnwickApp;
using testing_support::TempDir;

// Finds run folders by name alone: rfind with start position 0 can only match at the front, so it
// is a prefix test for "plumcrest__". Only the folder named by TMPDIR is searched, so the tests
// rely on that variable being set.
std::vector<std::filesystem::path> runFolders() {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(std::getenv("TMPDIR")))
    if (e.path().filename().string().rfind("plumcrest__", 0) == 0) found.push_back(e.path());
  return found;
}

// Writes the stored terms answer under the title's safe settings name, then syncs so a viewer
// started next reads it. The tests pass 0 where they expect the terms question and 1 where they
// skip it, so a stored 1 counts as accepted.
void setTerms(const QString& title, int value) {
  platform::SettingsStore store("Vellumkeep", platform::settingsSafeName(title));
  store.writeInt("LU", "Terms", value);
  store.sync();
}

class Viewer : public ::testing::Test {
 protected:
  // Both process hooks are swapped for recorders, so a test can check which URLs and programs the
  // viewer asked for without anything being opened or started.
  void SetUp() override {
    platform::setExternalOpener([this](const QUrl& url) {
      opened_.push_back(url);
      return openerResult_;
    });
    platform::setProgramStarter([this](const QString& path, const QStringList& arguments) {
      // The viewer is expected to start programs with no arguments; the path goes into the failure
      // message so a wrong call can be traced.
      EXPECT_TRUE(arguments.isEmpty()) << path.toStdString();
      started_.push_back(path);
      return true;
    });
    // With no run folders at the start, every later count or emptiness check refers to this test's
    // own folders.
    ASSERT_TRUE(runFolders().empty());
  }
  void TearDown() override {
    // The app is destroyed before the hooks go back to their defaults, so anything it opens or
    // starts while shutting down still reaches the recorders. Leftover run folders are removed so
    // the next SetUp's check holds.
    app_.reset();
    platform::setExternalOpener({});
    platform::setProgramStarter({});
    for (const auto& f : runFolders())
      std::filesystem::remove_all(f);
  }

  // Merges the example ebook, or a given package, onto the real stub.
  std::filesystem::path merge(std::optional<packwriter::TarnwickPackage> package = std::nullopt) {
    // If the example manifest cannot be read, the EXPECT records the failure and an empty package
    // is merged, so the test goes on and fails later rather than crashing here.
    packwriter::TarnwickPackage p;
    if (package) {
      p = *package;
    } else {
      auto example = mergetool::readEbookManifest(EXAMPLE_EBOOK "/manifest.json");
      EXPECT_TRUE(example) << example.failure().detail;
      if (example) p = *example;
    }
    const auto out = dir_ / "ebook";
    testing_support::mergeEbook(out, p, TARNWICK_STUB);
    return out;
  }

  CTarnwickApp::Start start(const std::filesystem::path& ebook) {
    // Replacing app_ destroys any earlier app first, which the tests use to start the same ebook a
    // second time.
    app_ = std::make_unique<CTarnwickApp>(
        tarnwick::ViewerSource{ebook, testing_support::recordsOf(ebook)});
    return app_->InitInstance();
  }

  QWebEngineView* view() const { return app_->mainFrame()->view(); }

  bool waitForPage(const QString& name) {
    // The URL alone is not enough, since the document may still be loading. The wait also needs
    // the page's document to be ready before its text or elements are read.
    return gui_test::waitUntil([&] { return view()->url().fileName() == name; }) &&
           gui_test::waitForDocument(view());
  }

  TempDir dir_;
  platform::ScriptedPrompts prompts_;
  std::unique_ptr<CTarnwickApp> app_;
  // Every URL the viewer gives to the external opener, in order. Tests compare counts and the last
  // entry.
  std::vector<QUrl> opened_;
  std::vector<QString> started_;
  // Returned by the fake opener. Setting it to false makes the viewer see a failed open.
  bool openerResult_ = true;
};

TEST_F(Viewer, AcceptedTermsAreStoredAndTheRebrandedStartPageShows) {
  // A stored 0 makes the viewer ask the terms question, which is answered Yes by the scripted
  // prompt.
  setTerms("Garden Notes", 0);
  prompts_.answerNext(platform::PromptAnswer::Yes);
  ASSERT_EQ(start(merge()), CTarnwickApp::Start::Shown);
  ASSERT_EQ(prompts_.messages().size(), 1u);
  const auto& terms = prompts_.messages()[0];
  EXPECT_TRUE(terms.text.startsWith("The terms of using this ebook include your agreement"));
  EXPECT_TRUE(
      terms.text.endsWith("Do you accept these terms of use ?  (If you click Yes this message "
                          "will not appear again)"));
  EXPECT_EQ(terms.caption, "Garden Notes");
  EXPECT_EQ(terms.icon, platform::PromptIcon::Question);
  EXPECT_EQ(terms.buttons, platform::PromptButtons::YesNo);
  // No is the default answer, so dismissing the box does not count as accepting the terms.
  EXPECT_EQ(terms.defaultAnswer, platform::PromptAnswer::No);

  ASSERT_TRUE(waitForPage("index.html"));
  const QString text = gui_test::pageText(view());
  EXPECT_TRUE(text.contains("Brought to you by Greenleaf Books"));
  EXPECT_TRUE(text.contains("Grow more with less"));  // block B, advert mode 1
  EXPECT_TRUE(text.contains("Reseller bonus"));       // block C
  EXPECT_FALSE(text.contains("companion course"));    // block D hidden
  EXPECT_FALSE(text.contains("TMC_REPLACE"));
  EXPECT_TRUE(app_->mainFrame()->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(app_->mainFrame()->windowTitle(), "Garden Notes");

  // While the ebook is shown there is exactly one run folder. ExitInstance must return 0 and
  // remove it.
  const auto folders = runFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(app_->ExitInstance(), 0);
  EXPECT_FALSE(std::filesystem::exists(folders[0]));

  // The next start asks no more.
  prompts_.clear();
  ASSERT_EQ(start(merge()), CTarnwickApp::Start::Shown);
  EXPECT_TRUE(prompts_.messages().empty());
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, RefusedTermsEndWithCodeOneBeforeAnyFolderExists) {
  setTerms("Garden Notes", 0);
  prompts_.answerNext(platform::PromptAnswer::No);
  // On a refusal the start is Ended rather than Failed, with end code 1. Nothing was extracted and
  // the stored answer is still 0.
  ASSERT_EQ(start(merge()), CTarnwickApp::Start::Ended);
  EXPECT_EQ(app_->endCode(), 1);
  EXPECT_TRUE(runFolders().empty());
  EXPECT_EQ(platform::SettingsStore("Vellumkeep", "Garden Notes").readInt("LU", "Terms", 0), 0);
}

TEST_F(Viewer, HomeBackAndForwardAndTheCaptionStays) {
  // A stored 1 means no terms question, so no answer needs to be scripted.
  setTerms("Garden Notes", 1);
  ASSERT_EQ(start(merge()), CTarnwickApp::Start::Shown);
  ASSERT_TRUE(waitForPage("index.html"));
  ASSERT_TRUE(gui_test::clickSelector(view(), "a[href='chapter1.html']"));
  ASSERT_TRUE(waitForPage("chapter1.html"));
  EXPECT_EQ(view()->title(), "Chapter 1: Soil");
  EXPECT_EQ(app_->mainFrame()->windowTitle(), "Garden Notes");
  // Plain addresses became links.
  EXPECT_EQ(
      gui_test::evaluate(view(), "document.querySelectorAll('a[target=_blank]').length").toInt(),
      4);

  auto* frame = app_->mainFrame();
  // Menu commands are found by the id held in each top-level menu-bar action's data. Every action
  // with a matching id is triggered.
  auto command = [&](int id) {
    for (QAction* a : frame->menuBar()->actions())
      if (a->data().toInt() == id) a->trigger();
  };
  command(tarnwick::CMainFrame::kBack);
  ASSERT_TRUE(waitForPage("index.html"));
  command(tarnwick::CMainFrame::kForward);
  ASSERT_TRUE(waitForPage("chapter1.html"));
  command(tarnwick::CMainFrame::kHome);
  ASSERT_TRUE(waitForPage("index.html"));
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, FormLinksSaveACopyThroughTheDialog) {
  setTerms("Garden Notes", 1);
  ASSERT_EQ(start(merge()), CTarnwickApp::Start::Shown);
  ASSERT_TRUE(waitForPage("index.html"));
  ASSERT_TRUE(gui_test::clickSelector(view(), "a[href='resources.html']"));
  ASSERT_TRUE(waitForPage("resources.html"));

  const auto copy = dir_ / "my-plan.xls";
  // The scripted file choice answers the save dialog that the form link opens.
  prompts_.chooseNext(QString::fromStdString(copy.string()));
  ASSERT_TRUE(gui_test::clickSelector(view(), "a[href$='Planting-Plan.xls']"));
  // The confirmation message comes after the copy is written, so waiting for it also waits for the
  // file.
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; }));
  ASSERT_EQ(prompts_.fileRequests().size(), 1u);
  const auto& request = prompts_.fileRequests()[0];
  EXPECT_EQ(request.title, "Select where to save the new form");
  EXPECT_EQ(request.suggestedName, "planting-plan.xls");
  EXPECT_EQ(request.defaultExtension, "xls");
  EXPECT_EQ(prompts_.messages()[0].text, "New form generated and saved");
  EXPECT_EQ(prompts_.messages()[0].icon, platform::PromptIcon::Information);
  EXPECT_EQ(testing_support::readText(copy),
            testing_support::readText(EXAMPLE_EBOOK "/Planting-Plan.xls"));
  EXPECT_EQ(view()->url().fileName(), "resources.html");  // the page stays

  // With l=1 the copy is opened instead; a cancelled dialog does nothing.
  prompts_.chooseNext(QString::fromStdString((dir_ / "opened").string()));
  ASSERT_TRUE(gui_test::clickSelector(view(), "a[href$='l=1']"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return !opened_.empty(); }));
  EXPECT_EQ(opened_.back().toLocalFile(), QString::fromStdString((dir_ / "opened.xls").string()));
  // No file choice is scripted this time, which acts as a cancelled dialog. The request count
  // reaches 3 (one save and two l=1 clicks), and no message or open follows.
  ASSERT_TRUE(gui_test::clickSelector(view(), "a[href$='l=1']"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.fileRequests().size() == 3; }));
  EXPECT_EQ(prompts_.messages().size(), 1u);

  // A PDF goes to the user's reader; when that fails, the viewer says so.
  ASSERT_TRUE(gui_test::clickSelector(view(), "a[href='guide.pdf']"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return opened_.size() == 2; }));
  EXPECT_EQ(opened_.back().fileName(), "guide.pdf");
  // From here the fake opener reports failure, so the second click on the PDF must produce the
  // error message and leave the page in place.
  openerResult_ = false;
  ASSERT_TRUE(gui_test::clickSelector(view(), "a[href='guide.pdf']"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 2; }));
  EXPECT_EQ(prompts_.messages()[1].text, "Failed to activate PDF file reader");
  EXPECT_EQ(view()->url().fileName(), "resources.html");

  // The system's own opener: one that finds no reader starts, then fails.
  const auto bin = dir_ / "bin";
  // A fake xdg-open, first on PATH, writes an error and exits with 3. This makes the platform's
  // own opener start and then fail.
  std::filesystem::create_directories(bin);
  testing_support::writeText(bin / "xdg-open",
                             "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n");
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  // Restores PATH when the test leaves this scope, including on an early return from a failed
  // ASSERT.
  struct PathFirst {
    QByteArray old = qgetenv("PATH");
    ~PathFirst() { qputenv("PATH", old); }
  } path;
  qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path.old);
  // Clearing the hook puts the platform's default opener back in use, so the fake xdg-open is what
  // runs.
  platform::setExternalOpener({});
  ASSERT_TRUE(gui_test::clickSelector(view(), "a[href='guide.pdf']"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 3; }));
  EXPECT_EQ(prompts_.messages()[2].text, "Failed to activate PDF file reader");
  // The failure message must be owned by the view's window, not left without an owner.
  EXPECT_EQ(prompts_.messages()[2].owner, view()->window());
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, WebImagesShowAndAddressesInTheTextBecomeLinks) {
  gui_test::LocalHttpServer server;
  // A 20 by 10 PNG is served locally. A natural width of 20 proves the page really fetched and
  // decoded it.
  server.serve("/a.png", "image/png", gui_test::pngImage(20, 10));
  packwriter::TarnwickPackage p;
  p.title = "Web images";
  p.files = {testing_support::ebookFile(
      "index.html",
      "<html><head><style>p { color: black }</style></head><body><img id=\"pic\" "
      "src=\"" +
          server.url("/a.png").toStdString() +
          "\"><p id=\"text\">More at http://www.example.org/ today.</p>"
          "<!-- not http://comment.example/ --></body></html>")};
  setTerms("Web images", 1);
  ASSERT_EQ(start(merge(p)), CTarnwickApp::Start::Shown);
  ASSERT_TRUE(waitForPage("index.html"));
  // The image is fetched and shown, its address untouched.
  ASSERT_TRUE(gui_test::waitUntil([&] {
    return gui_test::evaluate(view(), "document.getElementById('pic').naturalWidth").toInt() == 20;
  }));
  EXPECT_TRUE(server.requests().contains("/a.png"));
  // The address in the text is a link now; the one in the comment is not.
  EXPECT_EQ(gui_test::evaluate(view(), "document.querySelectorAll('a').length").toInt(), 1);
  EXPECT_EQ(gui_test::evaluate(view(), "document.querySelector('#text a').textContent").toString(),
            "http://www.example.org/");
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, ProgramsStartOnlyFromThisMachineAndKeysAreLeftAlone) {
  packwriter::TarnwickPackage p;
  p.title = "Toolkit";
  p.files = {testing_support::ebookFile("index.html",
                                        "<html><body><a id=local href=\"setup.exe\">Install</a> "
                                        "<a id=web href=\"http://site.example/tool.exe\">Web</a> "
                                        "<input id=box></body></html>"),
             testing_support::ebookFile("setup.exe", "#!/bin/sh\n")};
  // This package gets a different terms wording from the example ebook: the check below expects
  // the software text.
  setTerms("Toolkit", 0);
  prompts_.answerNext(platform::PromptAnswer::Yes);
  ASSERT_EQ(start(merge(p)), CTarnwickApp::Start::Shown);
  EXPECT_TRUE(prompts_.messages()[0].text.startsWith("The terms of using this software"));
  ASSERT_TRUE(waitForPage("index.html"));
  ASSERT_TRUE(gui_test::clickElement(view(), "local"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return !started_.empty(); }));
  // Programs are started from the run folder: the path is the app's temp folder joined with the
  // link's file name.
  EXPECT_EQ(started_[0], app_->context().tempFolder + "/setup.exe");
  ASSERT_TRUE(gui_test::clickElement(view(), "web"));
  // Gives the web link time to act. It must still have started nothing and left the page on
  // index.html.
  QTest::qWait(500);
  EXPECT_EQ(started_.size(), 1u);
  EXPECT_EQ(view()->url().fileName(), "index.html");

  // Software mode: Ctrl shortcuts reach the page.
  ASSERT_TRUE(gui_test::typeInto(view(), "box", "abc"));
  // In this mode Ctrl+A reaches the page and selects the box's "abc", so the typed x replaces it
  // and the value becomes "x".
  QTest::keyClick(view()->focusProxy(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(view()->focusProxy(), "x");
  EXPECT_TRUE(gui_test::waitUntil([&] { return gui_test::elementValue(view(), "box") == "x"; }));
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, EbookModeSwallowsCtrlKeysAndShowMenuZeroHidesTheMenu) {
  packwriter::TarnwickPackage p;
  p.title = "Quiet Book";
  // Without the menu, the frame has no menu widget and the view has no context menu either.
  p.showMenu = false;
  p.files = {testing_support::ebookFile("index.html", "<html><body><input id=box></body></html>")};
  setTerms("Quiet Book", 1);
  ASSERT_EQ(start(merge(p)), CTarnwickApp::Start::Shown);
  EXPECT_EQ(app_->mainFrame()->menuWidget(), nullptr);
  EXPECT_EQ(view()->contextMenuPolicy(), Qt::NoContextMenu);
  ASSERT_TRUE(waitForPage("index.html"));
  ASSERT_TRUE(gui_test::typeInto(view(), "box", "abc"));
  QWidget* target = view()->focusProxy();
  // The Control press and release are sent as separate events so that the key itself also reaches
  // the view. The value must become "abcx", which shows Ctrl+A did not select anything in the box.
  QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
  QTest::keyClicks(target, "x");
  EXPECT_TRUE(gui_test::waitUntil([&] { return gui_test::elementValue(view(), "box") == "abcx"; }))
      << gui_test::elementValue(view(), "box").toStdString();
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, PrintsThroughThePrintDialog) {
  setTerms("Garden Notes", 1);
  ASSERT_EQ(start(merge()), CTarnwickApp::Start::Shown);
  ASSERT_TRUE(waitForPage("index.html"));
  const auto pdf = dir_ / "page.pdf";
  // The scripted print dialog sends output to a PDF file. The check looks only for the PDF header
  // bytes.
  prompts_.printNextTo(QString::fromStdString(pdf.string()));
  QSignalSpy done(app_->mainFrame()->view(), &tarnwick::CTarnwickView::printDone);
  for (QAction* a : app_->mainFrame()->menuBar()->actions())
    if (a->data().toInt() == tarnwick::CMainFrame::kPrint) a->trigger();
  // Printing finishes asynchronously. printDone's first argument tells whether it succeeded.
  ASSERT_TRUE(done.wait(30000));
  EXPECT_TRUE(done.at(0).at(0).toBool());
  EXPECT_EQ(testing_support::readText(pdf).substr(0, 5), "%PDF-");
  // A cancelled dialog prints nothing.
  for (QAction* a : app_->mainFrame()->menuBar()->actions())
    if (a->data().toInt() == tarnwick::CMainFrame::kPrint) a->trigger();
  EXPECT_EQ(prompts_.printRequests(), 2);
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, AnUnmergedStubSaysSoTwiceAndEndsWithOne) {
  // A stub with fresh records carries no ebook, so InitInstance fails. Both missing parts are
  // reported, each in its own message.
  app_ = std::make_unique<CTarnwickApp>(
      tarnwick::ViewerSource{TARNWICK_STUB, testing_support::freshStubRecords()});
  setTerms("Ebook", 1);
  EXPECT_EQ(app_->InitInstance(), CTarnwickApp::Start::Failed);
  EXPECT_EQ(app_->ExitInstance(), 1);
  ASSERT_EQ(prompts_.messages().size(), 2u);
  EXPECT_EQ(prompts_.messages()[0].text, "Stub not merged with any HTML/image files");
  EXPECT_EQ(prompts_.messages()[1].text, "Stub not merged with form files");
  EXPECT_EQ(prompts_.messages()[0].caption, "Ebook");
  EXPECT_EQ(prompts_.messages()[0].icon, platform::PromptIcon::Stop);
  // A failed start of this kind must leave no run folder behind.
  EXPECT_TRUE(runFolders().empty());
}

// Start-up messages belong to the frame, so none opens beneath it.
TEST_F(Viewer, StartUpMessagesAreOwnedByTheFrame) {
  packwriter::TarnwickPackage p;
  p.title = "Pictures";
  p.files = {testing_support::ebookFile("logo.png", "PNG")};
  setTerms("Pictures", 0);
  prompts_.answerNext(platform::PromptAnswer::Yes);
  // The only file is a PNG, so the start fails after the terms. The check below covers both
  // messages.
  EXPECT_EQ(start(merge(p)), CTarnwickApp::Start::Failed);
  ASSERT_EQ(prompts_.messages().size(), 2u);
  EXPECT_EQ(prompts_.messages()[0].icon, platform::PromptIcon::Question);  // the terms
  EXPECT_EQ(prompts_.messages()[1].text, "No HTML file in ebook");
  for (const auto& m : prompts_.messages()) {
    // The frame exists by the time the messages appear, even though the start failed.
    ASSERT_NE(app_->mainFrame(), nullptr);
    EXPECT_EQ(m.owner, app_->mainFrame()) << m.text.toStdString();
  }
  EXPECT_EQ(app_->ExitInstance(), 1);
  EXPECT_TRUE(runFolders().empty());
}

// When no run folder could be made, the exit handler must not take the
// ebook's names relative to the working directory.
TEST_F(Viewer, AFailedStartDeletesNothingOutsideItsOwnFolder) {
  packwriter::TarnwickPackage p;
  p.title = "Clash";
  p.files = {testing_support::ebookFile("index.html", "<p>ebook</p>"),
             testing_support::ebookFile("doc.pdf", "ebook pdf")};
  const auto ebook = merge(p);
  const auto work = dir_ / "work";
  testing_support::writeText(work / "index.html", "the user's page");
  testing_support::writeText(work / "doc.pdf", "the user's document");
  // Every run-folder name of the coming seconds is taken.
  const std::filesystem::path temp = std::getenv("TMPDIR");
  std::vector<std::filesystem::path> taken;
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now - 1; t <= now + 30; ++t)
    for (std::string name = "plumcrest__" + std::to_string(t); name.size() < 26; name += 'x') {
      taken.push_back(temp / name);
      testing_support::writeText(taken.back(), "");
    }

  const auto before = std::filesystem::current_path();
  // With the working directory set to the user's folder, any deletion of the ebook's file names as
  // relative paths would hit the two files written above.
  std::filesystem::current_path(work);
  setTerms("Clash", 0);
  prompts_.answerNext(platform::PromptAnswer::Yes);
  const CTarnwickApp::Start started = start(ebook);
  const int code = app_->ExitInstance();
  // The directory and the taken names are restored before any assertion, since a failed ASSERT
  // would return and leave them in place.
  std::filesystem::current_path(before);
  for (const auto& f : taken)
    std::filesystem::remove(f);

  EXPECT_EQ(started, CTarnwickApp::Start::Failed);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(prompts_.messages().size(), 2u);
  EXPECT_EQ(prompts_.messages()[1].text, "Error - unable to create TEMP folder");
  // The user's files keep their text, so the exit after the failed start deleted nothing in the
  // working directory.
  EXPECT_EQ(testing_support::readText(work / "index.html"), "the user's page");
  EXPECT_EQ(testing_support::readText(work / "doc.pdf"), "the user's document");
}

// A frame of an ebook page whose script sends itself to a form link, PDF
// files and desktop handlers gets no dialog and opens nothing; the reader's
// own click on the same form link still saves the form.
TEST_F(Viewer, AFramesScriptIsNotTakenForTheReadersClicks) {
  packwriter::TarnwickPackage p;
  p.title = "Frames";
  const std::string form = "http://forms.vellumkeep.example/?f=plan.xls";
  p.files = {testing_support::ebookFile("index.html",
                                        "<html><body><iframe src=\"frame.html\"></iframe>"
                                        "<p id=text>Some text to click on.</p><input id=box>"
                                        "<button id=scripted onclick=\"location.href='other.pdf'\">"
                                        "Other</button>"
                                        "<a id=form href=\"" +
                                            form +
                                            "\">form</a> <a id=guide href=\"guide.pdf\" "
                                            "target=\"_blank\">guide</a></body></html>"),
             // The frame keeps trying, so that it is at it whenever the reader
             // clicks or presses a key somewhere.
             testing_support::ebookFile(
                 "frame.html",
                 "<html><body><script>var hops = ['" + form +
                     "&l=1', 'other.pdf', 'http://pdf.example/x.pdf', 'smb://files.example/s', "
                     "'ssh://shell.example/']; var i = 0;"
                     "setInterval(function () { location.href = hops[i++ % hops.length]; }, 100);"
                     "window.open('http://pop.example/');"
                     "</script></body></html>"),
             testing_support::ebookFile("plan.xls", "sheet"),
             testing_support::ebookFile("guide.pdf", "%PDF"),
             testing_support::ebookFile("other.pdf", "%PDF")};
  // Records any attempt to hand smb or ssh URLs to the desktop, which the frame's script tries
  // among its hops.
  gui_test::DesktopSchemeRecorder desktop({"smb", "ssh"});
  setTerms("Frames", 1);
  ASSERT_EQ(start(merge(p)), CTarnwickApp::Start::Shown);
  ASSERT_TRUE(waitForPage("index.html"));
  // Lets the frame's 100 ms timer make about ten hops before the reader acts.
  QTest::qWait(1000);
  // The reader clicks on text and scrolls with a key: the frame's hops at
  // those moments are still the frame's.
  ASSERT_TRUE(gui_test::clickElement(view(), "text"));
  QTest::qWait(600);
  // Keys go to the view's focus proxy when it has one, since that widget receives the page's key
  // input.
  QWidget* keys = view()->focusProxy() ? view()->focusProxy() : view();
  QTest::keyClick(keys, Qt::Key_Down);
  QTest::qWait(600);
  // Typing into a box of the page and pressing Return or Space.
  ASSERT_TRUE(gui_test::clickElement(view(), "box"));
  QTest::keyClicks(keys, "tomato x");
  QTest::keyClick(keys, Qt::Key_Return);
  QTest::qWait(1500);
  // After clicks, a key, typing and Return, none of the frame's hops led to a dialog, message,
  // opener call or desktop handler.
  EXPECT_TRUE(prompts_.fileRequests().empty());
  EXPECT_TRUE(prompts_.messages().empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(desktop.urls().empty());

  // The reader's own click on the form link saves the form, once.
  prompts_.chooseNext(QString::fromStdString((dir_ / "copy.xls").string()));
  ASSERT_TRUE(gui_test::clickElement(view(), "form"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.fileRequests().size() == 1; }));
  EXPECT_EQ(prompts_.fileRequests()[0].title, "Select where to save the new form");
  // The frame keeps hopping to the same form with l=1. After this wait there must still be only
  // the reader's one save request.
  QTest::qWait(1500);
  EXPECT_EQ(prompts_.fileRequests().size(), 1u);
  // A link of the ebook's to its own file in a new window goes to the system.
  ASSERT_TRUE(gui_test::clickElement(view(), "guide"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return opened_.size() == 1; }));
  EXPECT_EQ(opened_[0].fileName(), "guide.pdf");
  // The ebook's own page may ask by a button's script too.
  ASSERT_TRUE(gui_test::clickElement(view(), "scripted"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return opened_.size() == 2; }));
  EXPECT_EQ(opened_[1].fileName(), "other.pdf");
  // The button's own hop opened other.pdf once. The frame's later hops to the same file add
  // nothing.
  QTest::qWait(1200);
  EXPECT_EQ(opened_.size(), 2u);
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, AFormLinkSavesOnlyTheEbooksOwnFiles) {
  packwriter::TarnwickPackage p;
  p.title = "Forms";
  p.files = {
      testing_support::ebookFile(
          "index.html",
          "<html><body>"
          "<a id=climb href=\"http://forms.vellumkeep.example/?f=../../../../etc/hostname&l=1\">"
          "x</a> <a id=absent href=\"http://forms.vellumkeep.example/?f=other.xls\">y</a>"
          "</body></html>"),
      testing_support::ebookFile("plan.xls", "sheet")};
  setTerms("Forms", 1);
  ASSERT_EQ(start(merge(p)), CTarnwickApp::Start::Shown);
  ASSERT_TRUE(waitForPage("index.html"));
  // Both links must be refused before any dialog: one climbs out of the ebook's files, the other
  // names a file the ebook lacks.
  for (const char* link : {"climb", "absent"}) {
    prompts_.clear();
    prompts_.chooseNext(QString::fromStdString((dir_ / "copy.xls").string()));
    ASSERT_TRUE(gui_test::clickElement(view(), link));
    ASSERT_TRUE(gui_test::waitUntil([&] { return !prompts_.messages().empty(); })) << link;
    EXPECT_EQ(prompts_.messages()[0].text, "No form selected");
    EXPECT_TRUE(prompts_.fileRequests().empty());
  }
  EXPECT_TRUE(opened_.empty());
  // Nothing was written at the scripted path, since no dialog was ever shown.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "copy.xls"));
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(Viewer, ABrokenBrandingRecordEndsBeforeAnyWindow) {
  auto ebook = merge();
  auto records = testing_support::recordsOf(ebook);
  // XOR with 0x20 flips a single bit of one byte of the branding record, enough to fail its check.
  records.branding[200] ^= 0x20;
  app_ = std::make_unique<CTarnwickApp>(tarnwick::ViewerSource{ebook, records});
  EXPECT_EQ(app_->InitInstance(), CTarnwickApp::Start::Ended);
  EXPECT_EQ(app_->endCode(), 1);
  // The failure is found before the frame is built, so the message has no frame and the app has
  // none.
  EXPECT_EQ(app_->mainFrame(), nullptr);
  ASSERT_EQ(prompts_.messages().size(), 1u);
  EXPECT_EQ(prompts_.messages()[0].text, "Branding check failure (software corrupted)");
}

// The viewer as it runs: its own process, stopped by a signal at some moment
// of its life. Whatever it extracted is gone afterwards.
class RunningViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = dir_ / "temp";
    std::filesystem::create_directories(temp_);
    // Only the owner may use the folder. The viewer is pointed at it through TMPDIR by launch.
    std::filesystem::permissions(temp_, std::filesystem::perms::owner_all);
  }

  // Merges files onto the real stub, with one large file to make extraction
  // take a while.
  std::filesystem::path merge(const std::string& title, std::uint64_t largeBytes) {
    packwriter::TarnwickPackage p;
    p.title = title;
    p.files = {testing_support::ebookFile("index.html", "<html><body>ebook</body></html>")};
    if (largeBytes) {
      const auto large = dir_ / "large.bin";
      // Creates the file empty, then sets its size, so the large file needs no data written from
      // here.
      std::ofstream(large).close();
      std::filesystem::resize_file(large, largeBytes);
      p.files.push_back({"large.bin", {}, large, {}});
    }
    const auto out = dir_ / "ebook";
    testing_support::mergeEbook(out, p, TARNWICK_STUB);
    return out;
  }

  void launch(const std::filesystem::path& ebook) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's TMPDIR points at this test's folder, so folders() sees exactly the run folders
    // this process makes.
    env.insert("TMPDIR", QString::fromStdString(temp_.string()));
    process_.setProcessEnvironment(env);
    // The merged ebook is itself the program that runs.
    process_.setProgram(QString::fromStdString(ebook.string()));
    process_.start();
    ASSERT_TRUE(process_.waitForStarted());
  }

  std::vector<std::filesystem::path> folders() const {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(temp_))
      if (e.path().filename().string().rfind("plumcrest__", 0) == 0) found.push_back(e.path());
    return found;
  }

  // Sends SIGTERM and returns the exit code.
  int stop() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    EXPECT_TRUE(process_.waitForFinished(60000));
    // A normal exit shows the viewer handled SIGTERM and ended through its own code rather than
    // being killed. The code it returns is checked by the callers.
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    return process_.exitCode();
  }

  TempDir dir_;
  std::filesystem::path temp_;
  QProcess process_;
};

TEST_F(RunningViewer, AStopDuringExtractionRemovesWhatWasExtracted) {
  setTerms("Large", 1);
  // 1 << 30 bytes is a 1 GiB file, which keeps extraction running long enough to be interrupted.
  launch(merge("Large", std::uint64_t{1} << 30));
  // Stops as soon as the run folder appears, while the large file is copied.
  ASSERT_TRUE(gui_test::waitUntil([&] { return !folders().empty(); }, 60000));
  stop();
  EXPECT_TRUE(folders().empty());
}

TEST_F(RunningViewer, AStopWhileTheTermsAreAskedEndsBeforeAnyFolder) {
  setTerms("Asking", 0);
  launch(merge("Asking", 0));
  // The terms box is up: named after the ebook like the main window, which
  // shows first, it is the program's second visible window of that name.
  const auto termsShown = [this] {
    QProcess search;
    // xdotool lists the visible windows of this process whose name is exactly "Asking", one per
    // line.
    search.start("xdotool", {"search", "--onlyvisible", "--pid",
                             QString::number(process_.processId()), "--name", "^Asking$"});
    return search.waitForFinished(5000) && search.exitCode() == 0 &&
           search.readAllStandardOutput().trimmed().split('\n').size() >= 2;
  };
  ASSERT_TRUE(gui_test::waitUntil(termsShown, 30000));
  // Stopping while the terms are asked gives exit code 1, and no run folder was ever made.
  EXPECT_EQ(stop(), 1);
  EXPECT_TRUE(folders().empty());
}

TEST_F(RunningViewer, AStopWhileShowingTheEbookRemovesItsFolder) {
  setTerms("Shown", 1);
  launch(merge("Shown", 0));
  // Waits until extraction has produced index.html in the run folder, then a second more, so the
  // ebook is being shown when the signal arrives.
  ASSERT_TRUE(gui_test::waitUntil([&] {
    const auto f = folders();
    return !f.empty() && std::filesystem::exists(f[0] / "index.html");
  }));
  QTest::qWait(1000);
  // Stopping during normal viewing ends with code 0, and the run folder is removed on the way out.
  EXPECT_EQ(stop(), 0);
  EXPECT_TRUE(folders().empty());
}

}  // namespace
