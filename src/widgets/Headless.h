// A back-end without windows, for tests: message boxes take scripted answers
// and are recorded; shell requests are recorded instead of carried out.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "widgets/Application.h"

namespace widgets {

class HeadlessBackend : public Backend {
 public:
  // Forms are laid out for this screen dpi when their window would be made.
  void Realize(Form& form) override { form.SetDpi(dpi); }
  void ShowForm(Form&) override {}
  void HideForm(Form&) override {}
  void RunLoop(Application&) override {}
  Answer ShowMessage(const MessageRequest& request) override;
  void OpenWithShell(const std::string& target) override { opened.push_back(target); }
  // The work runs here and now; with `slowWork` it counts as slow, so that
  // what shows during a long piece of work shows first.
  void RunAside(const std::function<void()>& work, unsigned slowMs,
                const std::function<void()>& slow, unsigned everyMs = 0) override {
    ++workRuns;
    if (slowWork && slow) slow();
    Backend::RunAside(work, slowMs, slow, everyMs);
    // The window's last look comes after the work, as on Windows.
    if (slowWork && slow && everyMs) slow();
  }

  int dpi = kDesignDpi;
  // Answers for the next question boxes, in order; No when none is left.
  std::deque<Answer> answers;
  std::vector<MessageRequest> shown;
  std::vector<std::string> opened;
  bool slowWork = false;
  int workRuns = 0;
};

// A canvas that remembers every line drawn.
class RecordingCanvas : public Canvas {
 public:
  struct Line {
    std::uint32_t color;
    int x0, y0, x1, y1;
  };
  void SetPenColor(std::uint32_t rgb) override { color_ = rgb; }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  void LineTo(int x, int y) override {
    lines.push_back({color_, x_, y_, x, y});
    x_ = x;
    y_ = y;
  }
  std::vector<Line> lines;

 private:
  std::uint32_t color_ = 0;
  int x_ = 0, y_ = 0;
};

}  // namespace widgets
