#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWebEngineView>
#include <memory>

#include "platform/qt/native_path.h"
#include "studio/project/project_edits.h"
#include "studio/shell/diagnostics_list.h"
#include "studio/shell/preview_panel.h"
#include "studio/shell/questions_panel.h"
#include "studio/shell/studio_window.h"
#include "studio/shell/template_editor.h"
#include "tests/gui/gui_helpers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::readBytes;
using testing_support::readText;
using testing_support::TempDir;

class StudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(EXAMPLE_WIZARD, dir_ / "wizard",
                          std::filesystem::copy_options::recursive);
    studio::StudioPlaces places{QUILLSTEP_STUB, dir_ / "preview", dir_ / "runs"};
    std::filesystem::create_directory(places.preview);
    std::filesystem::create_directory(places.runs);
    window_ = std::make_unique<studio::StudioWindow>(places);
    window_->resize(1200, 800);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    activate();
    ASSERT_EQ(QApplication::activeWindow(), window_.get());
  }

  // The test display has no window manager to make the window active again
  // after a popup, and the menus' shortcuts go to the active window.
  void activate() { QApplication::setActiveWindow(window_.get()); }

  void TearDown() override {
    // Nothing unsaved is left to ask about.
    prompts_.answerNext(platform::PromptAnswer::No);
    window_.reset();
  }

  std::filesystem::path manifest() const { return dir_ / "wizard" / "manifest.json"; }
  QWebEngineView* page() const { return window_->preview()->pageView(); }

  QAction* action(const char* name) const {
    auto* found = window_->findChild<QAction*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Opens the example through File > Open and waits for its first page.
  void openExample() {
    prompts_.chooseNext(platform::qStringFromPath(manifest()));
    QSignalSpy shown(window_->preview(), &studio::PreviewPanel::pageShown);
    action("actionOpen")->trigger();
    ASSERT_TRUE(gui_test::waitUntil([&] { return !shown.isEmpty(); }));
    ASSERT_TRUE(previewHasField("sender_name"));
  }

  // Whether the preview's page shows the field, with its sample answer.
  bool previewHasField(const QString& name, const QString& value = {}) {
    return gui_test::waitUntil([&] {
      return gui_test::elementValue(page(), "tag_" + name) == (value.isEmpty() ? name : value);
    });
  }

  // The saved manifest packed by the quillstep-pack command.
  void packWithPacker(const std::filesystem::path& output) {
    QProcess packer;
    packer.start(QUILLSTEP_PACK,
                 {"--stub", QUILLSTEP_STUB, "--manifest", platform::qStringFromPath(manifest()),
                  "--output", platform::qStringFromPath(output)});
    ASSERT_TRUE(packer.waitForFinished(30000));
    ASSERT_EQ(packer.exitCode(), 0) << packer.readAllStandardError().toStdString();
  }

  QStringList findings() const {
    QStringList out;
    for (int i = 0; i < window_->diagnostics()->count(); ++i)
      out << window_->diagnostics()->item(i)->text();
    return out;
  }

  bool findingsSay(const QString& text) {
    return gui_test::waitUntil([&] { return findings().join('\n').contains(text); });
  }

  template <typename T>
  T* child(const char* name) const {
    auto* found = window_->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Types into a line edit as a user would: click, select all, type.
  void retype(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }

  TempDir dir_;
  platform::ScriptedPrompts prompts_;
  std::unique_ptr<studio::StudioWindow> window_;
};

TEST_F(StudioTest, RenameUndoAddSavePackAndRunTheExample) {
  openExample();
  EXPECT_TRUE(findingsSay("No problems found."));
  EXPECT_EQ(window_->windowTitle(), "manifest.json[*] - Quillstep Studio");

  // Renaming the first question: no placeholder asks it any more, so the
  // page leaves it out, as the program would, and the checks say why.
  auto* name = child<QLineEdit>("questionName");
  retype(name, "writer_name");
  EXPECT_TRUE(gui_test::waitUntil([&] {
    return gui_test::evaluate(page(),
                              "document.getElementById('tag_sender_name') === null && "
                              "document.getElementById('tag_sender_address') !== null")
        .toBool();
  }));
  EXPECT_TRUE(findingsSay("the placeholder [#sender_name#] has no field of that name"));
  EXPECT_TRUE(findingsSay("the field \"writer_name\" is used by no placeholder"));
  EXPECT_TRUE(window_->isWindowModified());

  // A click on the finding shows its line of the template.
  auto* list = window_->diagnostics();
  int row = -1;
  for (int i = list->count() - 1; i >= 0; --i)
    if (list->item(i)->text().contains("[#sender_name#]")) row = i;
  ASSERT_GE(row, 0);
  EXPECT_TRUE(list->item(row)->text().startsWith("Template line 5:"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
  EXPECT_EQ(window_->parts()->currentWidget(), window_->templateEditor());
  EXPECT_EQ(window_->templateEditor()->textCursor().blockNumber() + 1, 5);

  // Undo, from the keyboard, in the field typed into: one step.
  window_->parts()->setCurrentWidget(window_->questions());
  name->setFocus();
  QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(name->text(), "sender_name");
  EXPECT_TRUE(previewHasField("sender_name"));
  EXPECT_TRUE(findingsSay("No problems found."));
  EXPECT_FALSE(window_->isWindowModified());

  // A new question goes after the selected one; no placeholder asks it yet.
  QTest::mouseClick(child<QPushButton>("addQuestion"), Qt::LeftButton);
  auto* questions = child<QListWidget>("questionList");
  ASSERT_EQ(questions->count(), 10);
  EXPECT_EQ(questions->item(1)->text(), "question10");
  EXPECT_EQ(questions->currentRow(), 1);
  EXPECT_TRUE(findingsSay("the field \"question10\" is used by no placeholder"));

  // Saving writes the manifest the packer reads, in a stable form.
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(window_->isWindowModified());
  EXPECT_EQ(readText(manifest()), readText(STUDIO_FIXTURES "/example_saved.json"));
  EXPECT_EQ(readText(dir_ / "wizard" / "recipe.html"), readText(EXAMPLE_WIZARD "/recipe.html"));

  // Pack writes the bytes quillstep-pack writes of the saved manifest.
  prompts_.chooseNext(platform::qStringFromPath(dir_ / "from-studio"));
  action("actionPack")->trigger();
  packWithPacker(dir_ / "from-packer");
  ASSERT_TRUE(std::filesystem::exists(dir_ / "from-studio"));
  EXPECT_EQ(readBytes(dir_ / "from-studio"), readBytes(dir_ / "from-packer"));

  // Run packs into a folder of its own and starts the program, which keeps
  // running until the studio goes; then its folder goes too.
  QSignalSpy started(window_.get(), &studio::StudioWindow::runStarted);
  QTest::keyClick(window_.get(), Qt::Key_F5);
  ASSERT_TRUE(gui_test::waitUntil([&] { return !started.isEmpty(); }));
  EXPECT_TRUE(started.front().front().toBool());
  QTest::qWait(2000);
  EXPECT_EQ(window_->runningPrograms(), 1);
  EXPECT_FALSE(std::filesystem::is_empty(dir_ / "runs"));
  window_.reset();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "runs"));
}

TEST_F(StudioTest, UnsavedChangesAreAskedAboutBeforeTheyGo) {
  auto* title = child<QLineEdit>("settingTitle");
  retype(title, "Thank-you notes");
  ASSERT_TRUE(window_->isWindowModified());

  // Cancel keeps everything; No lets the changes go.
  prompts_.answerNext(platform::PromptAnswer::Cancel);
  action("actionNew")->trigger();
  ASSERT_EQ(prompts_.messages().size(), 1u);
  EXPECT_EQ(prompts_.messages()[0].text, "Save the changes to Untitled first?");
  EXPECT_EQ(title->text(), "Thank-you notes");
  prompts_.answerNext(platform::PromptAnswer::No);
  action("actionNew")->trigger();
  EXPECT_EQ(title->text(), "New wizard");
  EXPECT_FALSE(window_->isWindowModified());

  // Yes on closing saves first, through Save As for a new wizard.
  retype(title, "Thank-you notes");
  prompts_.answerNext(platform::PromptAnswer::Yes);
  prompts_.chooseNext(platform::qStringFromPath(dir_ / "notes.json"));
  EXPECT_TRUE(window_->close());
  EXPECT_NE(readText(dir_ / "notes.json").find("\"title\": \"Thank-you notes\""),
            std::string::npos);

  // A save that cannot be written says so and keeps the window open.
  window_->show();
  retype(title, "Elsewhere");
  prompts_.clear();
  prompts_.answerNext(platform::PromptAnswer::Yes);
  std::filesystem::remove(dir_ / "notes.json");
  std::filesystem::create_directory(dir_ / "notes.json");
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  ASSERT_EQ(prompts_.messages().size(), 2u);
  EXPECT_TRUE(prompts_.messages()[1].text.startsWith("The wizard was not saved: cannot write"));
}

TEST_F(StudioTest, ThePreviewWalksTheStepsOnItsAnswersAndKeepsItsPlace) {
  openExample();
  // The page's own Next; what was typed stays the answer.
  ASSERT_TRUE(gui_test::typeInto(page(), "tag_sender_name", "Ann"));
  ASSERT_TRUE(gui_test::clickElement(page(), "button_next"));
  EXPECT_TRUE(previewHasField("recipient_name"));
  EXPECT_EQ(window_->preview()->currentStep(), 1);
  QTest::mouseClick(child<QPushButton>("previewBack"), Qt::LeftButton);
  EXPECT_TRUE(previewHasField("sender_name", "sender_nameAnn"));

  // The output tab expands the template with those answers.
  QSignalSpy output(window_->preview(), &studio::PreviewPanel::outputShown);
  window_->preview()->showOutputTab(false);
  ASSERT_TRUE(gui_test::waitUntil([&] { return !output.isEmpty(); }));
  EXPECT_TRUE(gui_test::waitUntil([&] {
    return gui_test::pageText(window_->preview()->outputView()).contains("sender_nameAnn");
  }));

  // A long page scrolled down stays where it was when an edit rebuilds it.
  window_->parts()->setCurrentWidget(window_->questions());
  child<QListWidget>("questionList")->setCurrentRow(0);
  window_->document().edit(
      "tall", {}, [](studio::WizardProject& p) { p.manifest["fields"][0]["extraBreaks"] = 80; });
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::evaluate(page(), "document.body.scrollHeight > 1500").toBool(); }));
  gui_test::evaluate(page(), "window.scrollTo(0, 600); window.scrollY");
  auto* prompt = child<QPlainTextEdit>("questionPrompt");
  prompt->setFocus();
  prompt->moveCursor(QTextCursor::End);
  QTest::keyClicks(prompt, " Sign it clearly.");
  ASSERT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::pageText(page()).contains("as you sign it. Sign it clearly."); }));
  EXPECT_TRUE(gui_test::waitUntil(
      [&] { return gui_test::evaluate(page(), "window.scrollY").toInt() == 600; }));
  EXPECT_TRUE(previewHasField("sender_name", "sender_nameAnn"));
}

