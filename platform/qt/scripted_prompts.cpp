/*
 * Answers prompts from queues that a test fills: each call records its request, then takes the
 * next queued answer or file path in order.
 */
#include "platform/qt/scripted_prompts.h"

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
  // A null path queued in the list is a cancelled dialog, as an empty queue is.
  if (path.isNull()) return std::nullopt;
  return path;
}

}  // namespace platform
