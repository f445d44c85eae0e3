#pragma once
// Dialogs of the user-interface layer: a dialog is a template (its caption,
// size and controls in dialog units) and a logic object that reacts to the
// user's commands and to posted messages. The backend builds a view from the
// template; the logic reads and changes the controls only through that view.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Ui;

// A window of this program (or, on the scripted backend, a window of another
// program that a test put there). Window{} is no window.
struct Window {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(Window, Window) = default;
};

enum class Icon { None, Warning, Question, Information, Error };

// The caption of the warning box in which the program reports a failure.
inline constexpr const char* kErrorCaption = "エラー";

// Command ids of the standard buttons; Enter gives the default button's id
// (kIdOk when there is none), Esc and the close box give kIdCancel.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
// The id of a control that the logic never addresses.
inline constexpr int kNoId = -1;

enum class ControlKind {
  PushButton,
  DefaultPushButton,
  Static,
  Edit,
  RadioButton,  // checks itself and unchecks the rest of its group when pressed
  GroupBox,
  ProgressBar,  // position 0..100
  Icon,
};

// Style bits of a control.
enum ControlStyle : unsigned {
  kCentred = 1u << 0,       // static: text centred
  kRightAligned = 1u << 1,  // static, edit: text right-aligned
  kReadOnly = 1u << 2,      // edit: the user cannot type into it
  kNoBorder = 1u << 3,      // edit: drawn without a frame
  kHidden = 1u << 4,
  kDisabled = 1u << 5,
  kDigitsOnly = 1u << 6,    // edit: takes only the digits 0-9
  kPassword = 1u << 7,      // edit: characters shown masked
  kGroupStart = 1u << 8,    // radio button: first of its group
};

// Position and size in dialog units.
struct Rect {
  int x = 0, y = 0, cx = 0, cy = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct ControlTemplate {
  int id = kNoId;
  ControlKind kind = ControlKind::Static;
  std::string text{};  // UTF-8
  Rect rect{};
  unsigned style = 0;
  int maxLength = 0;        // edit: the most characters it holds; 0 for no limit
  Icon icon = Icon::None;   // icon control: the picture shown
};

struct DialogTemplate {
  int id = 0;  // template number
  std::string caption{};
  int cx = 0, cy = 0;      // client size in dialog units
  bool closeBox = true;    // title bar with a close box
  bool topmost = false;    // stays in front of other windows
  std::vector<ControlTemplate> controls{};

  const ControlTemplate* Find(int controlId) const;
  // The id that Enter gives: the default push button's, else kIdOk.
  int DefaultCommand() const;
  // The ids of the radio buttons in the group of radio button controlId: a
  // run of radio buttons that begins with one styled kGroupStart.
  std::vector<int> RadioGroup(int controlId) const;
};

// Pixels per dialog unit come from the dialog font: x units are a quarter of
// its average character width, y units an eighth of its height.
struct BaseUnits {
  int x = 0;  // average character width in pixels
  int y = 0;  // character height in pixels
};
Rect DialogUnitsToPixels(Rect units, BaseUnits base);

// The built dialog, as its logic sees it. Control ids are the template's.
class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual Window Handle() const = 0;

  virtual void SetText(int id, std::string_view utf8) = 0;
  virtual std::string Text(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;  // radio: unchecks the rest of its group
  virtual bool IsChecked(int id) const = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  virtual bool IsControlEnabled(int id) const = 0;
  virtual void SetFocus(int id) = 0;
  virtual int FocusedControl() const = 0;  // kNoId when none
  virtual void SetProgress(int id, int position) = 0;  // clamped to 0..100 on the bar
  virtual int Progress(int id) const = 0;
  // The close box and Close of the window menu.
  virtual void EnableClose(bool enable) = 0;
  virtual bool IsCloseEnabled() const = 0;
  // The whole window: a disabled window takes no input.
  virtual void EnableWindow(bool enable) = 0;
  virtual bool IsWindowEnabled() const = 0;
  // Repaints the whole window.
  virtual void Invalidate() = 0;
  // Ends a modal dialog with the result; hides a modeless one.
  virtual void End(int result) = 0;
};

// What a dialog does. Handlers run on the UI thread.
class DialogLogic {
 public:
  DialogLogic() = default;
  DialogLogic(const DialogLogic&) = delete;
  DialogLogic& operator=(const DialogLogic&) = delete;
  // Destroys the logic's modeless window when it is still open.
  virtual ~DialogLogic();

  virtual const DialogTemplate& Template() const = 0;
  // The view is built and holds the template's texts.
  virtual void OnInit() {}
  // A button or radio button was pressed, or Enter or Esc or the close box
  // was used (see kIdOk, kIdCancel). By default kIdOk and kIdCancel end the
  // dialog with that result.
  virtual void OnCommand(int id);
  // A message posted or sent to the window.
  virtual void OnMessage(unsigned message, std::intptr_t wParam);

  // The view while the window exists, else null.
  DialogView* View() const { return view_; }
  // The user interface that shows the window while it exists, else null.
  Ui* HostUi() const { return ui_; }
  // A warning box over the window while it exists (see WarningBox).
  void ShowWarning(std::string text, std::string caption = kErrorCaption) const;

 private:
  friend class Ui;
  DialogView* view_ = nullptr;
  Ui* ui_ = nullptr;
  bool modeless_ = false;
};

}  // namespace ui
