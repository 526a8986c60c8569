#pragma once

#include "platform/qt/prompts.h"

namespace platform {

// The real prompts: QMessageBox and QFileDialog.
class DialogPrompts : public Prompts {
 public:
  PromptAnswer message(const MessageRequest& request) override;
  std::optional<QString> chooseFile(const FileRequest& request) override;
  bool setUpPrinter(QPrinter& printer, QWidget* owner) override;
};

// The Qt name-filter list for (description, pattern) pairs: the pattern goes
// into the parentheses Qt reads, so "All files (*.*)" with "*.*" matches every
// file, including names without a dot.
QStringList qtNameFilters(const QList<QPair<QString, QString>>& filters);

}  // namespace platform
