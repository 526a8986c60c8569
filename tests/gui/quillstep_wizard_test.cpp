// Walks the example wizard through the real browser engine, from the first
// question to saved files.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "platform/qt/browser_bridge.h"
#include "quillstep/shell/quillstep_dlg.h"
#include "quillstep/wizard/page_builder.h"
#include "tests/gui/example_wizard.h"
#include "tests/gui/gui_helpers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace {

using quillstep::CQuillstepDlg;
using testing_support::readText;

using gui_test::ExampleWizard;
using gui_test::replaced;

TEST_F(ExampleWizard, RunsFromFirstQuestionToSavedFiles) {
  EXPECT_EQ(dlg_->pageCount(), 4);  // three screens of questions and the output page

  // Next is refused while a required field is empty, and the field turns yellow.
  ASSERT_TRUE(click("button_next"));
  // The click is handled inside the page, so the refusal prompt arrives later; polling waits for
  // exactly one scripted message rather than checking at once.
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; }));
  EXPECT_EQ(prompts_.messages()[0].text, "You must fill all the required fields!");
  EXPECT_EQ(prompts_.messages()[0].caption, "Brindle");
  EXPECT_EQ(prompts_.messages()[0].icon, platform::PromptIcon::Exclamation);
  // A refused Next leaves the dialog on the first step.
  EXPECT_EQ(dlg_->currentStep(), 0);
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::elementClass(view_, "tag_sender_name") == "hlite"; }));
  EXPECT_EQ(gui_test::elementClass(view_, "tag_sender_address"), "normal");  // optional

  ASSERT_TRUE(gui_test::typeInto(view_, "tag_sender_name", "Ann Writer"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(1));

  // Back is never refused, keeps what was typed, and the values come back.
  ASSERT_TRUE(gui_test::typeInto(view_, "tag_recipient_name", "Bob Reader"));
  ASSERT_TRUE(click("button_prev"));
  ASSERT_TRUE(waitForStep(0));
  EXPECT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::elementValue(view_, "tag_sender_name") == "Ann Writer"; }));
  // Back stores the second step's answers before leaving, so the dialog holds "Bob Reader" even
  // though that page is no longer shown.
  EXPECT_EQ(dlg_->answers().at("recipient_name").value, "Bob Reader");
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(1));
  EXPECT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::elementValue(view_, "tag_recipient_name") == "Bob Reader"; }));
  // This step's required answers were given on the way through, so Next is accepted here.
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(2));

  ASSERT_TRUE(gui_test::typeInto(view_, "tag_greeting", "Dear"));
  ASSERT_TRUE(gui_test::typeInto(view_, "tag_body", "Thank you.\nSee you soon."));
  ASSERT_TRUE(gui_test::typeInto(view_, "tag_closing", "Best wishes"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(3));
  // The newline typed in the page is kept in the answer as a CR LF pair.
  EXPECT_EQ(dlg_->answers().at("body").value, "Thank you.\r\nSee you soon.");
  // Still only the first refusal: none of the later Next clicks was refused.
  EXPECT_EQ(prompts_.messages().size(), 1u);

  // The output page carries every enabled button, and only the Back button.
  for (const char* id : {"output_html", "preview_html", "output_htmlm", "preview_htmlm",
                         "output_text", "output_textm", "output_clipboard", "output_mail",
                         "ouptut_mailm", "output_print", "output_printm", "button_prev"})
    EXPECT_TRUE(
        gui_test::evaluate(view_, QString("!!document.getElementById('%1')").arg(id)).toBool())
        << id;
  // On the output page Next is absent, not merely disabled.
  EXPECT_FALSE(gui_test::evaluate(view_, "!!document.getElementById('button_next')").toBool());

  // What the files must hold: the recipe with the answers in place.
  const auto filled = [](const char* bodyBreak) {
    // The screen-break and helpline markers vanish from every output, while the page-break marker
    // is kept so each test below can decide where it goes.
    return replaced(replaced(gui_test::exampleLetter(bodyBreak), "[#screenbreak#]", ""),
                    "[#__brandablehelpline#]", "");
  };
  const std::string asHtml = filled("<br>");
  const std::string asText = filled("\r\n");
  // Position of the page-break marker in the HTML; the marker is 13 characters long, which is why
  // the second page starts at cut + 13.
  const std::size_t cut = asHtml.find("[#pagebreak#]");

  const auto out = dir_ / "out";
  std::filesystem::create_directories(out);
  // Given a name without extension, the save adds ".html" and puts the support files (stylesheet,
  // image) in a folder named after the file.
  EXPECT_EQ(saveAs("output_html", out / "letter"), "html");
  ASSERT_TRUE(gui_test::waitUntil([&] { return std::filesystem::exists(out / "letter.html"); }));
  EXPECT_EQ(readText(out / "letter.html"), replaced(asHtml, "[#pagebreak#]", ""));
  EXPECT_EQ(readText(out / "letter" / "letter.css"), readText(EXAMPLE_WIZARD "/letter/letter.css"));
  EXPECT_TRUE(std::filesystem::exists(out / "letter" / "seal.png"));
  EXPECT_EQ(prompts_.fileRequests().back().filters.first().first, "HTML Files (*.html)");

  // A name that already ends in ".txt" gets no second extension.
  EXPECT_EQ(saveAs("output_text", out / "letter.txt"), "txt");
  ASSERT_TRUE(gui_test::waitUntil([&] { return std::filesystem::exists(out / "letter.txt"); }));
  EXPECT_EQ(readText(out / "letter.txt"), replaced(asText, "[#pagebreak#]", ""));

  // Saving over an existing file asks first.
  prompts_.answerNext(platform::PromptAnswer::Yes);
  // The first multi-page save goes to a name that does not exist yet, so it should raise no
  // replace prompt.
  EXPECT_EQ(saveAs("output_htmlm", out / "pages.html"), "html");
  // A file now sits at the chosen name, so the next save must ask before going on.
  testing_support::writeText(out / "pages.html", "chosen name, never written");
  // Clearing the recorded messages makes the count below see only the second save's prompt.
  prompts_.clear();
  prompts_.answerNext(platform::PromptAnswer::Yes);
  saveAs("output_htmlm", out / "pages.html");
  // A multi-page save writes one numbered file per page, here pages0.html and pages1.html, and
  // waiting for the last one means the save has finished.
  ASSERT_TRUE(gui_test::waitUntil([&] { return std::filesystem::exists(out / "pages1.html"); }));
  ASSERT_EQ(prompts_.messages().size(), 1u);
  EXPECT_EQ(prompts_.messages()[0].text, "pages.html already exists.\nDo you want to replace it?");
  EXPECT_EQ(readText(out / "pages0.html"), asHtml.substr(0, cut));
  EXPECT_EQ(readText(out / "pages1.html"), asHtml.substr(cut + 13));
  // The chosen name only serves as the base for the numbered files, so its own content is left as
  // it was.
  EXPECT_EQ(readText(out / "pages.html"), "chosen name, never written");
}

