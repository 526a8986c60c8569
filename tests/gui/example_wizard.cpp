/*
 * Drives the packed example letter wizard through its real GUI for tests. SetUp reads the
 * example's manifest, writes a program from the stub with adverts off, opens the dialog and waits
 * for step 0. waitForStep is the gate between actions: it waits for the step number, the completed
 * page's address and an idle browser, then lets the answer write-back finish so later typing is
 * not overwritten. reachOutputPage types the same answers that exampleLetter puts into the
 * expected letter, so the two must change together.
 */
#include "tests/gui/example_wizard.h"

#include <QMenu>
#include <QMenuBar>
#include <QWebEngineView>

#include "platform/qt/browser_bridge.h"
#include "tests/gui/gui_helpers.h"
#include "tools/quillstep-pack/manifest.h"

namespace gui_test {

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  // The search resumes after the inserted text, so a replacement that contains `what` is not
  // replaced again: "a" with "a"→"aa" gives "aa" and stops.
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

std::string exampleLetter(const std::string& bodyBreak) {
  std::string recipe = testing_support::readText(EXAMPLE_WIZARD "/recipe.html");
  // Each "[#name#]" marker becomes its answer; the questions reachOutputPage leaves blank become
  // empty text.
  for (auto [name, value] :
       std::initializer_list<std::pair<const char*, const char*>>{{"sender_name", "Ann Writer"},
                                                                  {"sender_address", ""},
                                                                  {"recipient_name", "Bob Reader"},
                                                                  {"recipient_address", ""},
                                                                  {"letter_date", ""},
                                                                  {"greeting", "Dear"},
                                                                  {"closing", "Best wishes"},
                                                                  {"postscript", ""}})
    recipe = replaced(recipe, std::string("[#") + name + "#]", value);
  // The body is joined with `bodyBreak`; for example "<br>" gives "Thank you.<br>See you soon.",
  // matching the two-line body that is typed.
  return replaced(recipe, "[#body#]", "Thank you." + bodyBreak + "See you soon.");
}

void ExampleWizard::SetUp() {
  auto read = packtool::readManifest(EXAMPLE_WIZARD "/manifest.json");
  ASSERT_TRUE(read) << read.failure().detail;
  packwriter::QuillstepPackage& package = *read;
  // The start-up advert waits for the user; the advert tests have their own.
  package.settings.adsEnabled = false;
  // The program is written into the test's temporary directory.
  program_ = dir_ / "letter-wizard";
  ASSERT_TRUE(packwriter::writeQuillstepProgram(QUILLSTEP_STUB, package, program_));
  dlg_ = std::make_unique<quillstep::CQuillstepDlg>(program_);
  // initDialog must succeed before the browser is used or the dialog is shown.
  ASSERT_TRUE(dlg_->initDialog());
  // Connected after the dialog's own handler, which starts writing the
  // answers back into the page that completed.
  QObject::connect(dlg_->browser(), &platform::BrowserBridge::documentComplete, dlg_.get(),
                   [this](const QUrl& url) { completed_ = url; });
  dlg_->show();
  view_ = dlg_->browser()->view();
  // The test fails in SetUp if the first step never appears.
  ASSERT_TRUE(waitForStep(0));
}

void ExampleWizard::TearDown() {
  // Closes the dialog at the end of each test, while the fixture's other members still exist.
  dlg_.reset();
}

bool ExampleWizard::waitForStep(int n) {
  const QString page = QString("letter-wizard_step%1.html").arg(n);
  // For n = 2 the completed address must end with "letter-wizard_step2.html", so an earlier step's
  // load does not count; waitForDocument then waits for the layout.
  if (!waitUntil([&] {
        return dlg_->currentStep() == n && completed_.toString().endsWith(page) &&
               !dlg_->browser()->busy();
      }) ||
      !waitForDocument(view_))
    return false;
  // The answers go back into the page in two script calls (read the fields,
  // then set them); two calls made after them return only once both ran, so
  // nothing the test types afterwards is overwritten.
  evaluate(view_, QStringLiteral("0"));
  evaluate(view_, QStringLiteral("0"));
  return true;
}

bool ExampleWizard::click(const char* id) {
  return clickElement(view_, id);
}

bool ExampleWizard::menuCommand(const QString& text) {
  // Searches the items of every top-level menu; the first exact text match, mnemonic "&" included,
  // is triggered.
  for (QAction* top : dlg_->menuBar()->actions())
    for (QAction* item : top->menu()->actions())
      if (item->text() == text) {
        item->trigger();
        return true;
      }
  return false;
}

void ExampleWizard::reachOutputPage() {
  ASSERT_TRUE(typeInto(view_, "tag_sender_name", "Ann Writer"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(1));
  ASSERT_TRUE(typeInto(view_, "tag_recipient_name", "Bob Reader"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(2));
  ASSERT_TRUE(typeInto(view_, "tag_greeting", "Dear"));
  ASSERT_TRUE(typeInto(view_, "tag_body", "Thank you.\nSee you soon."));
  ASSERT_TRUE(typeInto(view_, "tag_closing", "Best wishes"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(3));
}

std::optional<QString> ExampleWizard::saveAs(const char* buttonId,
                                             const std::filesystem::path& target) {
  // The target is queued as the answer to the next file prompt before the click can raise one.
  prompts_.chooseNext(QString::fromStdString(target.string()));
  // Only a request made after this count shows that the click opened a file dialog.
  const auto before = prompts_.fileRequests().size();
  if (!click(buttonId)) return std::nullopt;
  if (!waitUntil([&] { return prompts_.fileRequests().size() > before; })) return std::nullopt;
  // The newest request is the one this click raised.
  return prompts_.fileRequests().back().defaultExtension;
}

}  // namespace gui_test