TEST_F(StudioTest, WhatAnEditWouldSpoilIsReadOnlyAndAnEditWithNoPlaceIsSaidSo) {
  std::filesystem::create_directory(dir_ / "odd");
  // Mixed line ends, which the editor would make all alike.
  testing_support::writeText(dir_ / "odd" / "recipe.html", "[#a#]\r\none\ntwo\r\n");
  testing_support::writeText(dir_ / "odd" / "manifest.json",
                             R"({"settings": "x", "recipe": {"file": "recipe.html"},
          "fields": [{"name": "a", "prompt": "no\u00a0break"}]})");
  ASSERT_TRUE(window_->openManifest(platform::qStringFromPath(dir_ / "odd" / "manifest.json")));
  EXPECT_TRUE(window_->templateEditor()->isReadOnly());
  // A no-break space would come back from the editor as a plain one.
  EXPECT_TRUE(child<QPlainTextEdit>("questionPrompt")->isReadOnly());
  // Nor does a break go into a text shown read-only.
  window_->templateEditor()->setFocus();
  QTest::keyClick(window_->templateEditor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(window_->templateEditor()->toPlainText(), "[#a#]\none\ntwo\n");
  EXPECT_TRUE(findingsSay("settings must be an object"));

  // "settings" is no object, so a title has nowhere to go: the field shows
  // what the wizard holds, and the status bar says why.
  auto* title = child<QLineEdit>("settingTitle");
  retype(title, "T");
  EXPECT_EQ(title->text(), "");
  EXPECT_TRUE(window_->statusBar()->currentMessage().contains("no place for that value"));
  EXPECT_FALSE(window_->isWindowModified());
}