TEST_F(ExampleWizard, TheMousesBackButtonSkipsNoStep) {
  ASSERT_TRUE(gui_test::typeInto(view_, "tag_sender_name", "Ann Writer"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(1));
  // The back button of a mouse, over the page.
  QWidget* target = view_->focusProxy() ? view_->focusProxy() : view_;
  const QPoint inside(20, 20);
  QTest::mousePress(target, Qt::BackButton, Qt::NoModifier, inside);
  QTest::mouseRelease(target, Qt::BackButton, Qt::NoModifier, inside, 20);
  // Nothing should happen, so a fixed wait stands in for a condition and the page must still be
  // the second step's.
  QTest::qWait(1000);
  EXPECT_TRUE(view_->url().toString().endsWith("letter-wizard_step1.html"));
  // From a page a link of the step opened, history leads back to the step.
  const QUrl step = view_->url();
  // The extra page is written beside the step pages, so it is opened from the same folder.
  const auto other = quillstep::stepPagePath(dlg_->pageFolder(), 1).parent_path() / "other.html";
  testing_support::writeText(other, "<html><body><p>Another page</p></body></html>");
  gui_test::evaluate(
      view_,
      "location.href = '" +
          QUrl::fromLocalFile(QString::fromStdString(other.string())).toString(QUrl::FullyEncoded) +
          "'");
  ASSERT_TRUE(gui_test::waitUntil([&] { return view_->url().fileName() == "other.html"; }));
  // The mouse event is sent only once the new document has loaded, so it reaches that page and not
  // the one being left.
  ASSERT_TRUE(gui_test::waitForDocument(view_));
  // (The engine may have given the new page a widget of its own.)
  target = view_->focusProxy() ? view_->focusProxy() : view_;
  QTest::mousePress(target, Qt::BackButton, Qt::NoModifier, inside);
  QTest::mouseRelease(target, Qt::BackButton, Qt::NoModifier, inside, 20);
  // From the foreign page, mouse Back returns to the saved step URL through browser history.
  ASSERT_TRUE(gui_test::waitUntil([&] { return view_->url() == step; }));
  ASSERT_TRUE(waitForStep(1));
  // Next still asks for this step's required answer.
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(gui_test::waitUntil([&] { return prompts_.messages().size() == 1; }));
  EXPECT_EQ(prompts_.messages()[0].text, "You must fill all the required fields!");
  // The recipient name was never filled, so Next is refused and the dialog stays on the second
  // step.
  EXPECT_EQ(dlg_->currentStep(), 1);
}

TEST_F(ExampleWizard, FileNewClearsTheAnswersOnThePage) {
  ASSERT_TRUE(gui_test::typeInto(view_, "tag_sender_name", "Ann"));
  ASSERT_TRUE(click("button_next"));
  ASSERT_TRUE(waitForStep(1));
  ASSERT_TRUE(click("button_prev"));
  ASSERT_TRUE(waitForStep(0));
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::elementValue(view_, "tag_sender_name") == "Ann"; }));
  // File New is triggered through the menu, by the entry's text with its mnemonic ampersand.
  ASSERT_TRUE(menuCommand("&New"));
  EXPECT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::elementValue(view_, "tag_sender_name").isEmpty(); }));
  // New clears the stored answer as well as the field on the page.
  EXPECT_EQ(dlg_->answers().at("sender_name").value, "");
}

}  // namespace
