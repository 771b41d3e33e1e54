// The application object: creates the windows in order, runs the event loop,
// shows message boxes and turns an error that ends a handler into the error box.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/Widgets.h"

namespace widgets {

enum class BoxKind {
  Question,     // caption "Warnung", warning icon, "&Ja" (Enter) and "&Nein" (Esc)
  Information,  // the program's title, no icon, "OK"
  Error,        // the program's title, error icon, "OK"
};

enum class Answer { Yes, No, Ok };

struct MessageRequest {
  BoxKind kind;
  std::string caption;
  std::string text;
  // A question whose "yes" would do something hard to take back: Enter
  // answers no.
  bool defaultNo = false;
};

// What draws and runs the windows.
class Backend {
 public:
  virtual ~Backend() = default;
  // The form's design is complete: make its native window (hidden).
  virtual void Realize(Form& form) = 0;
  virtual void ShowForm(Form& form) = 0;
  virtual void HideForm(Form& form) = 0;
  // Runs the event loop until the main form has closed.
  virtual void RunLoop(Application& app) = 0;
  // Shows a modal message box and waits for the answer. Closing the box or
  // pressing Esc answers No; an information or error box answers Ok.
  virtual Answer ShowMessage(const MessageRequest& request) = 0;
  // Hands a target such as "mailto:..." to the system's handler, as one
  // argument and never through a command line.
  virtual void OpenWithShell(const std::string& target) = 0;
  // Runs `work` to its end while the windows keep answering: on a thread of
  // its own, the event loop going on meanwhile, where the back-end can;
  // otherwise here and now. What `work` throws is thrown here again. `slow`
  // runs on the windows' thread once, when the work is still running after
  // `slowMs`, and then every `everyMs` while it runs unless that is 0, so
  // that the window can show what the work has come to.
  virtual void RunAside(const std::function<void()>& work, unsigned slowMs,
                        const std::function<void()>& slow, unsigned everyMs = 0);
  // Runs `action` on the windows' thread: at once when called there, soon
  // (in order) when called from the thread of RunAside's work.
  virtual void Post(std::function<void()> action);
};

class Application {
 public:
  // `exePath` gives the program's title: the file name up to its first dot.
  Application(Backend& backend, const std::string& exePath);
  ~Application();

  Backend& backend() { return backend_; }
  const std::string& title() const { return title_; }

  // Creates a form; its construction (and so FormCreate) runs under the error
  // guard. The first form created is the main form.
  template <class F, class... Args>
  F& CreateForm(Args&&... args) {
    auto form = std::make_unique<F>(*this, std::forward<Args>(args)...);
    F& ref = *form;
    Adopt(std::move(form));
    return ref;  // Adopt ran its creation handler and made its window
  }
  Form* mainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Shows the main form and runs the loop until it closes. Returns 0.
  int Run();
  bool terminated() const { return terminated_; }
  void Terminate() { terminated_ = true; }

  // Runs `action`; an error escaping it is shown in the error box.
  void Guard(const std::function<void()>& action);
  void ShowException(const std::exception& error);

  Answer Question(const std::string& text, bool defaultNo = false);
  void Information(const std::string& text);

 private:
  void Adopt(std::unique_ptr<Form> form);
  Backend& backend_;
  std::string title_;
  std::vector<std::unique_ptr<Form>> forms_;
  bool terminated_ = false;
};

// The program's title from its file path: the name up to the first dot, in
// lower case after its first letter.
std::string TitleFromPath(const std::string& path);

// The error box's text: a full stop is added when the last character's code
// is above that of the full stop.
std::string ErrorBoxText(const std::string& message);

}  // namespace widgets
