// The back-end's entry points: forms in and out of the screen, the event
// loop, message boxes and the shell. The native controls are in Peers.h.
#include "widgets/win32/Win32Backend.h"

#include <commctrl.h>
#include <process.h>

#include <exception>

#include "widgets/win32/Peers.h"

namespace widgets {
namespace win32 {
namespace {

void RegisterClasses(HINSTANCE instance) {
  for (const wchar_t* name : {kFormClass, kPanelClass}) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, name, &existing)) continue;
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = ContainerProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    cls.lpszClassName = name;
    RegisterClassExW(&cls);
  }
}

// ShellExecuteW may hand the request to shell extensions, which want COM on
// the calling thread.
void PrepareCom(bool& ready) {
  if (ready) return;
  ready = true;
  using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
  const DynamicFn<CoInitializeExFn> init(L"ole32.dll", "CoInitializeEx");
  constexpr DWORD kApartmentThreaded = 0x2, kDisableOle1Dde = 0x4;
  if (init) init(nullptr, kApartmentThreaded | kDisableOle1Dde);
}

constexpr wchar_t kPostClass[] = L"QuorrelPost";
constexpr UINT kRunPosted = WM_APP + 1;

// Runs the actions other threads post, in their order. They only show
// progress: one that fails is dropped rather than unwound through Windows.
LRESULT CALLBACK PostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunPosted) return DefWindowProcW(window, message, wParam, lParam);
  std::unique_ptr<std::function<void()>> action(reinterpret_cast<std::function<void()>*>(lParam));
  try {
    (*action)();
  } catch (...) {
  }
  return 0;
}

HWND MakePostWindow(HINSTANCE instance) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof(cls);
  cls.lpfnWndProc = PostProc;
  cls.hInstance = instance;
  cls.lpszClassName = kPostClass;
  RegisterClassExW(&cls);
  // A message-only window: never shown, never among the top-level windows.
  return CreateWindowExW(0, kPostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                         nullptr);
}

struct AsideJob {
  const std::function<void()>* work;
  std::exception_ptr error;
};

unsigned __stdcall RunAsideJob(void* data) {
  auto* job = static_cast<AsideJob*>(data);
  try {
    (*job->work)();
  } catch (...) {
    job->error = std::current_exception();
  }
  return 0;
}

// The thread RunAside's work runs on, made for the first and kept for the
// process: under Wine a new thread costs milliseconds when it starts (its
// libraries' start reads the registry) and when it ends (what its work kept
// goes with it). Used from the windows' thread only.
class AsideThread {
 public:
  // Starts `job` there; the event set once it has run, or null when the
  // thread is busy (a RunAside inside another's loop) or cannot be made.
  HANDLE Start(AsideJob* job) {
    if (busy_ || !Ready()) return nullptr;
    job_ = job;
    busy_ = true;
    ResetEvent(done_);
    SetEvent(wake_);
    return done_;
  }
  // The job has run: the thread takes the next.
  void Finished() { busy_ = false; }

 private:
  bool Ready() {
    if (thread_) return true;
    if (!wake_) wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!done_) done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!wake_ || !done_) return false;
    thread_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Loop, this, 0, nullptr));
    return thread_ != nullptr;
  }
  static unsigned __stdcall Loop(void* self) {
    auto* aside = static_cast<AsideThread*>(self);
    for (;;) {
      WaitForSingleObject(aside->wake_, INFINITE);
      RunAsideJob(aside->job_);
      SetEvent(aside->done_);
    }
  }

  HANDLE thread_ = nullptr, wake_ = nullptr, done_ = nullptr;
  AsideJob* job_ = nullptr;
  bool busy_ = false;
};

}  // namespace
}  // namespace win32

using win32::BackendState;
using win32::FormPeer;
using win32::NativePeer;

Win32Backend::Win32Backend() : state_(std::make_unique<BackendState>()) {
  state_->instance = GetModuleHandleW(nullptr);
  InitCommonControls();
  win32::RegisterClasses(state_->instance);
  thread_ = GetCurrentThreadId();
}

Win32Backend::~Win32Backend() {
  state_->closing = true;
  if (postWindow_) DestroyWindow(postWindow_);
  // Owned dialogs go with their owner; the main form is the first.
  for (auto it = state_->forms.rbegin(); it != state_->forms.rend(); ++it)
    if (IsWindow((*it)->window())) DestroyWindow((*it)->window());
}

// A form's window and controls are made when it is first shown: a dialog the
// player never opens costs nothing at start.
void Win32Backend::Realize(Form& form) {
  if (state_->PeerOf(form)) return;
  // A form's peer is a FormPeer (BackendState::Adopt).
  state_->forms.push_back(static_cast<FormPeer*>(&state_->Adopt(form)));
}

void Win32Backend::ShowForm(Form& form) {
  FormPeer* peer = state_->FormOf(form);
  if (!peer) return;
  {
    win32::Mirroring mirroring(*state_);
    if (!peer->window()) {
      HWND owner = nullptr;
      if (Form* main = form.app().mainForm(); main && main != &form)
        if (NativePeer* mainPeer = state_->PeerOf(*main)) owner = mainPeer->window();
      peer->Create(owner);
      if (!peer->window()) return;
    }
    peer->Materialize();
  }
  ShowWindow(peer->window(), SW_SHOW);
  SetForegroundWindow(peer->window());
  UpdateWindow(peer->window());
}

