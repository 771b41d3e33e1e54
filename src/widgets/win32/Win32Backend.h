// The Win32 back-end: every component becomes a native control, wide-character
// API only. Forms are dialog-framed top-level windows; the notebook and its
// pages are plain panels, so no tab ever shows.
//
// The back-end must outlive the Application that uses it (the application
// holds a reference to it), and everything runs on the thread that made it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "widgets/Application.h"

namespace widgets {

namespace win32 {
struct BackendState;
}

class Win32Backend : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  void Realize(Form& form) override;
  void ShowForm(Form& form) override;
  void HideForm(Form& form) override;
  void RunLoop(Application& app) override;
  Answer ShowMessage(const MessageRequest& request) override;
  void OpenWithShell(const std::string& target) override;
  // Windows' own bitmap reader, which the program hands the wizard; throws
  // sys::Error("Bitmap ist ungültig") for a file that is not a bitmap.
  std::unique_ptr<Bitmap> ReadBitmap(const sys::FileSystem& fs, const std::string& path);
  // The work on a thread of its own; this thread runs the event loop until
  // it has ended.
  void RunAside(const std::function<void()>& work, unsigned slowMs,
                const std::function<void()>& slow, unsigned everyMs = 0) override;
  void Post(std::function<void()> action) override;

  // The native window of a form or control; nullptr until it is first shown
  // (a form's controls get theirs with it) and for images, which their
  // parent draws.
  HWND WindowOf(const Control& control) const;

  // One message of the event loop: the dialog keys of the form it belongs to
  // (Tab, arrows; Enter and Esc press nothing), else the usual dispatch.
  void ProcessMessage(MSG& msg);

 private:
  std::unique_ptr<win32::BackendState> state_;
  DWORD thread_ = 0;           // the windows' thread
  HWND postWindow_ = nullptr;  // receives Post's actions from RunAside's work
};

}  // namespace widgets
