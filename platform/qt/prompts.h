#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

namespace platform {

enum class PromptIcon { None, Stop, Exclamation, Question, Information };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
  QString text;
  QString caption;
  PromptIcon icon = PromptIcon::None;
  PromptButtons buttons = PromptButtons::Ok;
  PromptAnswer defaultAnswer = PromptAnswer::Ok;
  // The window the box belongs to; nothing: the active window.
  QWidget* owner = nullptr;
};

// A save or open dialog. `filters` are (description, pattern) pairs as the
// program lists them, e.g. {"HTML Files (*.html)", "*.html"}.
struct FileRequest {
  enum class Kind { Save, Open };
  Kind kind = Kind::Save;
  QString title;  // empty: the dialog's own default title
  QList<QPair<QString, QString>> filters;
  QString defaultExtension;  // without the dot; added when the user types none
  QString suggestedName;
  bool confirmOverwrite = false;  // Save: askForFile asks before replacing a file
  QWidget* owner = nullptr;       // nothing: the active window
};

// Every message box and file dialog of both programs goes through this
// interface, so tests can answer them and check what was asked.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual PromptAnswer message(const MessageRequest& request) = 0;
  // The chosen full path, or nothing when the user cancelled. Does not ask
  // about replacing an existing file; askForFile does that.
  virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;
  // The print dialog over `owner` (nothing: the active window): sets up
  // the printer; false when the user cancelled.
  virtual bool setUpPrinter(QPrinter& printer, QWidget* owner) = 0;
};

// The prompts in use: the real dialogs unless a test installed its own.
Prompts& prompts();
// Installs `p` (not owned); nullptr restores the real dialogs.
void setPrompts(Prompts* p);

// Shows the file dialog of `request`. A chosen name without an extension
// gets the default extension. For a save with confirmOverwrite, an
// existing file brings the question whether to replace it; No shows the
// dialog again, as the system's save dialog does.
std::optional<QString> askForFile(const FileRequest& request);

// Shorthand for a message box with one OK button.
void showMessage(const QString& text, const QString& caption, PromptIcon icon,
                 QWidget* owner = nullptr);

}  // namespace platform