TEST_F(StudioTest, ASaveTakesInWhatAnotherProgramChangedAndUndoKeepsIt) {
  openExample();
  testing_support::writeText(dir_ / "wizard" / "footer.html", "<p>new footer</p>");
  retype(child<QLineEdit>("settingTitle"), "Letters");
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(readText(dir_ / "wizard" / "footer.html"), "<p>new footer</p>");

  // What is packed is what the saved folder holds.
  prompts_.chooseNext(platform::qStringFromPath(dir_ / "from-studio"));
  action("actionPack")->trigger();
  packWithPacker(dir_ / "from-packer");
  EXPECT_EQ(readBytes(dir_ / "from-studio"), readBytes(dir_ / "from-packer"));

  // Undoing the title and saving again brings back no old footer.
  QTest::keyClick(child<QLineEdit>("settingTitle"), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(readText(dir_ / "wizard" / "footer.html"), "<p>new footer</p>");
  EXPECT_NE(readText(manifest()).find("\"title\": \"Letter writer\""), std::string::npos);
}

TEST_F(StudioTest, QuestionsMoveByDragAndByKeysAsOneStepEach) {
  openExample();
  auto* list = child<QListWidget>("questionList");
  const auto order = [&] {
    QStringList names;
    for (const std::string& name : studio::fieldNames(window_->document().project()))
      names << QString::fromStdString(name);
    return names.mid(0, 4).join(' ');
  };
  // A drop inside the list moves the row as the model's move, as here.
  list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3);
  EXPECT_EQ(order(), "sender_address recipient_name sender_name recipient_address");
  EXPECT_EQ(list->item(2)->text(), "sender_name");
  EXPECT_EQ(list->currentRow(), 2);

  list->setFocus();
  QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(order(), "sender_address sender_name recipient_name recipient_address");
  EXPECT_EQ(list->currentRow(), 1);

  QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(order(), "sender_name sender_address recipient_name recipient_address");
  EXPECT_EQ(list->item(0)->text(), "sender_name");
  EXPECT_FALSE(window_->isWindowModified());
}

