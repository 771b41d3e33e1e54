/*
 * Controls hold their own state, and each setter tells the back-end through the peer only when a
 * value really changes. User* entry points ignore disabled or hidden controls and run handlers
 * through the application's error guard, while programmatic setters raise no change events. A Form
 * builds its controls from a design table, owns them, links each to its parent and lays everything
 * out for a dpi from the design values. Pictures are scaled bilinearly in whole-number arithmetic,
 * and the folder list and drive box pair up to browse folders.
 */
#include "widgets/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sys/Bitmap.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/WinPath.h"
#include "widgets/Application.h"

namespace widgets {

// Widened to long long so that value * dpi cannot overflow; halves round away from zero, e.g. 1 at
// 144 dpi: (144 + 48) / 96 = 2, and -1 gives (-144 - 48) / 96 = -2.
int ScaleForDpi(int value, int dpi) {
  const long long product = static_cast<long long>(value) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                       : (product - half) / kDesignDpi);
}

Rect KeepOnWorkArea(Rect window, const Rect& workArea) {
  const int right = workArea.left + workArea.width;
  const int bottom = workArea.top + workArea.height;
  // Pulled back from the right and bottom first, then pushed onto the left and top, so an
  // oversized window ends with its top-left on the area: width 1000 on a 0..800 area gives -200,
  // then 0.
  if (window.left + window.width > right) window.left = right - window.width;
  if (window.top + window.height > bottom) window.top = bottom - window.height;
  window.left = std::max(window.left, workArea.left);
  window.top = std::max(window.top, workArea.top);
  return window;
}

Control::Control(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
Control::~Control() = default;

// Walks up to the root; a control not yet attached to a form finds no form.
Form* Control::form() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  return c->kind_ == Kind::Form ? static_cast<Form*>(c) : nullptr;
}

void Control::AddChild(Control* child) {
  child->parent_ = this;
  children_.push_back(child);
}

void Control::Notify(Property what) {
  if (peer) peer->Changed(*this, what);
}

void Control::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Notify(Property::Text);
}

void Control::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Notify(Property::Enabled);
}

void Control::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  Notify(Property::Visible);
}

// Checks this control and every ancestor: any hidden one, or a page that is not its notebook's
// active page, makes it not showing.
bool Control::Showing() const {
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
    if (c->kind_ == Kind::Page && c->parent_ &&
        static_cast<const Notebook*>(c->parent_)->ActivePageControl() != c)
      return false;
  }
  return true;
}

void Control::SetFocus() {
  // Records the focus on the form when there is one; the back-end is told either way.
  if (Form* f = form()) f->focused = this;
  Notify(Property::Focus);
}

// Neither checks enabled or showing state nor guards: exceptions from the handler reach the
// caller.
void Control::Click() {
  if (OnClick) OnClick(*this);
}

void Control::UserClick() {
  if (!enabled_ || !Showing()) return;
  Fire(OnClick);
}

void Control::Fire(const std::function<void(Control&)>& handler) {
  // Without a form there is no guard, so the action runs directly and its exceptions propagate.
  if (handler) Guarded([&] { handler(*this); });
}

void Control::Guarded(const std::function<void()>& action) {
  if (Form* f = form()) {
    f->app().Guard(action);
  } else {
    action();
  }
}

void CheckBox::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  Notify(Property::Checked);
}

void CheckBox::UserClick() {
  if (!enabled() || !Showing()) return;
  // Toggled before the handler runs, so the handler sees the new state.
  SetChecked(!checked_);
  Fire(OnClick);
}

// Changes the state and tells the back-end but runs no handler; used for the siblings being
// cleared.
void RadioButton::SetCheckedQuietly(bool on) {
  if (on == checked_) return;
  checked_ = on;
  Notify(Property::Checked);
}

void RadioButton::SetChecked(bool on) {
  if (on == checked_) return;
  if (!on) {
    SetCheckedQuietly(false);
    return;
  }
  // Only RadioButton siblings under the same parent are cleared; a parentless button clears
  // nothing.
  if (parent()) {
    for (Control* sibling : parent()->children())
      if (sibling != this && sibling->kind() == Kind::RadioButton)
        static_cast<RadioButton*>(sibling)->SetCheckedQuietly(false);
  }
  SetCheckedQuietly(true);
  // Click, not Fire: a programmatic check runs the handler unguarded.
  Click();
}

