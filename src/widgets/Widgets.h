// A small component layer: forms and controls as plain objects that hold
// their state. A back-end (headless for tests, Win32 for the real window)
// mirrors them; user actions come back in through the User* calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sys/Bitmap.h"
#include "sys/Errors.h"

namespace sys {
class FileSystem;
}

namespace widgets {

class Application;
class Control;
class Form;

enum class Kind {
  Form,
  Label,
  Button,
  RadioButton,
  CheckBox,
  Edit,
  ComboBox,
  Memo,
  ListBox,
  FileListBox,
  Image,
  Notebook,
  Page,
  DirectoryListBox,
  DriveComboBox,
  ProgressBar
};

// What changed on a control, for the back-end.
enum class Property {
  Text,
  Enabled,
  Visible,
  Checked,
  Items,
  ItemIndex,
  ActivePage,
  Picture,
  Lines,
  Focus,
  Position
};

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Designs are in pixels at 96 dpi; a form is laid out for the dpi of its
// screen, every place, size and font height scaled alike.
constexpr int kDesignDpi = 96;

// A design value at `dpi`: value * dpi / 96, rounded half away from zero as
// MulDiv rounds.
int ScaleForDpi(int value, int dpi);

// `window` moved, not resized, so that it lies on `workArea`; one larger than
// the work area keeps its top-left corner (and so its caption) on it.
Rect KeepOnWorkArea(Rect window, const Rect& workArea);

constexpr std::uint32_t kWindowText = 0xFF000000u;  // "use the system colour"

struct Font {
  int height = -11;  // pixels, negative: character height as in LOGFONT
  bool bold = false;
  bool underline = false;
  std::uint32_t color = kWindowText;  // 0x00BBGGRR or kWindowText
};

// The back-end's side of one control.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void Changed(Control& control, Property what) = 0;
};

// Flags of a design row.
enum DesignFlag : unsigned {
  kDisabled = 1u << 0,
  kHidden = 1u << 1,
  kChecked = 1u << 2,
  kBold = 1u << 3,
  kLink = 1u << 4,  // blue, underlined, hand cursor
  kReadOnly = 1u << 5,
  kVScroll = 1u << 6,
  kHeading = 1u << 7,  // font height -20
  kNoTabStop = 1u << 8,
};

// One row of a window design, as a form file would hold it.
class Form;

// A handler in a design row: a form's member function, bound by On<> below
// so that a misspelt name does not compile.
using HandlerFn = void (*)(Form& form, Control& sender);

struct Design {
  const char* name;
  Kind kind;
  const char* parent;  // "" for the form, else the parent's name
  int left, top, width, height;
  const char* text;  // caption or edit text; a page's caption
  unsigned flags;
  int tabOrder;  // -1: takes no focus
  HandlerFn onClick;
  HandlerFn onChange;
};

class Control {
 public:
  Control(Kind kind, std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  Control* parent() const { return parent_; }
  const std::vector<Control*>& children() const { return children_; }
  Form* form();

  // At the form's dpi; the design values stay in designBounds and
  // designFontHeight.
  Rect bounds;
  Font font;
  Rect designBounds;
  int designFontHeight = -11;
  int tabOrder = -1;
  bool tabStop = true;
  bool handCursor = false;

  const std::string& text() const { return text_; }
  virtual void SetText(const std::string& text);
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool visible() const { return visible_; }
  void SetVisible(bool on);
  // Visible, with every parent visible and, inside a notebook, on the shown page.
  bool Showing() const;
  void SetFocus();

  std::function<void(Control&)> OnClick;
  std::function<void(Control&)> OnChange;

  // A programmatic click: runs the click handler as it is.
  virtual void Click();
  // The user clicks (only an enabled, showing control reacts).
  virtual void UserClick();

  Peer* peer = nullptr;
  void AddChild(Control* child);

 protected:
  void Notify(Property what);
  // Runs a handler for a user action through the application's error guard.
  void Fire(const std::function<void(Control&)>& handler);
  // Runs a user action through the application's error guard.
  void Guarded(const std::function<void()>& action);
  std::string text_;

 private:
  Kind kind_;
  std::string name_;
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  bool enabled_ = true;
  bool visible_ = true;
};

class Label : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::Label; }
  explicit Label(std::string name) : Control(Kind::Label, std::move(name)) {}
};

class Button : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::Button; }
  explicit Button(std::string name) : Control(Kind::Button, std::move(name)) {}
};

class CheckBox : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::CheckBox; }
  explicit CheckBox(std::string name) : Control(Kind::CheckBox, std::move(name)) {}
  bool checked() const { return checked_; }
  void SetChecked(bool on);
  void UserClick() override;  // toggles

 private:
  bool checked_ = false;
};

