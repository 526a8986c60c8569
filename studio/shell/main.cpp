/*
 * Starts the studio. It sets up the application and reads an optional stub path and manifest from
 * the command line. It then creates a unique temporary folder holding preview and runs subfolders,
 * runs the window's event loop, and deletes the folder.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include "platform/os/file_io.h"
#include "platform/os/temp_folder.h"
#include "platform/qt/native_path.h"
#include "platform/qt/prompts.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/webengine_setup.h"
#include "studio/shell/messages.h"
#include "studio/shell/studio_window.h"
#include "tools/common/command_line.h"

int main(int argc, char** argv) {
  platform::prepareApplication();
  std::vector<char*> arguments = platform::argumentsSharingRenderers(argc, argv);
  int count = static_cast<int>(arguments.size()) - 1;
  QApplication app(count, arguments.data());
  QApplication::setApplicationName(QStringLiteral("Quillstep Studio"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillstep_icon.png")));
  platform::quitEventLoopOnTerminationSignals();

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Edits a Quillstep wizard with a live preview, and packs it."));
  parser.addHelpOption();
  const QCommandLineOption stubOption(
      QStringLiteral("stub"),
      QStringLiteral("The Quillstep program to pack onto (default: the installed one)."),
      QStringLiteral("STUB"));
  parser.addOption(stubOption);
  parser.addPositionalArgument(QStringLiteral("manifest"),
                               QStringLiteral("The wizard's manifest to open."), "[MANIFEST]");
  // The engine's own arguments, added above, are not the studio's.
  QStringList own;
  // The parser reads the process's own argv rather than the list handed to QApplication, so the
  // added arguments are not rejected as unknown options.
  for (int i = 0; i < argc; ++i)
    own << QString::fromLocal8Bit(argv[i]);
  parser.process(own);

  auto temp = platform::userTempFolder();
  std::optional<std::filesystem::path> folder;
  // Without a user temporary folder, or a fresh unique folder inside it, the studio shows a
  // message and exits with 1 before any window opens.
  if (temp) folder = platform::makeUniqueFolder(*temp, "quillstep-studio-");
  if (!folder) {
    platform::showMessage(QString::fromUtf8(studio::messages::kNoTempFolder),
                          QString::fromUtf8(studio::messages::kCaption),
                          platform::PromptIcon::Stop);
    return 1;
  }
  studio::StudioPlaces places;
  places.stub = parser.isSet(stubOption) ? platform::pathFromQString(parser.value(stubOption))
                                         : packtool::installedStub(QUILLSTEP_STUB_FROM_BIN);
  places.preview = *folder / "preview";
  places.runs = *folder / "runs";
  platform::makeOwnFolder(places.preview);
  platform::makeOwnFolder(places.runs);

  int result = 0;
  {
    studio::StudioWindow window(places);
    if (!parser.positionalArguments().isEmpty())
      window.openManifest(parser.positionalArguments().front());
    window.show();
    result = app.exec();
  }
  // A failed deletion is ignored through the error_code; the exit code is the event loop's.
  std::error_code ec;
  std::filesystem::remove_all(*folder, ec);
  return result;
}