void Win32Backend::HideForm(Form& form) {
  NativePeer* peer = state_->PeerOf(form);
  if (!peer || !peer->window()) return;
  ShowWindow(peer->window(), SW_HIDE);
  // Wakes the loop, which ends once the application is terminated.
  PostMessageW(nullptr, WM_NULL, 0, 0);
}

void Win32Backend::ProcessMessage(MSG& msg) {
  if (msg.hwnd) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (root && state_->FormOf(root) && IsDialogMessageW(root, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32Backend::RunLoop(Application& app) {
  MSG msg;
  while (!app.terminated()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    ProcessMessage(msg);
  }
}

void Win32Backend::RunAside(const std::function<void()>& work, unsigned slowMs,
                            const std::function<void()>& slow, unsigned everyMs) {
  // Made on the windows' thread when first needed: no cost at start.
  if (!postWindow_) postWindow_ = win32::MakePostWindow(state_->instance);
  win32::AsideJob job{&work, nullptr};
  // Never destroyed: its thread waits on it until the process ends.
  static win32::AsideThread* const kept = new win32::AsideThread;
  HANDLE thread = nullptr;  // one of this run's own, when the kept one is busy
  HANDLE done = kept->Start(&job);
  if (!done) {
    thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, win32::RunAsideJob, &job, 0, nullptr));
    if (!thread) {
      work();
      return;
    }
    done = thread;
  }
  DWORD start = GetTickCount();
  bool slowSeen = false;
  bool quit = false;
  WPARAM quitCode = 0;
  // What the window's side threw waits for the work to end: the work still
  // refers to the caller's state.
  std::exception_ptr thrown;
  for (;;) {
    DWORD wait = INFINITE;
    if (!thrown && (!slowSeen || everyMs != 0)) {
      const DWORD due = slowSeen ? everyMs : slowMs;
      const DWORD passed = GetTickCount() - start;
      wait = passed >= due ? 0 : due - passed;
    }
    const DWORD woke = MsgWaitForMultipleObjects(1, &done, FALSE, wait, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) break;
    try {
      if (woke == WAIT_TIMEOUT) {
        slowSeen = true;
        start = GetTickCount();
        if (slow && !thrown) slow();
        continue;
      }
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          quit = true;
          quitCode = msg.wParam;
          continue;
        }
        ProcessMessage(msg);
      }
    } catch (...) {
      if (!thrown) thrown = std::current_exception();
    }
  }
  WaitForSingleObject(done, INFINITE);
  if (thread) {
    CloseHandle(thread);
  } else {
    kept->Finished();
  }
  // What the run posted just before it ended may refer to its caller's
  // state, which is gone once this returns: it runs now.
  MSG posted;
  while (PeekMessageW(&posted, postWindow_, win32::kRunPosted, win32::kRunPosted, PM_REMOVE))
    DispatchMessageW(&posted);
  // The outer loop sees the end it was asked for.
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  if (job.error) std::rethrow_exception(job.error);
  if (thrown) std::rethrow_exception(thrown);
}

void Win32Backend::Post(std::function<void()> action) {
  if (GetCurrentThreadId() == thread_ || !postWindow_) {
    action();
    return;
  }
  auto* posted = new std::function<void()>(std::move(action));
  if (!PostMessageW(postWindow_, win32::kRunPosted, 0, reinterpret_cast<LPARAM>(posted)))
    delete posted;
}

Answer Win32Backend::ShowMessage(const MessageRequest& request) {
  // Owned by the active form, or else the main form; every other form is
  // disabled while the box is up.
  HWND owner = nullptr;
  HWND active = GetActiveWindow();
  if (active && state_->FormOf(active) && IsWindowVisible(active)) owner = active;
  if (!owner && !state_->forms.empty() && IsWindowVisible(state_->forms.front()->window()))
    owner = state_->forms.front()->window();
  std::vector<HWND> disabled;
  for (FormPeer* form : state_->forms) {
    HWND window = form->window();
    if (window && window != owner && IsWindowVisible(window) && IsWindowEnabled(window)) {
      EnableWindow(window, FALSE);
      disabled.push_back(window);
    }
  }
  const int dpi = win32::WindowDpi(owner);
  Font font;
  font.height = ScaleForDpi(font.height, dpi);
  const Answer answer =
      win32::RunMessageBox(state_->instance, owner, request, state_->FontFor(font, dpi), dpi);
  for (HWND window : disabled) EnableWindow(window, TRUE);
  return answer;
}

void Win32Backend::OpenWithShell(const std::string& target) {
  win32::PrepareCom(state_->comReady);
  // Looked up rather than imported: loading shell32 and what it pulls in
  // would slow every start for a link few players click.
  using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const win32::DynamicFn<ShellExecuteFn> shellExecute(L"shell32.dll", "ShellExecuteW");
  if (!shellExecute) return;
  HWND owner = state_->forms.empty() ? nullptr : state_->forms.front()->window();
  shellExecute(owner, L"open", win32::Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

HWND Win32Backend::WindowOf(const Control& control) const {
  NativePeer* peer = state_->PeerOf(control);
  return peer ? peer->window() : nullptr;
}

}  // namespace widgets
