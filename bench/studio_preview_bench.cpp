// The studio's live preview: the time from an edit of the example wizard
// (a question's prompt) until the rebuilt question page has loaded with its
// sample answers in place, against loading the same page again as it
// stands (the engine's own part of it). Medians over the runs; the ratio and
// the edit's median in milliseconds are printed at the end. Figures are
// reported, not asserted.
//
// Needs a display: run it under xvfb-run (see README.md).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/bench_ratio.h"
#include "platform/os/temp_folder.h"
#include "platform/qt/webengine_setup.h"
#include "studio/shell/preview_panel.h"
#include "studio/shell/studio_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 41;
constexpr double kRatioGoal = 2.0;
constexpr double kMedianGoalMs = 100.0;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the event loop until `signal` fires once; false after 10 s.
template <typename Sender, typename Signal>
bool waitFor(Sender* sender, Signal signal) {
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, [&] { loop.exit(1); });
  QObject::connect(sender, signal, &loop, [&] { loop.exit(0); });
  timeout.start(10000);
  return loop.exec() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::prepareApplication();
  std::vector<char*> arguments = platform::argumentsSharingRenderers(argc, argv);
  int count = static_cast<int>(arguments.size()) - 1;
  QApplication app(count, arguments.data());

  auto temp = platform::userTempFolder();
  auto root = temp ? platform::makeUniqueFolder(*temp, "studio-bench-") : std::nullopt;
  if (!root) {
    std::fprintf(stderr, "studio_preview_bench: no temporary folder\n");
    return 1;
  }
  fs::copy(EXAMPLE_WIZARD, *root / "wizard", fs::copy_options::recursive);
  studio::StudioPlaces places{QUILLSTEP_STUB, *root / "preview", *root / "runs"};
  fs::create_directory(places.preview);
  fs::create_directory(places.runs);

  std::vector<double> editMs;
  std::vector<double> reloadMs;
  {
    studio::StudioWindow window(places);
    window.resize(1200, 800);
    window.show();
    studio::PreviewPanel* preview = window.preview();
    QWebEngineView* view = preview->pageView();
    window.openManifest(QString::fromStdString((*root / "wizard" / "manifest.json").string()));
    if (!waitFor(preview, &studio::PreviewPanel::pageShown)) {
      std::fprintf(stderr, "studio_preview_bench: the preview never showed the example\n");
      return 1;
    }
    // The checks and the footer settle before the first edit.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();

    for (int run = 0; run < kRuns; ++run) {
      QElapsedTimer clock;
      clock.start();
      window.document().edit(QStringLiteral("prompt"), {}, [run](studio::WizardProject& p) {
        p.manifest["fields"][0]["prompt"] = "Who is writing? (" + std::to_string(run) + ")";
      });
      if (!waitFor(preview, &studio::PreviewPanel::pageShown)) {
        std::fprintf(stderr, "studio_preview_bench: an edit never showed\n");
        return 1;
      }
      editMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);

      clock.restart();
      view->reload();
      if (!waitFor(view, &QWebEngineView::loadFinished)) {
        std::fprintf(stderr, "studio_preview_bench: a reload never finished\n");
        return 1;
      }
      reloadMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
  }
  std::error_code ec;
  fs::remove_all(*root, ec);

  const double edit = median(editMs);
  const double reload = median(reloadMs);
  std::printf("median edit to page complete: %.1f ms (goal %.0f ms); page reload: %.1f ms\n", edit,
              kMedianGoalMs, reload);
  bench::printRatios(
      "preview refresh",
      {{"edit to page complete / reload of the page", edit / reload, kRatioGoal, {}}});
  return 0;
}