void RadioButton::UserClick() {
  // Clicking an already checked button does nothing, as a radio button cannot be unchecked by the
  // user.
  if (!enabled() || !Showing() || checked_) return;
  Guarded([&] { SetChecked(true); });
}

void Edit::UserType(const std::string& text) {
  if (!enabled() || !Showing()) return;
  SetText(text);
  Fire(OnChange);
}

void ComboBox::SetItems(std::vector<std::string> items) {
  // New rows leave no row chosen; the text is left as it was.
  items_ = std::move(items);
  itemIndex_ = -1;
  Notify(Property::Items);
}

void ComboBox::AddItem(const std::string& item) {
  // Appending keeps the current choice, since existing indices stay valid.
  items_.push_back(item);
  Notify(Property::Items);
}

void ComboBox::ClearItems() {
  items_.clear();
  itemIndex_ = -1;
  Notify(Property::Items);
}

void ComboBox::ReplaceItem(int i, const std::string& item) {
  // An index outside the rows is ignored.
  if (i < 0 || i >= static_cast<int>(items_.size())) return;
  items_[static_cast<std::size_t>(i)] = item;
  if (itemIndex_ == i) itemIndex_ = -1;
  Notify(Property::Items);
}

void ComboBox::SetItemIndex(int i) {
  // Any out-of-range index becomes -1 instead of failing; with -1 the text keeps its old value.
  if (i < -1 || i >= static_cast<int>(items_.size())) i = -1;
  itemIndex_ = i;
  // Writes text_ directly: the SetText override would reset the index just set.
  if (i >= 0) text_ = items_[static_cast<std::size_t>(i)];
  Notify(Property::ItemIndex);
}

void ComboBox::SetText(const std::string& text) {
  // Unlike Control::SetText, this always notifies, even when the text is the same.
  itemIndex_ = -1;
  text_ = text;
  Notify(Property::Text);
}

void ComboBox::UserSelect(int i) {
  if (!enabled() || !Showing()) return;
  // Out-of-range user choices are ignored, whereas SetItemIndex would clear the choice.
  if (i < 0 || i >= static_cast<int>(items_.size())) return;
  SetItemIndex(i);
  Fire(OnChange);
}

void ComboBox::UserType(const std::string& text) {
  if (!enabled() || !Showing()) return;
  SetText(text);
  Fire(OnChange);
}

void Memo::Clear() {
  lines_.clear();
  caretLine = 0;
  Notify(Property::Lines);
}

void Memo::Append(const std::string& line) {
  lines_.push_back(line);
  // The caret follows the appended line so that the back-end scrolls to the end.
  caretLine = lines_.size() - 1;
  Notify(Property::Lines);
}

void Memo::SetLine(std::size_t i, const std::string& line) {
  // Lines that do not exist are not added; the call does nothing.
  if (i >= lines_.size()) return;
  lines_[i] = line;
  caretLine = i;
  Notify(Property::Lines);
}

void ListBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Notify(Property::Items);
}

void ListBox::SetItemIndex(int i) {
  if (i < -1 || i >= static_cast<int>(items_.size())) i = -1;
  itemIndex_ = i;
  Notify(Property::ItemIndex);
}

void ListBox::UserSelect(int i) {
  if (!enabled() || !Showing()) return;
  if (i < 0 || i >= static_cast<int>(items_.size())) return;
  SetItemIndex(i);
  Fire(OnChange);
}

void ListBox::UserOpen(int i) {
  if (!enabled() || !Showing()) return;
  if (i < 0 || i >= static_cast<int>(items_.size())) return;
  SetItemIndex(i);
  Fire(OnClick);
}

std::unique_ptr<Bitmap> ReadBitmapFile(const sys::FileSystem& fs, const std::string& path) {
  std::string bytes;
  // A nonzero error code from the read is thrown as an I/O error; the bytes are then decoded by
  // the sys bitmap reader.
  if (unsigned err = fs.ReadAll(path, bytes)) throw sys::InOutError(err);
  return sys::DecodeBitmap(bytes);
}

