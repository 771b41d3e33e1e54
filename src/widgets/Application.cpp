/*
 * Builds the application around a back-end. Forms are owned in creation order, with the first as
 * the main form. Handlers run under Guard, so a std::exception becomes the error box, and every
 * box goes through the back-end.
 */
#include "widgets/Application.h"

#include "sys/Errors.h"

namespace widgets {

// For C:\Games\SETUP.EXE the part after the last separator, "SETUP.EXE", is cut at its first dot
// and lowered after its first letter to "Setup".
std::string TitleFromPath(const std::string& path) {
  std::size_t start = path.find_last_of("\\/:");
  start = start == std::string::npos ? 0 : start + 1;
  std::string name = path.substr(start);
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 1; i < name.size(); ++i)
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  return name;
}

std::string ErrorBoxText(const std::string& message) {
  // In UTF-8 every byte of a non-ASCII character is above '.', as the
  // character itself is in the program's code page.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}


void Backend::RunAside(const std::function<void()>& work, unsigned, const std::function<void()>&,
                       unsigned) {
  // The default runs the work on this thread and never calls `slow`.
  work();
}

void Backend::Post(std::function<void()> action) { action(); }

Application::Application(Backend& backend, const std::string& exePath)
    : backend_(backend), title_(TitleFromPath(exePath)) {}

Application::~Application() = default;

void Application::Adopt(std::unique_ptr<Form> form) {
  // The reference is taken before the form moves into forms_, which owns it from then on.
  Form& ref = *form;
  forms_.push_back(std::move(form));
  Guard([&] { ref.FormCreate(); });
  backend_.Realize(ref);
}

int Application::Run() {
  if (Form* main = mainForm()) {
    main->Show();
    // If Terminate was called while the form was being shown, the loop is skipped.
    if (!terminated_) backend_.RunLoop(*this);
  }
  return 0;
}

void Application::Guard(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void Application::ShowException(const std::exception& error) {
  backend_.ShowMessage({BoxKind::Error, title_, ErrorBoxText(error.what())});
}

Answer Application::Question(const std::string& text, bool defaultNo) {
  return backend_.ShowMessage({BoxKind::Question, "Warnung", text, defaultNo});
}

void Application::Information(const std::string& text) {
  backend_.ShowMessage({BoxKind::Information, title_, text});
}

}  // namespace widgets