// Radio buttons with the same parent form one group.
class RadioButton : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::RadioButton; }
  explicit RadioButton(std::string name) : Control(Kind::RadioButton, std::move(name)) {}
  bool checked() const { return checked_; }
  // Checking an unchecked button clears the others of its group and then runs
  // its click handler; checking a checked one does nothing. Unchecking runs
  // nothing.
  void SetChecked(bool on);
  void UserClick() override;

 private:
  void SetCheckedQuietly(bool on);
  bool checked_ = false;
};

class Edit : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::Edit; }
  explicit Edit(std::string name) : Control(Kind::Edit, std::move(name)) {}
  // The user types: the new text replaces the old, the change handler runs.
  void UserType(const std::string& text);
};

// An editable drop-down box. Code that changes its rows, chosen row or text
// never raises the change event; a user choice or typing does.
class ComboBox : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::ComboBox || k == Kind::DriveComboBox; }
  explicit ComboBox(std::string name, Kind kind = Kind::ComboBox)
      : Control(kind, std::move(name)) {}
  const std::vector<std::string>& items() const { return items_; }
  int itemIndex() const { return itemIndex_; }
  int dropDownCount = 8;

  void SetItems(std::vector<std::string> items);
  void AddItem(const std::string& item);
  void ClearItems();
  // Removes row i and inserts `item` at the same place; the choice is dropped
  // when it was row i.
  void ReplaceItem(int i, const std::string& item);
  void SetItemIndex(int i);                        // -1 chooses nothing; the text follows the row
  void SetText(const std::string& text) override;  // chooses no row

  virtual void UserSelect(int i);
  void UserType(const std::string& text);

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// Multi-line text; lines are kept as a list.
class Memo : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::Memo; }
  explicit Memo(std::string name) : Control(Kind::Memo, std::move(name)) {}
  bool readOnly = false;
  bool verticalScrollBar = false;
  const std::vector<std::string>& lines() const { return lines_; }
  void Clear();
  void Append(const std::string& line);
  void SetLine(std::size_t i, const std::string& line);
  // Where the caret stands, as (line, column); the back-end scrolls to it.
  std::size_t caretLine = 0;

 private:
  std::vector<std::string> lines_;
};

// A list holder (list box or file list box); never shown in this program.
// A list of rows; one may be chosen. Code that changes the rows or the
// chosen row never raises the change event; a user choice does (OnChange),
// and a double-click or Enter on a row (OnClick).
class ListBox : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::ListBox || k == Kind::FileListBox; }
  explicit ListBox(std::string name, Kind kind = Kind::ListBox) : Control(kind, std::move(name)) {}
  const std::vector<std::string>& items() const { return items_; }
  int itemIndex() const { return itemIndex_; }
  // New rows choose none.
  void SetItems(std::vector<std::string> items);
  void SetItemIndex(int i);  // -1 or out of range: none
  void UserSelect(int i);
  void UserOpen(int i);

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

using Bitmap = sys::Bitmap;

// The portable bitmap reader (sys/Bitmap.h) on a file.
std::unique_ptr<Bitmap> ReadBitmapFile(const sys::FileSystem& fs, const std::string& path);

// A picture as it shows at `dpi`: both sides scaled, smoothly (bilinear, from
// pixel centres), and cut to at most maxWidth x maxHeight from the top-left
// corner. At 96 dpi the pixels stay as they are.
Bitmap ScaleBitmap(const Bitmap& source, int dpi, int maxWidth, int maxHeight);

class Image : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::Image; }
  explicit Image(std::string name) : Control(Kind::Image, std::move(name)) {}
  const Bitmap* picture() const { return picture_.get(); }
  // Shows a decoded picture; the application reads it with whichever
  // reader it chose.
  void SetPicture(std::unique_ptr<Bitmap> picture);

 private:
  std::unique_ptr<Bitmap> picture_;
};

// How far a piece of work has come: `position` of `max` steps.
class ProgressBar : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::ProgressBar; }
  explicit ProgressBar(std::string name) : Control(Kind::ProgressBar, std::move(name)) {}
  int position() const { return position_; }
  int max() const { return max_; }
  // Both at once; the position is kept within 0 and `max`.
  void SetProgress(int position, int max);

 private:
  int position_ = 0;
  int max_ = 100;
};

class Page : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::Page; }
  explicit Page(std::string caption) : Control(Kind::Page, caption) { text_ = caption; }
};

class Notebook : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::Notebook; }
  explicit Notebook(std::string name) : Control(Kind::Notebook, std::move(name)) {}
  int activePage() const { return active_; }
  const Page* ActivePageControl() const;
  std::string ActivePageCaption() const;
  // Shows page `index` (in design order) and hides the one shown before; an
  // index that is no page changes nothing.
  void SelectPage(int index);

 private:
  int active_ = 0;
};

// The pen of a form's canvas.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SetPenColor(std::uint32_t rgb) = 0;  // 0x00BBGGRR
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
};