Bitmap ScaleBitmap(const Bitmap& source, int dpi, int maxWidth, int maxHeight) {
  Bitmap out;
  // Empty or inconsistent input (a side of zero or less, a dpi of zero or less, or a pixel count
  // that does not match width * height) gives an empty bitmap.
  if (source.width <= 0 || source.height <= 0 || dpi <= 0 ||
      source.pixels.size() !=
          static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height))
    return out;
  // The limits cut the scaled size rather than shrinking the scale, so a too-large result keeps
  // its top-left part.
  out.width = std::max(0, std::min(ScaleForDpi(source.width, dpi), maxWidth));
  out.height = std::max(0, std::min(ScaleForDpi(source.height, dpi), maxHeight));
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // Where a target pixel's centre falls in the source: the two neighbours on
  // each axis and the weight of the second. Worked out in whole numbers, so
  // that a centre halfway between two pixels is exactly halfway on every
  // compiler: (i + 1/2) * 96 / dpi - 1/2 = ((2i + 1) * 96 - dpi) / (2 * dpi).
  struct Tap {
    int first, second;
    double weight;
  };
  // Worked example at 192 dpi (denominator 384): i = 0 gives -96, so pixel 0 with weight 0; i = 1
  // gives 96, so pixel 0 with weight 0.25; i = 3 gives 480, so pixel 1 with weight 0.25. At 96 dpi
  // the numerator is 192i, giving pixel i with weight 0.
  auto taps = [dpi](int count, int sourceCount) {
    std::vector<Tap> result(static_cast<std::size_t>(count));
    const long long denominator = 2LL * dpi;
    for (int i = 0; i < count; ++i) {
      const long long numerator = (2LL * i + 1) * kDesignDpi - dpi;
      Tap tap{0, 0, 0.0};
      // Centres before the first source centre (zero or negative numerator) take the first pixel
      // unblended.
      if (numerator > 0) {
        tap.first = static_cast<int>(numerator / denominator);
        tap.weight =
            static_cast<double>(numerator % denominator) / static_cast<double>(denominator);
      }
      // Centres at or past the last source pixel take that pixel alone, so that second never reads
      // past the edge.
      if (tap.first >= sourceCount - 1) {
        tap.first = sourceCount - 1;
        tap.weight = 0.0;
      }
      tap.second = std::min(tap.first + 1, sourceCount - 1);
      result[static_cast<std::size_t>(i)] = tap;
    }
    return result;
  };
  const std::vector<Tap> columns = taps(out.width, source.width);
  const std::vector<Tap> rows = taps(out.height, source.height);
  auto pixel = [&source](int x, int y) {
    return source.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
                         static_cast<std::size_t>(x)];
  };
  std::size_t at = 0;
  for (const Tap& row : rows) {
    for (const Tap& column : columns) {
      const std::uint32_t corners[4] = {
          pixel(column.first, row.first), pixel(column.second, row.first),
          pixel(column.first, row.second), pixel(column.second, row.second)};
      std::uint32_t rgb = 0;
      // Only the three low bytes (shifts 0, 8 and 16) are blended; the top byte of each output
      // pixel stays zero.
      for (int shift = 0; shift <= 16; shift += 8) {
        auto channel = [shift](std::uint32_t p) {
          return static_cast<double>((p >> shift) & 0xFF);
        };
        // Blends across each row pair first, then between the two rows, then rounds and clamps to
        // 0..255.
        const double top =
            channel(corners[0]) + (channel(corners[1]) - channel(corners[0])) * column.weight;
        const double bottom =
            channel(corners[2]) + (channel(corners[3]) - channel(corners[2])) * column.weight;
        const long value = std::lround(top + (bottom - top) * row.weight);
        rgb |= static_cast<std::uint32_t>(std::clamp(value, 0L, 255L)) << shift;
      }
      // Output is filled row by row, matching the row-major layout that pixel() reads.
      out.pixels[at++] = rgb;
    }
  }
  return out;
}

