#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "quillstep/shell/quillstep_dlg.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

class QWebEngineView;

namespace gui_test {

std::string replaced(std::string text, const std::string& what, const std::string& with);

// The example's letter filled with the answers reachOutputPage gives, the
// body's line break written as `bodyBreak`; every other marker stays.
std::string exampleLetter(const std::string& bodyBreak);

// The example wizard packed onto the stub and started on its first step,
// with its prompts answered by the test.
class ExampleWizard : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Waits until step n is shown and its answers have been written back.
  bool waitForStep(int n);
  bool click(const char* id);
  // Runs a menu command by its item text, for example "Save &As...".
  bool menuCommand(const QString& text);

  // Answers every required question (a two-line body among them) and
  // reaches the output page.
  void reachOutputPage();

  // Clicks a save button with the given target chosen; the default
  // extension the dialog offered, or nothing when no dialog came.
  std::optional<QString> saveAs(const char* buttonId, const std::filesystem::path& target);

  testing_support::TempDir dir_;
  platform::ScriptedPrompts prompts_;
  std::filesystem::path program_;
  std::unique_ptr<quillstep::CQuillstepDlg> dlg_;
  QWebEngineView* view_ = nullptr;
  // The address of the main view's last completed document.
  QUrl completed_;
};

}  // namespace gui_test