// Folder list of the folder dialog: the path from the drive's root down and
// the current folder's direct subfolders.
class DirectoryListBox : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::DirectoryListBox; }
  DirectoryListBox(std::string name, const sys::FileSystem& fs)
      : Control(Kind::DirectoryListBox, std::move(name)), fs_(fs) {}
  const std::string& directory() const { return directory_; }
  struct Row {
    std::string label;  // shown text
    std::string path;   // folder it stands for
    int level = 0;      // indentation
  };
  const std::vector<Row>& rows() const { return rows_; }
  int itemIndex() const { return itemIndex_; }
  // Makes `path` the current folder ("C:\" at a root, no closing backslash
  // elsewhere) and raises the change event when it differs. Throws the I/O
  // error when the folder cannot be read.
  void SetDirectory(const std::string& path);
  void UserSelect(int row);  // moves the highlight only
  void UserOpen(int row);    // double-click or Enter

 private:
  const sys::FileSystem& fs_;
  std::string directory_;
  std::vector<Row> rows_;
  int itemIndex_ = -1;
};

class DriveComboBox : public ComboBox {
 public:
  static bool Fits(Kind k) { return k == Kind::DriveComboBox; }
  DriveComboBox(std::string name, const sys::FileSystem& fs);
  DirectoryListBox* directoryList = nullptr;
  // The drive of the linked list's folder, as "c:".
  void FollowDirectory();
  void UserSelect(int i) override;

 private:
  static bool EqualsDrive(const std::string& a, const std::string& b);
  const sys::FileSystem& fs_;
};

// A top-level window built from a design table.
class Form : public Control {
 public:
  static bool Fits(Kind k) { return k == Kind::Form; }
  Form(std::string name, Application& app);
  // Builds the form from its design at once, so that a subclass can bind
  // references to its controls in its initialiser list.
  template <std::size_t N>
  Form(std::string name, Application& app, const Design (&rows)[N], const sys::FileSystem& fs)
      : Form(std::move(name), app) {
    Build(rows, N, fs);
  }
  ~Form() override;
  Application& app() { return app_; }

  // At the form's dpi, like the controls' bounds.
  int clientWidth = 0, clientHeight = 0;
  int outerLeft = 0, outerTop = 0;
  std::string caption() const { return text(); }

  int dpi() const { return dpi_; }
  // Lays the form and every control out for `dpi` from their design values.
  void SetDpi(int dpi);
  int Scale(int designValue) const { return ScaleForDpi(designValue, dpi_); }

  // Builds every control of the design, in order.
  void Build(const Design* rows, std::size_t count, const sys::FileSystem& fs);
  Control* Find(std::string_view name) const;
  // The component of that name and kind; a name the design lacks, or a
  // component of another kind, is a programming error and throws, naming it.
  // (A view: each component of a design builds no string to be found.)
  // (By the kind, not the type: the shipped program carries no type names.)
  template <class T>
  T& Get(std::string_view name) const {
    Control* found = Find(name);
    if (found == nullptr || !T::Fits(found->kind())) WrongComponent(name, found != nullptr);
    return *static_cast<T*>(found);
  }
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  void Show();  // shows it and brings it to the front; turning visible runs OnShow
  void Hide();
  void Close();  // hides it; closing the main form ends the program
  bool shown() const { return visible(); }
  void Paint(Canvas& canvas);

  // The creation handler; runs once under the error guard, after Build.
  virtual void FormCreate() {}

  std::function<void()> OnShow;
  // After turning visible, once its window is up: what must come in front of it.
  std::function<void()> OnShown;
  std::function<void(Canvas&)> OnPaint;
  Control* focused = nullptr;

 private:
  void ApplyDpi(Control& control);
  [[noreturn]] void WrongComponent(std::string_view name, bool exists) const;
  Application& app_;
  std::vector<std::unique_ptr<Control>> controls_;
  int dpi_ = kDesignDpi;
  Rect design_;  // outer top-left corner and client size as designed
};

// A form's reference to the component `name` of its design, of kind `type`,
// declared in the form's class: looked up, and its kind checked, as soon as
// the form has built its design.
#define DESIGN_COMPONENT(type, name) widgets::type& name = Get<widgets::type>(#name)

namespace detail {
template <class Method>
struct OwnerOf;
template <class F>
struct OwnerOf<void (F::*)(Control&)> {
  using type = F;
};
}  // namespace detail

// The design column's form of a handler: On<&TForm1::Button8Click>. It runs
// the member function on the form that owns the row; a row wired to another
// form's handler is a programming error and throws.
template <auto Method>
void On(Form& form, Control& sender) {
  using Owner = typename detail::OwnerOf<decltype(Method)>::type;
#ifdef __GXX_RTTI
  auto* owner = dynamic_cast<Owner*>(&form);
#else
  // The shipped program carries no type names; the tests built with them
  // check every design's wiring.
  auto* owner = static_cast<Owner*>(&form);
#endif
  if (owner == nullptr) {
    throw sys::Fault("a handler of another form is wired to " + sender.name());
  }
  (owner->*Method)(sender);
}

}  // namespace widgets
