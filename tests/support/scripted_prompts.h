#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/qt/prompts.h"

namespace platform {

// Prompts for tests: records every request and answers from queues filled in
// advance. An unexpected prompt (nothing queued) is answered with the default
// answer or a cancelled dialog, and is still recorded for the test to see.
class ScriptedPrompts : public Prompts {
 public:
  ScriptedPrompts() { setPrompts(this); }
  ~ScriptedPrompts() override { setPrompts(nullptr); }

  void answerNext(PromptAnswer a) { answers_.push_back(a); }
  // Where the next print goes (a PDF file); nothing means Cancel.
  void printNextTo(const std::optional<QString>& pdf) {
    prints_.push_back(pdf.value_or(QString()));
  }
  int printRequests() const { return printRequests_; }
  // The window the last print dialog belonged to.
  QWidget* printOwner() const { return printOwner_; }
  // A path to return from the next file dialog; nothing means Cancel.
  void chooseNext(const std::optional<QString>& path) {
    files_.push_back(path.value_or(QString()));
  }
  // Called with each message as it is shown (for work a test does meanwhile).
  std::function<void(const MessageRequest&)> onMessage;
  // Called as each print dialog comes up, before it is answered.
  std::function<void()> onPrintDialog;

  PromptAnswer message(const MessageRequest& request) override;
  std::optional<QString> chooseFile(const FileRequest& request) override;
  bool setUpPrinter(QPrinter& printer, QWidget* owner) override;

  const std::vector<MessageRequest>& messages() const { return messages_; }
  const std::vector<FileRequest>& fileRequests() const { return fileRequests_; }
  void clear() {
    messages_.clear();
    fileRequests_.clear();
  }

 private:
  std::deque<PromptAnswer> answers_;
  std::deque<QString> files_;  // a null string stands for Cancel
  std::deque<QString> prints_;
  int printRequests_ = 0;
  QWidget* printOwner_ = nullptr;
  std::vector<MessageRequest> messages_;
  std::vector<FileRequest> fileRequests_;
};

}  // namespace platform