void Image::SetPicture(std::unique_ptr<Bitmap> picture) {
  picture_ = std::move(picture);
  Notify(Property::Picture);
}

const Page* Notebook::ActivePageControl() const {
  // Treats the children as pages in design order; with no pages, or an index out of range, there
  // is no active page.
  if (active_ < 0 || active_ >= static_cast<int>(children().size())) return nullptr;
  return static_cast<const Page*>(children()[static_cast<std::size_t>(active_)]);
}

std::string Notebook::ActivePageCaption() const {
  const Page* p = ActivePageControl();
  return p ? p->text() : std::string();
}

void Notebook::SelectPage(int index) {
  // Reselecting the shown page or giving a bad index sends no notification.
  if (index < 0 || index >= static_cast<int>(children().size()) || index == active_) return;
  active_ = index;
  Notify(Property::ActivePage);
}

namespace {

// "C:\Games\Mafia" -> {"C:\", "C:\Games", "C:\Games\Mafia"}
std::vector<std::string> PathChain(const std::string& dir) {
  std::vector<std::string> chain;
  // Anything shorter than a drive root such as "C:\" yields no chain.
  if (dir.size() < 3) return chain;
  chain.push_back(dir.substr(0, 3));
  for (std::size_t i = 3; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '\\')
      if (i > 3) chain.push_back(dir.substr(0, i));
  return chain;
}

}  // namespace

void DirectoryListBox::SetDirectory(const std::string& path) {
  std::string dir = sys::winpath::ShownFolder(path);
  // A bare drive such as "C:" becomes its root "C:\".
  if (dir.size() == 2 && dir[1] == ':') dir += '\\';
  // A missing root is reported as not ready, and any other missing folder as path not found;
  // nothing has been changed yet when this throws.
  if (!fs_.IsFolder(dir))
    throw sys::InOutError(dir.size() == 3 ? sys::kErrorNotReady : sys::kErrorPathNotFound);
  std::vector<Row> rows;
  const auto chain = PathChain(dir);
  int level = 0;
  for (const auto& p : chain) {
    // Each chain row shows the root in full or else only its last component, indented by its
    // depth.
    const std::size_t cut = p.size() == 3 ? 0 : p.rfind('\\') + 1;
    rows.push_back({p.size() == 3 ? p : p.substr(cut), p, level++});
  }
  // Appends a backslash except at a root, which already ends in one; subfolders sit one level
  // below the current folder.
  const std::string prefix = dir.size() == 3 ? dir : dir + "\\";
  for (const auto& sub : fs_.ListFolders(prefix)) rows.push_back({sub, prefix + sub, level});
  // State is replaced before the event, so the handler sees the new folder; the event runs
  // unguarded, and only when the folder differs.
  const bool changed = dir != directory_;
  directory_ = dir;
  rows_ = std::move(rows);
  // Highlights the current folder, which is the last row of the chain.
  itemIndex_ = static_cast<int>(chain.size()) - 1;
  Notify(Property::Items);
  if (changed && OnChange) OnChange(*this);
}

// Moves only the highlight and raises no event; opening a row is what changes folder.
void DirectoryListBox::UserSelect(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  itemIndex_ = row;
  Notify(Property::ItemIndex);
}

void DirectoryListBox::UserOpen(int row) {
  if (!enabled() || !Showing()) return;
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Copied because SetDirectory replaces rows_, which would leave a reference into it dangling.
  const std::string target = rows_[static_cast<std::size_t>(row)].path;
  Guarded([&] { SetDirectory(target); });
}

DriveComboBox::DriveComboBox(std::string name, const sys::FileSystem& fs)
    : ComboBox(std::move(name), Kind::DriveComboBox), fs_(fs) {
  std::vector<std::string> drives;
  // Keeps the first two characters of each root, e.g. "C:"; SetItems leaves no drive chosen.
  for (const auto& root : fs_.Drives()) drives.push_back(root.substr(0, 2));
  SetItems(std::move(drives));
}

