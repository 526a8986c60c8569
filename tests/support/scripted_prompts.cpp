/*
 * Each scripted prompt records its request (print dialogs are counted, and their owner kept), runs
 * the test's hook if one is set, then takes the front of its queue. An empty queue yields the
 * request's default answer, nullopt or false.
 */
#include "tests/support/scripted_prompts.h"

#include <QPrinter>

namespace platform {

PromptAnswer ScriptedPrompts::message(const MessageRequest& request) {
  messages_.push_back(request);
  if (onMessage) onMessage(request);
  if (answers_.empty()) return request.defaultAnswer;
  PromptAnswer a = answers_.front();
  answers_.pop_front();
  return a;
}

std::optional<QString> ScriptedPrompts::chooseFile(const FileRequest& request) {
  fileRequests_.push_back(request);
  if (files_.empty()) return std::nullopt;
  const QString path = files_.front();
  files_.pop_front();
  // A null string, queued by chooseNext(nullopt), means Cancel.
  if (path.isNull()) return std::nullopt;
  return path;
}

bool ScriptedPrompts::setUpPrinter(QPrinter& printer, QWidget* owner) {
  ++printRequests_;
  printOwner_ = owner;
  if (onPrintDialog) onPrintDialog();
  if (prints_.empty()) return false;
  const QString pdf = prints_.front();
  prints_.pop_front();
  // A null entry from printNextTo(nullopt) cancels, leaving the printer untouched.
  if (pdf.isNull()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  return true;
}

}  // namespace platform
