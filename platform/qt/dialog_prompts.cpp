/*
 * Turns the program's message, file and printer requests into Qt dialogs. Callers go through
 * prompts(), which answers with the Prompts set by setPrompts or, when none is set, the built-in
 * DialogPrompts. askForFile calls chooseFile repeatedly until it has an answer: it adds the
 * default extension and, for a save that may not silently replace a file, asks through message()
 * whether to overwrite, showing the file dialog again on No. chooseFile turns off Qt's own
 * overwrite question so that it is asked only once.
 */
#include "platform/qt/dialog_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {

// The default used whenever no other Prompts is installed; setPrompts(nullptr) falls back to it.
DialogPrompts gDialogPrompts;
Prompts* gPrompts = nullptr;

QMessageBox::StandardButton toButton(PromptAnswer a) {
  switch (a) {
    case PromptAnswer::Ok:
      return QMessageBox::Ok;
    case PromptAnswer::Cancel:
      return QMessageBox::Cancel;
    case PromptAnswer::Yes:
      return QMessageBox::Yes;
    case PromptAnswer::No:
      return QMessageBox::No;
  }
  // Reached only for a value outside the enumerators.
  return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::None:
      return QMessageBox::NoIcon;
    case PromptIcon::Stop:
      return QMessageBox::Critical;
    case PromptIcon::Exclamation:
      return QMessageBox::Warning;
    case PromptIcon::Question:
      return QMessageBox::Question;
    case PromptIcon::Information:
      return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

Prompts& prompts() {
  return gPrompts ? *gPrompts : gDialogPrompts;
}
void setPrompts(Prompts* p) {
  gPrompts = p;
}

std::optional<QString> askForFile(const FileRequest& request) {
  for (;;) {
    std::optional<QString> path = prompts().chooseFile(request);
    // A name typed without an extension gets the default one.
    if (path && !request.defaultExtension.isEmpty() && !QFileInfo(*path).fileName().contains('.'))
      *path += '.' + request.defaultExtension;
    // Returned as it is when cancelled, not a save, confirmation is off, or nothing exists at the
    // path yet.
    if (!path || request.kind != FileRequest::Kind::Save || !request.confirmOverwrite ||
        !QFileInfo::exists(*path))
      return path;
    const QString title = request.title.isEmpty() ? QStringLiteral("Save As") : request.title;
    const PromptAnswer answer = prompts().message(
        {QStringLiteral("%1 already exists.\nDo you want to replace it?")
             .arg(QFileInfo(*path).fileName()),
         title, PromptIcon::Exclamation, PromptButtons::YesNo, PromptAnswer::No, request.owner});
    // Any other answer shows the file dialog again rather than cancelling the save.
    if (answer == PromptAnswer::Yes) return path;
  }
}

void showMessage(const QString& text, const QString& caption, PromptIcon icon, QWidget* owner) {
  prompts().message({text, caption, icon, PromptButtons::Ok, PromptAnswer::Ok, owner});
}

PromptAnswer DialogPrompts::message(const MessageRequest& r) {
  // Without an owner, the box goes over the window that is active now.
  QMessageBox box(toIcon(r.icon), r.caption, r.text, QMessageBox::NoButton,
                  r.owner ? r.owner : QApplication::activeWindow());
  // Texts can carry names from a package or a path: shown as they are, never
  // read as markup.
  box.setTextFormat(Qt::PlainText);
  switch (r.buttons) {
    case PromptButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case PromptButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case PromptButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case PromptButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  box.setDefaultButton(toButton(r.defaultAnswer));
  switch (box.exec()) {
    case QMessageBox::Yes:
      return PromptAnswer::Yes;
    case QMessageBox::No:
      return PromptAnswer::No;
    case QMessageBox::Cancel:
      return PromptAnswer::Cancel;
    default:
      return r.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
  }
}

QStringList qtNameFilters(const QList<QPair<QString, QString>>& filters) {
  QStringList out;
  for (const auto& [description, pattern] : filters) {
    QString qtPattern = pattern == "*.*" ? QStringLiteral("*") : pattern;
    QString label = description;
    const qsizetype paren = label.lastIndexOf('(');
    // A description that already carries its own pattern loses it, so it is not shown twice: "Text
    // files (*.txt)" with "*.txt" becomes "Text files (*.txt)". A label that begins with '(' is
    // kept whole.
    if (paren > 0) label = label.left(paren).trimmed();
    out << QStringLiteral("%1 (%2)").arg(label, qtPattern);
  }
  return out;
}

std::optional<QString> DialogPrompts::chooseFile(const FileRequest& r) {
  QFileDialog dialog(r.owner ? r.owner : QApplication::activeWindow(), r.title);
  const bool save = r.kind == FileRequest::Kind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!r.filters.isEmpty()) dialog.setNameFilters(qtNameFilters(r.filters));
  if (!r.defaultExtension.isEmpty()) dialog.setDefaultSuffix(r.defaultExtension);
  if (!r.suggestedName.isEmpty()) dialog.selectFile(r.suggestedName);
  // The replace question is asked through the prompts seam (askForFile).
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // A dialog that is accepted but has nothing selected counts as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Always given back as an absolute path.
  return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
}

}  // namespace platform

namespace platform {

bool DialogPrompts::setUpPrinter(QPrinter& printer, QWidget* owner) {
  if (owner) {
    // The dialog comes over its window, brought to the front for it.
    owner->raise();
    owner->activateWindow();
  }
  QPrintDialog dialog(&printer, owner ? owner : QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform
