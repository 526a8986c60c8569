/*
 * Runs the studio's main window: it holds one ProjectDocument, hands it to every panel, and turns
 * each changed signal into a refresh of all panels, a preview update, a deferred run of the checks
 * and a new title. The File menu opens, saves, packs and runs wizards, asking about unsaved
 * changes before the document is replaced. A run packs the wizard into a fresh folder under the
 * runs place, starts it as a process and removes the folder when it ends. Window geometry,
 * splitter positions and recent files live in one settings store between sessions.
 */
#include "studio/shell/studio_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>

#include "platform/os/file_io.h"
#include "platform/os/temp_folder.h"
#include "platform/qt/native_path.h"
#include "platform/qt/prompts.h"
#include "platform/qt/settings_store.h"
#include "studio/project/project_edits.h"
#include "studio/project/project_pack.h"
#include "studio/shell/about_panel.h"
#include "studio/shell/diagnostics_list.h"
#include "studio/shell/files_panel.h"
#include "studio/shell/messages.h"
#include "studio/shell/preview_panel.h"
#include "studio/shell/questions_panel.h"
#include "studio/shell/settings_panel.h"
#include "studio/shell/template_editor.h"

namespace studio {

namespace {

using messages::kCaption;
// Most paths kept in the Open Recent list; older ones are dropped.
constexpr int kRecentCount = 8;

// Made on first use and shared by the recent files and the layout code below.
platform::SettingsStore& store() {
  static platform::SettingsStore settings(QStringLiteral("Quillstep"), QStringLiteral("Studio"));
  return settings;
}

const QList<QPair<QString, QString>>& manifestFilters() {
  static const QList<QPair<QString, QString>> filters = {
      {QObject::tr("Wizard Manifests (*.json)"), QStringLiteral("*.json")},
      {QObject::tr("All Files (*)"), QStringLiteral("*")}};
  return filters;
}

}  // namespace

StudioWindow::StudioWindow(StudioPlaces places, QWidget* parent)
    : QMainWindow(parent),
      m_places(std::move(places)),
      m_parts(new QTabWidget),
      m_settings(new SettingsPanel(m_document)),
      m_questions(new QuestionsPanel(m_document)),
      m_template(new TemplateEditor(m_document)),
      m_files(new FilesPanel(m_document)),
      m_about(new AboutPanel(m_document)),
      m_preview(new PreviewPanel(m_document, m_places.preview)),
      m_diagnostics(new DiagnosticsList),
      m_split(new QSplitter(Qt::Horizontal)),
      m_outer(new QSplitter(Qt::Vertical)),
      m_recent(nullptr),
      m_checks(new QTimer(this)) {
  setObjectName("studioWindow");
  m_parts->setObjectName("parts");
  m_parts->addTab(m_questions, tr("&Questions"));
  m_parts->addTab(m_template, tr("&Template"));
  m_parts->addTab(m_settings, tr("&Settings"));
  m_parts->addTab(m_files, tr("&Files"));
  m_parts->addTab(m_about, tr("&About && Footer"));

  m_split->setObjectName("mainSplitter");
  m_split->addWidget(m_parts);
  m_split->addWidget(m_preview);
  m_split->setStretchFactor(0, 2);
  m_split->setStretchFactor(1, 3);
  m_outer->setObjectName("outerSplitter");
  m_outer->addWidget(m_split);
  m_outer->addWidget(m_diagnostics);
  m_outer->setStretchFactor(0, 5);
  m_outer->setStretchFactor(1, 1);
  setCentralWidget(m_outer);

  // A single-shot timer with no delay runs the checks once control returns to the event loop;
  // several changes in one turn restart it and still give one run.
  m_checks->setSingleShot(true);
  m_checks->setInterval(0);
  connect(m_checks, &QTimer::timeout, this, [this] {
    // reading() is made once for each state of the wizard, so the checks reuse a reading already
    // made for this state.
    m_diagnostics->show(checkProject(m_document.project(), m_document.reading()));
  });
  connect(&m_document, &ProjectDocument::changed, this, &StudioWindow::projectChanged);
  connect(&m_document, &ProjectDocument::placeChanged, this, &StudioWindow::updateTitle);
  // A return to the saved state, or a step away from it, turns the title's [*] mark on or off.
  connect(m_document.undoStack(), &QUndoStack::cleanChanged, this, &StudioWindow::updateTitle);
  connect(m_diagnostics, &DiagnosticsList::findingChosen, this, &StudioWindow::showFinding);
  connect(&m_document, &ProjectDocument::editRefused, this,
          [this] { statusBar()->showMessage(tr(messages::kNoPlaceForValue), 8000); });
  connect(m_questions, &QuestionsPanel::questionSelected, m_preview, &PreviewPanel::showQuestion);

  // Undo and Redo are the wizard's, in every field: a text field's own
  // history would undo typing behind the wizard's back.
  for (QWidget* editor : findChildren<QLineEdit*>())
    editor->installEventFilter(this);
  // Only editors that exist now get the filter: those the panels built in their constructors.
  for (QWidget* editor : findChildren<QPlainTextEdit*>())
    editor->installEventFilter(this);

  // Menus first, then the stored layout, then the starter wizard: reset emits changed and
  // placeChanged, whose handlers need the panels, connections and recent menu above in place.
  buildMenus();
  restoreLayout();
  m_document.reset(starterProject());
}

StudioWindow::~StudioWindow() {
  for (QProcess* process : m_runs) {
    // A program still running when the studio goes ends with it: its file
    // is about to go too.
    process->disconnect(this);
    process->kill();
    // Each program gets at most three seconds to end.
    process->waitForFinished(3000);
  }
  std::error_code ec;
  // The whole runs place goes, with any run folders left in it; the error_code form reports
  // failure there instead of throwing.
  std::filesystem::remove_all(m_places.runs, ec);
}

void StudioWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  // Adds an action with its text and keys, connects it to the slot on this window, and returns it
  // so the caller can name it.
  const auto add = [this](QMenu* menu, const QString& text, const QKeySequence& keys, auto slot) {
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  add(file, tr("&New"), QKeySequence::New, [this] { newWizard(); })->setObjectName("actionNew");
  add(file, tr("&Open..."), QKeySequence::Open, [this] {
    openWizard();
  })->setObjectName("actionOpen");
  m_recent = file->addMenu(tr("Open &Recent"));
  fillRecentMenu();
  file->addSeparator();
  add(file, tr("&Save"), QKeySequence::Save, [this] { save(); })->setObjectName("actionSave");
  // Some desktops have no key for Save As of their own.
  const QKeySequence saveAsKeys = QKeySequence(QKeySequence::SaveAs).isEmpty()
                                      ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                                      : QKeySequence(QKeySequence::SaveAs);
  add(file, tr("Save &As..."), saveAsKeys, [this] { saveAs(); })->setObjectName("actionSaveAs");
  file->addSeparator();
  add(file, tr("&Pack..."), QKeySequence(Qt::CTRL | Qt::Key_B), [this] {
    pack();
  })->setObjectName("actionPack");
  add(file, tr("&Run"), QKeySequence(Qt::Key_F5), [this] { run(); })->setObjectName("actionRun");
  file->addSeparator();
  add(file, tr("&Quit"), QKeySequence::Quit, [this] { close(); });

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  // The stack's actions follow its state: disabled when there is nothing to undo or redo, and
  // their text names the label of the step they would take.
  QAction* undo = m_document.undoStack()->createUndoAction(this, tr("&Undo"));
  undo->setShortcut(QKeySequence::Undo);
  undo->setObjectName("actionUndo");
  QAction* redo = m_document.undoStack()->createRedoAction(this, tr("&Redo"));
  redo->setShortcut(QKeySequence::Redo);
  redo->setObjectName("actionRedo");
  edit->addAction(undo);
  edit->addAction(redo);
  edit->addSeparator();
  add(edit, tr("Insert &Page Break"), QKeySequence(Qt::CTRL | Qt::Key_Return), [this] {
    // The template tab comes forward before the break is inserted, so the user sees where it went.
    m_parts->setCurrentWidget(m_template);
    m_template->insertPageBreak();
  });
  add(edit, tr("Insert S&creen Break"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
      [this] {
        m_parts->setCurrentWidget(m_template);
        m_template->insertScreenBreak();
      });

  QMenu* questions = menuBar()->addMenu(tr("&Questions"));
  add(questions, tr("&Add Question"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [this] {
    m_parts->setCurrentWidget(m_questions);
    m_questions->addQuestion();
  })->setObjectName("actionAddQuestion");
  // These keys work in the list of questions only, where they cannot take
  // a key from a text being typed; the menu names them all the same.
  add(questions, tr("&Remove Question") + QStringLiteral("\tDel"), QKeySequence(),
      [this] { m_questions->removeQuestion(); });
  // Text after a tab shows in the menu as the key, while the empty QKeySequence binds nothing
  // here.
  add(questions, tr("Move &Up") + QStringLiteral("\tCtrl+Up"), QKeySequence(),
      [this] { m_questions->moveQuestion(-1); });
  add(questions, tr("Move &Down") + QStringLiteral("\tCtrl+Down"), QKeySequence(),
      [this] { m_questions->moveQuestion(1); });
  questions->addSeparator();
  // Both go to the Files panel, named by its list, "images" or "companions".
  add(questions, tr("Add &Image..."), QKeySequence(), [this] { m_files->addFile("images"); });
  add(questions, tr("Add &Companion File..."), QKeySequence(),
      [this] { m_files->addFile("companions"); });
}

void StudioWindow::projectChanged() {
  // Every panel is refreshed on any change, whatever it touched; the preview only schedules its
  // own.
  m_settings->refresh();
  m_questions->refresh();
  m_template->refresh();
  m_files->refresh();
  m_about->refresh();
  m_preview->scheduleRefresh();
  m_checks->start();
  updateTitle();
}

QString StudioWindow::shownName() const {
  const auto& path = m_document.project().manifestPath;
  // Only the file name is shown, or "Untitled" before the wizard has a place.
  return path.empty() ? tr("Untitled") : platform::qStringFromPath(path.filename());
}

void StudioWindow::updateTitle() {
  // Qt shows or hides the [*] mark by the window's modified state, which follows the undo stack's
  // clean state.
  setWindowTitle(QStringLiteral("%1[*] - %2").arg(shownName(), QString::fromLatin1(kCaption)));
  setWindowModified(m_document.isModified());
}

void StudioWindow::tell(const QString& text, bool problem) {
  // Problems stop the user with a message box; other news stays in the status bar for eight
  // seconds.
  if (problem)
    platform::showMessage(text, QString::fromLatin1(kCaption), platform::PromptIcon::Exclamation,
                          this);
  else
    statusBar()->showMessage(text, 8000);
}

bool StudioWindow::keepGoingWithUnsaved() {
  if (!m_document.isModified()) return true;
  platform::MessageRequest request;
  request.text = tr(messages::kSaveChangesFirst).arg(shownName());
  request.caption = QString::fromLatin1(kCaption);
  request.icon = platform::PromptIcon::Question;
  request.buttons = platform::PromptButtons::YesNoCancel;
  request.defaultAnswer = platform::PromptAnswer::Yes;
  request.owner = this;
  // Yes goes on only if the save worked, so a cancelled Save As or a failed save keeps the wizard;
  // No drops the changes; Cancel or a closed box stops.
  switch (platform::prompts().message(request)) {
    case platform::PromptAnswer::Yes:
      return save();
    case platform::PromptAnswer::No:
      return true;
    default:
      return false;
  }
}

void StudioWindow::newWizard() {
  if (!keepGoingWithUnsaved()) return;
  m_document.reset(starterProject());
}

void StudioWindow::openWizard() {
  if (!keepGoingWithUnsaved()) return;
  platform::FileRequest request;
  request.kind = platform::FileRequest::Kind::Open;
  request.title = tr("Open Wizard");
  request.filters = manifestFilters();
  request.owner = this;
  // Nothing happens when the dialog is cancelled.
  if (auto chosen = platform::askForFile(request)) openManifest(*chosen);
}

bool StudioWindow::openManifest(const QString& path) {
  auto project = openProject(platform::pathFromQString(path));
  // On failure the document stays as it was and the reason from openProject is shown.
  if (!project) {
    tell(tr(messages::kNotOpened).arg(QString::fromStdString(project.failure().detail)), true);
    return false;
  }
  m_document.reset(std::move(*project));
  // Kept as an absolute path, so the recent menu can open it whatever the working directory.
  rememberRecent(QFileInfo(path).absoluteFilePath());
  return true;
}

bool StudioWindow::save() {
  const auto& path = m_document.project().manifestPath;
  // A wizard never saved has no place, so Save asks for one.
  return path.empty() ? saveAs() : saveTo(platform::qStringFromPath(path));
}

bool StudioWindow::saveAs() {
  platform::FileRequest request;
  request.kind = platform::FileRequest::Kind::Save;
  request.title = tr("Save Wizard As");
  request.filters = manifestFilters();
  request.defaultExtension = QStringLiteral("json");
  request.suggestedName = m_document.project().manifestPath.empty()
                              ? QStringLiteral("manifest.json")
                              : platform::qStringFromPath(m_document.project().manifestPath);
  request.confirmOverwrite = true;
  request.owner = this;
  const auto chosen = platform::askForFile(request);
  return chosen && saveTo(*chosen);
}

bool StudioWindow::saveTo(const QString& path) {
  // The save works on a copy; only after it succeeds does markSaved take the copy's place and
  // saved texts into the document, so a failed save leaves document and history untouched.
  WizardProject saved = m_document.project();
  if (auto done = saveProject(saved, platform::pathFromQString(path)); !done) {
    tell(tr(messages::kNotSaved).arg(QString::fromStdString(done.failure().detail)), true);
    return false;
  }
  // markSaved sets the undo stack clean, and its cleanChanged updates the title.
  m_document.markSaved(saved);
  rememberRecent(QFileInfo(path).absoluteFilePath());
  tell(tr(messages::kSaved).arg(path), false);
  return true;
}

bool StudioWindow::pack() {
  platform::FileRequest request;
  request.kind = platform::FileRequest::Kind::Save;
  request.title = tr("Pack Wizard");
  request.filters = {{tr("Programs (*)"), QStringLiteral("*")}};
  const auto& manifest = m_document.project().manifestPath;
  // The program is suggested beside the manifest, its stem followed by "-wizard": /w/quiz.json
  // gives /w/quiz-wizard.
  request.suggestedName =
      manifest.empty()
          ? QStringLiteral("wizard")
          : platform::qStringFromPath(manifest.parent_path() / manifest.stem().concat("-wizard"));
  request.confirmOverwrite = true;
  request.owner = this;
  const auto chosen = platform::askForFile(request);
  if (!chosen) return false;
  auto written =
      packProject(m_document.project(), m_places.stub, platform::pathFromQString(*chosen));
  if (!written) {
    tell(tr(messages::kNotPacked).arg(QString::fromStdString(written.failure().detail)), true);
    return false;
  }
  tell(tr(messages::kPacked).arg(*chosen).arg(*written), false);
  return true;
}

void StudioWindow::run() {
  // Each run gets a folder of its own under the runs place, so several programs can run at once
  // without sharing a file.
  const auto folder = platform::makeUniqueFolder(m_places.runs, "run-");
  if (!folder) {
    tell(tr(messages::kNoRunFolder), true);
    emit runStarted(false);
    return;
  }
  const std::filesystem::path program = *folder / "wizard";
  auto written = packProject(m_document.project(), m_places.stub, program);
  if (!written) {
    std::error_code ec;
    // The half-made folder goes before the failure is reported; errors in removing it are ignored.
    std::filesystem::remove_all(*folder, ec);
    tell(tr(messages::kCannotRun).arg(QString::fromStdString(written.failure().detail)), true);
    emit runStarted(false);
    return;
  }
  auto* process = new QProcess(this);
  // The program's output goes straight to the studio's own standard output and error.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  m_runs.push_back(process);
  // folder is copied into the lambda, since the optional it came from is local. ended runs from
  // finished or a failed start; deleteLater is used because the process is still inside its own
  // signal.
  const auto ended = [this, process, folder = *folder] {
    std::erase(m_runs, process);
    process->deleteLater();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  };
  connect(process, &QProcess::finished, this, ended);
  connect(process, &QProcess::errorOccurred, this, [this, ended](QProcess::ProcessError error) {
    // Only a failed start is handled here: Qt then emits no finished, while after a crash finished
    // still follows and runs ended.
    if (error != QProcess::FailedToStart) return;
    tell(tr(messages::kNotStarted), true);
    ended();
  });
  // Success is reported only once the process has really started.
  connect(process, &QProcess::started, this, [this] { emit runStarted(true); });
  process->start(platform::qStringFromPath(program), {});
}

// Counts processes in m_runs: started or starting, and not yet ended.
int StudioWindow::runningPrograms() const {
  return static_cast<int>(m_runs.size());
}

void StudioWindow::showFinding(const QString& subject, int line) {
  // Empty parts are skipped, so "/fields/2" and "fields/2" both give fields and 2.
  const QStringList parts = subject.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return;
  const QString& top = parts.front();
  if (top == QLatin1String("recipe")) {
    m_parts->setCurrentWidget(m_template);
    // A line of 0 or less only brings the template forward.
    if (line > 0) m_template->goToLine(line);
    return;
  }
  if (top == QLatin1String("fields") && parts.size() > 1) {
    m_parts->setCurrentWidget(m_questions);
    // A second part that is not a number reads as 0 and selects the first question; an index past
    // the end is ignored by selectQuestion.
    m_questions->selectQuestion(parts[1].toInt());
    return;
  }
  if ((top == QLatin1String("images") || top == QLatin1String("companions")) && parts.size() > 1) {
    m_parts->setCurrentWidget(m_files);
    m_files->selectEntry(top.toStdString(), parts[1].toInt());
    return;
  }
  if (top == QLatin1String("settings") && parts.size() > 1) {
    m_parts->setCurrentWidget(m_settings);
    m_settings->focusSetting(parts[1].toStdString());
    return;
  }
  // Any other subject with two parts goes to the About panel with both parts; a lone part other
  // than recipe does nothing.
  if (parts.size() > 1) {
    m_parts->setCurrentWidget(m_about);
    m_about->focusItem(top.toStdString(), parts[1].toStdString());
  }
}

void StudioWindow::rememberRecent(const QString& path) {
  // Recent files are one newline-separated string in the store, most recent first.
  QStringList recent = store()
                           .readString(QStringLiteral("Files"), QStringLiteral("Recent"))
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // A path already listed moves to the front rather than appearing twice: with a, b, c stored,
  // opening b gives b, a, c, and a ninth path drops the oldest.
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kRecentCount)
    recent.removeLast();
  store().writeString(QStringLiteral("Files"), QStringLiteral("Recent"),
                      recent.join(QLatin1Char('\n')));
  store().sync();
  fillRecentMenu();
}

void StudioWindow::fillRecentMenu() {
  // clear deletes the menu's old actions with their connections before the list is read again.
  m_recent->clear();
  const QStringList recent = store()
                                 .readString(QStringLiteral("Files"), QStringLiteral("Recent"))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& path : recent) {
    QAction* action = m_recent->addAction(path);
    connect(action, &QAction::triggered, this, [this, path] {
      // Opening from the menu asks about unsaved changes first, as Open does; a failed open
      // reports and leaves the wizard as it was.
      if (keepGoingWithUnsaved()) openManifest(path);
    });
  }
  m_recent->setEnabled(!recent.isEmpty());
}

void StudioWindow::restoreLayout() {
  const auto bytes = [](const QString& key) {
    return QByteArray::fromBase64(store().readString(QStringLiteral("Window"), key).toLatin1());
  };
  // With nothing stored the bytes are empty, restoreGeometry fails and the window takes 1200 by
  // 800.
  if (!restoreGeometry(bytes(QStringLiteral("Geometry")))) resize(1200, 800);
  // The first time, the preview gets the larger part and the findings a
  // few lines.
  if (!m_split->restoreState(bytes(QStringLiteral("MainSplitter"))))
    m_split->setSizes({width() * 2 / 5, width() * 3 / 5});
  // The first-time sizes use the size set above: 800 high gives the editors 666 and the findings
  // 133 by integer division.
  if (!m_outer->restoreState(bytes(QStringLiteral("OuterSplitter"))))
    m_outer->setSizes({height() * 5 / 6, height() / 6});
  // The questions splitter is found by the object name QuestionsPanel gives it; without it that
  // part of the layout is skipped.
  if (auto* questions = m_questions->findChild<QSplitter*>(QStringLiteral("questionsSplitter")))
    questions->restoreState(bytes(QStringLiteral("QuestionsSplitter")));
}

void StudioWindow::storeLayout() {
  const auto put = [](const QString& key, const QByteArray& value) {
    // Each state is stored as base64 text under Window, the form restoreLayout decodes.
    store().writeString(QStringLiteral("Window"), key, QString::fromLatin1(value.toBase64()));
  };
  put(QStringLiteral("Geometry"), saveGeometry());
  put(QStringLiteral("MainSplitter"), m_split->saveState());
  put(QStringLiteral("OuterSplitter"), m_outer->saveState());
  if (auto* questions = m_questions->findChild<QSplitter*>(QStringLiteral("questionsSplitter")))
    put(QStringLiteral("QuestionsSplitter"), questions->saveState());
  store().sync();
}

bool StudioWindow::eventFilter(QObject* watched, QEvent* event) {
  // ShortcutOverride is where a focused editor claims a key before shortcuts are looked up.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Left unaccepted, the key goes to the window's actions.
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) return true;
  }
  // Every other key and event goes on as usual, so copy and paste stay the editor's.
  return QMainWindow::eventFilter(watched, event);
}

void StudioWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the user cancels or the save fails; the layout
  // is stored only for a close that happens.
  if (!keepGoingWithUnsaved()) {
    event->ignore();
    return;
  }
  storeLayout();
  event->accept();
}

}  // namespace studio