void DriveComboBox::FollowDirectory() {
  if (!directoryList) return;
  const std::string drive = directoryList->directory().substr(0, 2);
  // If no drive matches, the current choice is left as it is.
  for (std::size_t i = 0; i < items().size(); ++i)
    if (EqualsDrive(items()[i], drive)) {
      SetItemIndex(static_cast<int>(i));
      return;
    }
}

bool DriveComboBox::EqualsDrive(const std::string& a, const std::string& b) {
  // OR-ing 0x20 folds an ASCII letter's case, so "c:" equals "C:"; both strings must be exactly
  // two characters long.
  return a.size() == 2 && b.size() == 2 && (a[0] | 0x20) == (b[0] | 0x20) && a[1] == b[1];
}

void DriveComboBox::UserSelect(int i) {
  if (!enabled() || !Showing()) return;
  if (i < 0 || i >= static_cast<int>(items().size())) return;
  SetItemIndex(i);
  if (!directoryList) return;
  const std::string root = items()[static_cast<std::size_t>(i)] + "\\";
  // A root that cannot be read is reported through the guard after the box has already changed its
  // choice; the event raised is the list's, from SetDirectory, not this box's OnChange.
  Guarded([&] { directoryList->SetDirectory(root); });
}

Form::Form(std::string name, Application& app) : Control(Kind::Form, std::move(name)), app_(app) {
  // Starts hidden so that the first Show counts as turning visible and runs OnShow.
  SetVisible(false);
  tabStop = false;
}

Form::~Form() = default;

namespace {

std::unique_ptr<Control> MakeControl(const Design& d, const sys::FileSystem& fs) {
  switch (d.kind) {
    case Kind::Label:
      return std::make_unique<Label>(d.name);
    case Kind::Button:
      return std::make_unique<Button>(d.name);
    case Kind::RadioButton:
      return std::make_unique<RadioButton>(d.name);
    case Kind::CheckBox:
      return std::make_unique<CheckBox>(d.name);
    case Kind::Edit:
      return std::make_unique<Edit>(d.name);
    case Kind::ComboBox:
      return std::make_unique<ComboBox>(d.name);
    case Kind::Memo:
      return std::make_unique<Memo>(d.name);
    case Kind::ListBox:
      return std::make_unique<ListBox>(d.name);
    case Kind::FileListBox:
      return std::make_unique<ListBox>(d.name, Kind::FileListBox);
    case Kind::Image:
      return std::make_unique<Image>(d.name);
    case Kind::Notebook:
      return std::make_unique<Notebook>(d.name);
    case Kind::Page:
      // A page is built from its caption, which also serves as its name.
      return std::make_unique<Page>(d.text);
    case Kind::DirectoryListBox:
      return std::make_unique<DirectoryListBox>(d.name, fs);
    case Kind::ProgressBar:
      return std::make_unique<ProgressBar>(d.name);
    case Kind::DriveComboBox:
      return std::make_unique<DriveComboBox>(d.name, fs);
    // Form rows never reach here: Build handles them itself.
    case Kind::Form:
      break;
  }
  return nullptr;
}

}  // namespace

