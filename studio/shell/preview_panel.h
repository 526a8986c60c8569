#pragma once

#include <QPointF>
#include <QWidget>
#include <filesystem>
#include <optional>

#include "studio/preview/preview_pages.h"
#include "studio/shell/project_document.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWebEngineView;

namespace platform {
class BrowserBridge;
}

namespace studio {

// The wizard as its reader will see it: the question page of a step, built
// by the program's own page builder into a private folder, with Back and
// Next walking the steps on sample answers; and the output those answers
// give, as one file or a page at a time.
//
// An edit rebuilds at once when the view is idle; edits that come while a
// page loads make one more rebuild when it has loaded. The page keeps its
// scroll position across rebuilds.
class PreviewPanel : public QWidget {
  Q_OBJECT
 public:
  PreviewPanel(ProjectDocument& document, std::filesystem::path folder, QWidget* parent = nullptr);
  ~PreviewPanel() override;

  void scheduleRefresh();
  // Shows the step that asks question `index`, once the pages are up to
  // date.
  void showQuestion(int index);
  void showStep(int step);
  int currentStep() const { return m_step; }
  int stepCount() const;
  // The step that first asks question `index` (by its name).
  std::optional<int> stepOfQuestion(int index) const;
  QWebEngineView* pageView() const { return m_pageView; }
  QWebEngineView* outputView() const { return m_outputView; }
  void showOutputTab(bool multipage);

 signals:
  // A question page finished loading, its sample answers in place.
  void pageShown(int step);
  // The output view finished loading.
  void outputShown();

 private:
  void refresh();
  void pageLoaded(bool ok);
  void moveBy(int steps);
  void refreshOutput();
  void showProblem(const QString& text);
  void updateControls();

  ProjectDocument& m_document;
  std::filesystem::path m_folder;
  std::optional<PreviewPages> m_pages;
  quillstep::AnswerMap m_answers;
  int m_step = 0;
  std::optional<int> m_wantedQuestion;
  bool m_scheduled = false;
  bool m_loading = false;
  bool m_stale = false;
  QPointF m_scroll;

  QTabWidget* m_tabs;
  QWebEngineView* m_pageView;
  platform::BrowserBridge* m_bridge;
  QPushButton* m_back;
  QPushButton* m_next;
  QLabel* m_stepLabel;
  QWebEngineView* m_outputView;
  QComboBox* m_outputKind;
  QSpinBox* m_outputPage;
  std::vector<std::filesystem::path> m_outputFiles;
  QTimer* m_watchdog;
};

}  // namespace studio