TEST_F(StudioTest, TheTemplateCompletesFieldNamesAndMarksUnknownOnes) {
  openExample();
  // A new question, then its placeholder typed into the template with the
  // help of completion: the preview asks it on the step of its placeholder.
  QTest::keyClick(window_.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(child<QListWidget>("questionList")->item(1)->text(), "question10");
  window_->parts()->setCurrentWidget(window_->templateEditor());
  auto* editor = window_->templateEditor();
  editor->setFocus();
  editor->moveCursor(QTextCursor::End);
  QTest::keyClicks(editor, "[#quest");
  QAbstractItemView* shown = nullptr;
  ASSERT_TRUE(gui_test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->isVisible()) shown = view;
    return shown != nullptr;
  }));
  QTest::keyClick(shown, Qt::Key_Return);
  EXPECT_TRUE(editor->toPlainText().endsWith("[#question10#]"));
  window_->parts()->setCurrentWidget(window_->questions());
  child<QListWidget>("questionList")->setCurrentRow(1);
  EXPECT_TRUE(previewHasField("question10"));
  EXPECT_EQ(window_->preview()->currentStep(), 2);
  window_->parts()->setCurrentWidget(window_->templateEditor());
  activate();
  editor->setFocus();

  // An unknown placeholder is underlined as a mistake, a known one is not.
  QTest::keyClicks(editor, " [#nobody#]");
  const QTextBlock block = editor->document()->lastBlock();
  bool wavy = false;
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
      wavy = block.text().mid(range.start, range.length) == "[#nobody#]";
  EXPECT_TRUE(wavy);

  // Breaks go in at the cursor from the Edit menu, as one undoable step.
  editor->moveCursor(QTextCursor::End);
  QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(editor->toPlainText().endsWith("[#pagebreak#]"))
      << editor->toPlainText().right(120).replace("\n", "|").toStdString();
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(editor->toPlainText().endsWith("[#nobody#]"));
}

}  // namespace