void Form::Build(const Design* rows, std::size_t count, const sys::FileSystem& fs) {
  for (std::size_t i = 0; i < count; ++i) {
    const Design& d = rows[i];
    // The form's own row sets its caption and design rectangle instead of making a control.
    if (d.kind == Kind::Form) {
      SetText(d.text);
      design_ = {d.left, d.top, d.width, d.height};
      ApplyDpi(*this);
      continue;
    }
    std::unique_ptr<Control> c = MakeControl(d, fs);
    c->designBounds = {d.left, d.top, d.width, d.height};
    // A page's text is set from its caption in its constructor; for other controls a null text
    // becomes empty.
    if (d.kind != Kind::Page) c->SetText(d.text ? d.text : "");
    c->SetEnabled(!(d.flags & kDisabled));
    c->SetVisible(!(d.flags & kHidden));
    c->tabOrder = d.tabOrder;
    c->tabStop = d.tabOrder >= 0 && !(d.flags & kNoTabStop);
    if (d.flags & kBold) c->font.bold = true;
    // Set before ApplyDpi so that the heading height gets scaled too.
    if (d.flags & kHeading) c->designFontHeight = -20;
    ApplyDpi(*c);
    if (d.flags & kLink) {
      c->font.underline = true;
      c->font.color = 0x00FF0000;  // blue, as 0x00BBGGRR
      c->handCursor = true;
    }
    if (d.kind == Kind::Memo) {
      auto& m = static_cast<Memo&>(*c);
      m.readOnly = d.flags & kReadOnly;
      m.verticalScrollBar = d.flags & kVScroll;
    }
    // Applied before the handlers are bound and before the control gets a parent, so no handler
    // runs and a radio button clears no siblings; the design's marks stand as written.
    if (d.flags & kChecked) {
      if (d.kind == Kind::RadioButton) static_cast<RadioButton&>(*c).SetChecked(true);
      if (d.kind == Kind::CheckBox) static_cast<CheckBox&>(*c).SetChecked(true);
    }
    // Bound now, run later: by then the form is fully built.
    if (d.onClick) c->OnClick = [this, h = d.onClick](Control& sender) { h(*this, sender); };
    if (d.onChange) c->OnChange = [this, h = d.onChange](Control& sender) { h(*this, sender); };
    // A null or empty parent name means the form; a name not found among the rows already built
    // also falls back to the form.
    Control* parent = (d.parent && *d.parent) ? Find(d.parent) : this;
    (parent ? parent : this)->AddChild(c.get());
    // The form owns every control; the children lists only point into controls_.
    controls_.push_back(std::move(c));
  }
}

void Form::SetDpi(int dpi) {
  // Zero, negative or unchanged dpi values are ignored.
  if (dpi <= 0 || dpi == dpi_) return;
  dpi_ = dpi;
  ApplyDpi(*this);
  // Everything is recomputed from the design values, so repeated dpi changes do not accumulate
  // rounding.
  for (const auto& c : controls_) ApplyDpi(*c);
}

void Form::ApplyDpi(Control& control) {
  if (&control == this) {
    outerLeft = Scale(design_.left);
    outerTop = Scale(design_.top);
    clientWidth = Scale(design_.width);
    clientHeight = Scale(design_.height);
    return;
  }
  const Rect& d = control.designBounds;
  // Each value is scaled on its own, so Scale(left) + Scale(width) can differ by one from
  // Scale(left + width).
  control.bounds = {Scale(d.left), Scale(d.top), Scale(d.width), Scale(d.height)};
  control.font.height = Scale(control.designFontHeight);
}

void Form::WrongComponent(std::string_view name, bool exists) const {
  const std::string named(name);
  throw sys::Fault(exists
                             ? "component " + named + " of " + this->name() + " is of another kind"
                             : "no component " + named + " in " + this->name());
}

// Linear search in build order; the first control with that name wins, and no match gives null.
Control* Form::Find(std::string_view name) const {
  for (const auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

void Form::Show() {
  // Taken before SetVisible; an already visible form is only brought forward again, without
  // handlers.
  const bool wasHidden = !visible();
  if (wasHidden && OnShow) app_.Guard([&] { OnShow(); });
  SetVisible(true);
  app_.backend().ShowForm(*this);
  // OnShow runs before the form turns visible and OnShown after the back-end has shown it, both
  // under the guard.
  if (wasHidden && OnShown) app_.Guard([&] { OnShown(); });
}

void Form::Hide() {
  if (!visible()) return;
  SetVisible(false);
  app_.backend().HideForm(*this);
}

void ProgressBar::SetProgress(int position, int max) {
  // Bad values are clamped, not rejected: SetProgress(150, 0) stores max 1, position 1.
  if (max < 1) max = 1;
  if (position < 0) position = 0;
  if (position > max) position = max;
  // Nothing is sent when both values are unchanged.
  if (position == position_ && max == max_) return;
  position_ = position;
  max_ = max;
  Notify(Property::Position);
}

void Form::Close() {
  Hide();
  // The main form ends the application even if it was already hidden.
  if (app_.mainForm() == this) app_.Terminate();
}

void Form::Paint(Canvas& canvas) {
  if (OnPaint) OnPaint(canvas);
}

}  // namespace widgets
