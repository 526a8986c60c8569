#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "studio/shell/project_document.h"

class QAction;
class QMenu;
class QProcess;
class QSplitter;
class QTabWidget;
class QTimer;

namespace studio {

class AboutPanel;
class DiagnosticsList;
class FilesPanel;
class PreviewPanel;
class QuestionsPanel;
class SettingsPanel;
class TemplateEditor;

// Where the studio keeps its own files: the preview's pages and the
// programs Run starts, each in a private folder of its own.
struct StudioPlaces {
  std::filesystem::path stub;     // the Quillstep program packs go onto
  std::filesystem::path preview;  // the preview's folder, the studio's alone
  std::filesystem::path runs;     // where Run makes a folder for each program
};

// Quillstep Studio's window: the wizard's parts in tabs on the left, the
// live preview on the right, the checks' findings below.
class StudioWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit StudioWindow(StudioPlaces places, QWidget* parent = nullptr);
  ~StudioWindow() override;

  ProjectDocument& document() { return m_document; }
  PreviewPanel* preview() const { return m_preview; }
  QuestionsPanel* questions() const { return m_questions; }
  TemplateEditor* templateEditor() const { return m_template; }
  DiagnosticsList* diagnostics() const { return m_diagnostics; }
  QTabWidget* parts() const { return m_parts; }
  // The programs Run started that still run.
  int runningPrograms() const;

  // Opens a manifest; a message says why when it cannot.
  bool openManifest(const QString& path);

  // The menu commands.
  void newWizard();
  void openWizard();
  bool save();
  bool saveAs();
  bool pack();
  void run();

 signals:
  // Run's program started (true) or could not be (false).
  void runStarted(bool ok);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void projectChanged();
  void updateTitle();
  bool saveTo(const QString& path);
  // Whether unsaved changes may go: saved, or let go, or the user cancels.
  bool keepGoingWithUnsaved();
  void showFinding(const QString& subject, int line);
  void rememberRecent(const QString& path);
  void fillRecentMenu();
  void restoreLayout();
  void storeLayout();
  QString shownName() const;
  void tell(const QString& text, bool problem);

  StudioPlaces m_places;
  ProjectDocument m_document;
  QTabWidget* m_parts;
  SettingsPanel* m_settings;
  QuestionsPanel* m_questions;
  TemplateEditor* m_template;
  FilesPanel* m_files;
  AboutPanel* m_about;
  PreviewPanel* m_preview;
  DiagnosticsList* m_diagnostics;
  QSplitter* m_split;
  QSplitter* m_outer;
  QMenu* m_recent;
  QTimer* m_checks;
  std::vector<QProcess*> m_runs;
};

}  // namespace studio
