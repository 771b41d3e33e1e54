/*
 * Records every message box; a question takes the next scripted answer, or No once the queue is
 * empty, and any other box gets Ok.
 */
#include "widgets/Headless.h"

namespace widgets {

Answer HeadlessBackend::ShowMessage(const MessageRequest& request) {
  shown.push_back(request);
  if (request.kind != BoxKind::Question) return Answer::Ok;
  if (answers.empty()) return Answer::No;
  Answer a = answers.front();
  answers.pop_front();
  return a;
}

}  // namespace widgets
