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
    Failed,  // the start failed; ExitInstance cleans up
    Ended,   // the process ends at once with endCode()
  };
  Start InitInstance();
  // Removes the extracted files and the folder; returns the exit code.
  int ExitInstance();
  int endCode() const { return m_endCode; }

  CMainFrame* mainFrame() const { return m_frame.get(); }
  const ViewerContext& context() const { return m_context; }
  const BrandingValues& branding() const { return m_branding; }

 private:
  void showError(const std::string& text) const;
  bool termsAccepted();
  void showFailure(const ViewerFailure& failure) const;
  Start failStart(const ViewerFailure& why);

  ViewerSource m_source;
  FileTable m_table;
  BrandingValues m_branding;
  ViewerContext m_context;
  std::filesystem::path m_strTempFolder;
  std::filesystem::path m_strStartPage;
  bool m_bSoftware = false;
  std::unique_ptr<CMainFrame> m_frame;
  bool m_started = false;
  bool m_failed = false;
  int m_endCode = 0;
};

}  // namespace tarnwick
