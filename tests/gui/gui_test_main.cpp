// Entry point of the GUI test programs: a real QApplication with WebEngine,
// a fresh settings and temporary folder per run, then GoogleTest.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/webengine_setup.h"

int main(int argc, char** argv) {
  // WebEngine refuses to run as root with its sandbox; CI runs as root.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  setenv("QT_LOGGING_RULES", "qt.webenginecontext=false", 0);
  std::string home = "/tmp/gui-test-XXXXXX";
  if (!mkdtemp(home.data())) return 2;
  for (const char* sub : {"/config", "/tmp"})
    mkdir((home + sub).c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("TMPDIR", (home + "/tmp").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);

  platform::prepareApplication();
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  // Every test program runs under Quillstep's process model, in which its
  // local views share one renderer. The viewer does not ask for it; with its
  // single view nothing these tests look at changes.
  std::vector<char*> arguments = platform::argumentsSharingRenderers(argc, argv);
  int count = static_cast<int>(arguments.size()) - 1;
  QApplication app(count, arguments.data());
  testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  std::string cleanup = "rm -rf '" + home + "'";
  if (std::system(cleanup.c_str()) != 0) return rc ? rc : 3;
  return rc;
}
