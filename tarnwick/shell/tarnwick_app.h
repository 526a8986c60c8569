#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tarnwick/package/branding.h"
#include "tarnwick/package/extraction.h"
#include "tarnwick/package/viewer_records.h"
#include "tarnwick/shell/tarnwick_view.h"

namespace tarnwick {

class CMainFrame;

// The viewer's package: the executable the files are read from and the
// records of its initialized data.
struct ViewerSource {
  std::filesystem::path exe;
  ViewerRecords records;
};

// Start-up, terms prompt and exit clean-up of the viewer.
class CTarnwickApp {
 public:
  explicit CTarnwickApp(ViewerSource source);
  ~CTarnwickApp();

  enum class Start {
    Shown,   // the window shows the start page
    Failed,  // the start failed; exitInstance cleans up
    Ended,   // the process ends at once with endCode()
  };
  Start initInstance();
  // Removes the extracted files and the folder; returns the exit code.
  int exitInstance();
  int endCode() const { return endCode_; }

  CMainFrame* mainFrame() const { return frame_.get(); }
  const ViewerContext& context() const { return context_; }
  const BrandingValues& branding() const { return branding_; }

 private:
  void showError(const std::string& text) const;
  bool termsAccepted();
  void showFailure(const ViewerFailure& failure) const;
  Start failStart(const ViewerFailure& why);

  ViewerSource source_;
  FileTable table_;
  BrandingValues branding_;
  ViewerContext context_;
  std::filesystem::path m_strTempFolder;
  std::string m_strStartPage;
  bool m_bSoftware = false;
  std::unique_ptr<CMainFrame> frame_;
  bool started_ = false;
  bool failed_ = false;
  int endCode_ = 0;
};

}  // namespace tarnwick
