/*
 * Builds the preview from the document's packer reading into a private folder and shows it in two
 * web views. refresh() builds the step pages and sample answers, showStep() loads one step, and
 * pageLoaded() fills the fields from the answers and restores the scroll position. m_loading stays
 * set from showStep until that fill ends, and refresh calls in that time only set m_stale, which
 * schedules one rebuild afterward. A five-second watchdog clears m_loading when a load never
 * reports completion. The output tab writes the answers' output files and shows one of them.
 */
#include "studio/shell/preview_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "platform/qt/browser_bridge.h"
#include "platform/qt/code_page.h"
#include "platform/qt/file_url.h"
#include "platform/qt/native_path.h"
#include "quillstep/output/answers.h"
#include "quillstep/package/output_buttons.h"
#include "quillstep/wizard/event_map.h"
#include "studio/project/project_edits.h"
#include "studio/project/project_pack.h"
#include "studio/shell/messages.h"

namespace studio {

PreviewPanel::PreviewPanel(ProjectDocument& document, std::filesystem::path folder, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_folder(std::move(folder)),
      m_tabs(new QTabWidget),
      m_pageView(new QWebEngineView),
      m_bridge(new platform::BrowserBridge(m_pageView)),
      m_back(new QPushButton(tr("< &Back"))),
      m_next(new QPushButton(tr("&Next >"))),
      m_stepLabel(new QLabel),
      m_outputView(new QWebEngineView),
      m_outputKind(new QComboBox),
      m_outputPage(new QSpinBox),
      m_watchdog(new QTimer(this)) {
  m_pageView->setObjectName("previewPage");
  m_outputView->setObjectName("previewOutput");
  m_back->setObjectName("previewBack");
  m_next->setObjectName("previewNext");
  m_tabs->setObjectName("previewTabs");
  // A load that never ends must not hold back every later rebuild.
  m_watchdog->setSingleShot(true);
  m_watchdog->setInterval(5000);
  connect(m_watchdog, &QTimer::timeout, this, [this] {
    m_loading = false;
    if (m_stale) {
      m_stale = false;
      scheduleRefresh();
    }
  });

  // The page's own Back and Next walk the steps as the toolbar's do; its
  // output buttons show the output they would write.
  m_bridge->onClickAsync(QStringLiteral("button_next"), [this](platform::BrowserBridge::Done done) {
    moveBy(1);
    done();
  });
  m_bridge->onClickAsync(QStringLiteral("button_prev"), [this](platform::BrowserBridge::Done done) {
    moveBy(-1);
    done();
  });
  // Each output button id in the package's list gets a handler that carries whether that button
  // writes multipage output.
  for (const quillstep::OutputButton& button : quillstep::kOutputButtons)
    m_bridge->onClick(
        QString::fromLatin1(button.id.data(), static_cast<qsizetype>(button.id.size())),
        [this, multipage = button.multipage] { showOutputTab(multipage); });
  connect(m_bridge, &platform::BrowserBridge::documentComplete, this,
          [this](const QUrl&, bool ok) { pageLoaded(ok); });
  connect(m_back, &QPushButton::clicked, this, [this] { moveBy(-1); });
  connect(m_next, &QPushButton::clicked, this, [this] { moveBy(1); });

  auto* pageTab = new QWidget;
  auto* pageBar = new QHBoxLayout;
  pageBar->addWidget(m_back);
  pageBar->addWidget(m_next);
  pageBar->addWidget(m_stepLabel, 1);
  auto* pageLayout = new QVBoxLayout(pageTab);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addLayout(pageBar);
  pageLayout->addWidget(m_pageView, 1);

  m_outputKind->setObjectName("outputKind");
  m_outputKind->addItems({tr("Single file"), tr("Multipage")});
  m_outputPage->setObjectName("outputPage");
  m_outputPage->setPrefix(tr("Page "));
  m_outputPage->setMinimum(1);
  connect(m_outputKind, &QComboBox::currentIndexChanged, this, [this] { refreshOutput(); });
  connect(m_outputPage, &QSpinBox::valueChanged, this, [this] { refreshOutput(); });
  connect(m_outputView, &QWebEngineView::loadFinished, this, [this] { emit outputShown(); });
  auto* outputTab = new QWidget;
  auto* outputBar = new QHBoxLayout;
  outputBar->addWidget(m_outputKind);
  outputBar->addWidget(m_outputPage);
  outputBar->addStretch();
  auto* outputLayout = new QVBoxLayout(outputTab);
  outputLayout->setContentsMargins(0, 0, 0, 0);
  outputLayout->addLayout(outputBar);
  outputLayout->addWidget(m_outputView, 1);

  m_tabs->addTab(pageTab, tr("Question &Page"));
  m_tabs->addTab(outputTab, tr("&Output"));
  // Tab 1 is the output tab; its files are written when it is shown, and refresh rewrites them
  // only while it is current.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 1) refreshOutput();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabs);
  updateControls();
}

PreviewPanel::~PreviewPanel() = default;

int PreviewPanel::stepCount() const {
  return m_pages ? m_pages->stepCount : 0;
}

void PreviewPanel::scheduleRefresh() {
  if (m_scheduled) return;
  m_scheduled = true;
  // Edits of one event (a paste, an undo of many) make one rebuild.
  QTimer::singleShot(0, this, [this] {
    m_scheduled = false;
    refresh();
  });
}

void PreviewPanel::refresh() {
  if (m_loading) {
    m_stale = true;
    return;
  }
  const WizardProject& project = m_document.project();
  const auto& package = m_document.reading().package;
  if (!package) {
    m_pages.reset();
    showProblem(tr(messages::kPreviewWaits).arg(QString::fromStdString(package.failure().detail)));
    return;
  }
  // The answers collected so far go into the build, and the answers it returns replace them.
  auto pages = buildPreview(*package, m_folder, projectFolder(project), m_answers);
  if (!pages) {
    m_pages.reset();
    showProblem(QString::fromStdString(pages.failure().detail));
    return;
  }
  m_pages = std::move(*pages);
  m_answers = m_pages->answers;
  if (m_pages->stepCount <= 0) {
    showProblem(tr(messages::kNoPages));
    return;
  }
  // A wanted question is used once; if no step asks it, the current step is kept.
  if (m_wantedQuestion) {
    if (auto step = stepOfQuestion(*m_wantedQuestion)) m_step = *step;
    m_wantedQuestion.reset();
  }
  // Clamping keeps the step in range after an edit removed steps: with 3 steps left and m_step at
  // 5, step 2 is shown.
  m_step = std::clamp(m_step, 0, m_pages->stepCount - 1);
  showStep(m_step);
  if (m_tabs->currentIndex() == 1) refreshOutput();
}

void PreviewPanel::showStep(int step) {
  if (!m_pages || step < 0 || step >= m_pages->stepCount) return;
  // Reloading the step already shown keeps its scroll position; moving to another step, or the
  // first load, starts at the top.
  const bool sameStep = step == m_step && !m_pageView->url().isEmpty();
  m_scroll = sameStep ? m_pageView->page()->scrollPosition() : QPointF();
  m_step = step;
  m_loading = true;
  m_watchdog->start();
  updateControls();
  m_bridge->navigateInCharset(platform::fileUrlOf(quillstep::stepPagePath(m_pages->folder, step)),
                              QString::fromStdString(platform::CodePage::ansi().name()));
}

void PreviewPanel::pageLoaded(bool) {
  if (!m_loading) return;  // a message, not a step
  m_watchdog->stop();
  // Copies are captured because m_scroll and m_step may change before the snapshot callback runs.
  const QPointF scroll = m_scroll;
  const int step = m_step;
  // The sample answers go into the fields, the view back where it was.
  m_bridge->snapshot(
      QString::fromLatin1(quillstep::kFieldIdPrefix),
      [this, scroll, step](std::optional<platform::PageSnapshot> page) {
        const auto finish = [this, scroll, step] {
          if (!scroll.isNull())
            m_pageView->page()->runJavaScript(
                QStringLiteral("window.scrollTo(%1, %2);").arg(scroll.x()).arg(scroll.y()),
                platform::kHostScriptWorld);
          m_loading = false;
          emit pageShown(step);
          if (m_stale) {
            m_stale = false;
            scheduleRefresh();
          }
        };
        // Without a snapshot the fields are left unfilled, but the load still finishes, so
        // m_loading is cleared either way.
        if (!page) return finish();
        m_bridge->apply(quillstep::fillFieldsFromAnswers(m_answers, *page), finish);
      });
}

void PreviewPanel::moveBy(int steps) {
  // Moves are ignored while a page loads, so a second click cannot start a second navigation
  // before the first has finished.
  if (!m_pages || m_loading) return;
  const int target = m_step + steps;
  if (target < 0 || target >= m_pages->stepCount) return;
  // What was typed into the page's fields stays the answer.
  m_bridge->snapshot(QString::fromLatin1(quillstep::kFieldIdPrefix),
                     [this, target](std::optional<platform::PageSnapshot> page) {
                       if (page) quillstep::collectAnswers(m_answers, *page, false);
                       showStep(target);
                     });
}

void PreviewPanel::showQuestion(int index) {
  // Only the latest request is kept; refresh resolves it once the pages are rebuilt.
  m_wantedQuestion = index;
  scheduleRefresh();
}

std::optional<int> PreviewPanel::stepOfQuestion(int index) const {
  const std::vector<std::string> names = fieldNames(m_document.project());
  // Out-of-range indexes and missing pages give no step.
  if (!m_pages || index < 0 || index >= static_cast<int>(names.size())) return std::nullopt;
  return stepAsking(*m_pages, names[static_cast<std::size_t>(index)]);
}

void PreviewPanel::showOutputTab(bool multipage) {
  m_outputKind->setCurrentIndex(multipage ? 1 : 0);
  m_tabs->setCurrentIndex(1);
  refreshOutput();
}

void PreviewPanel::refreshOutput() {
  if (!m_pages) return;
  const bool multipage = m_outputKind->currentIndex() == 1;
  // The output is written afresh from the current answers each time it is shown.
  auto files = writePreviewOutput(*m_pages, m_answers, multipage);
  if (!files) {
    m_outputView->setHtml(QStringLiteral("<p>%1</p>")
                              .arg(QString::fromStdString(files.failure().detail).toHtmlEscaped()));
    return;
  }
  m_outputFiles = std::move(*files);
  m_outputPage->setVisible(multipage);
  {
    const QSignalBlocker quiet(m_outputPage);
    // Signals are blocked because lowering the maximum can change the spin box's value, which
    // would call refreshOutput again from inside itself.
    m_outputPage->setMaximum(std::max(1, static_cast<int>(m_outputFiles.size())));
  }
  // Page numbers start at 1, and single-file output always shows the first file; with no file at
  // that place the view is left as it was.
  const auto page = static_cast<std::size_t>(multipage ? m_outputPage->value() - 1 : 0);
  if (page >= m_outputFiles.size()) return;
  const QUrl url = platform::fileUrlOf(m_outputFiles[page]);
  // The same address again is a reload, so an output rewritten in place shows.
  if (m_outputView->url() == url)
    m_outputView->reload();
  else
    m_outputView->load(url);
}

void PreviewPanel::showProblem(const QString& text) {
  // m_loading is cleared because this page is not a step, so pageLoaded ignores its completion.
  m_loading = false;
  m_pageView->setHtml(
      QStringLiteral("<html><body style=\"font-family: sans-serif; color: #444\"><p>%1</p>"
                     "</body></html>")
          .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
  updateControls();
}

void PreviewPanel::updateControls() {
  const int count = stepCount();
  // With no steps both buttons are off and the label is empty; otherwise m_step 1 of 5 steps reads
  // "Step 2 of 5".
  m_back->setEnabled(count > 0 && m_step > 0);
  m_next->setEnabled(count > 0 && m_step + 1 < count);
  m_stepLabel->setText(count > 0 ? tr("Step %1 of %2").arg(m_step + 1).arg(count) : QString());
}

}  // namespace studio
