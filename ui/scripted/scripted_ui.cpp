/*
 * Plays the user for a flow under test and checks what the flow shows. Expectations wait in a
 * queue; the Do... methods for boxes, file dialogs and modal dialogs describe what is shown as one
 * line of text, take the front entry and compare the two lines as strings. A matching modal dialog
 * gets an in-memory View, and its script is played through TakeStep, which hands commands to the
 * DialogLogic; the Press, Type and Close calls on modeless windows use the same path. Transcript,
 * failures and other records sit in State under one mutex, which must not be held when Fail or
 * Record is called.
 */
#include "ui/scripted/scripted_ui.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace ui {
namespace {

// Escapes line breaks, tabs, quotes and backslashes, so a quoted text stays on one transcript line
// and its end is unambiguous: a, line feed, b becomes "a\nb" with a visible backslash. Other
// bytes, UTF-8 included, pass through unchanged.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Builds the line for both sides: ExpectMessageBox calls it with the test's values,
// DoShowMessageBox with the real ones. A property missing from this line would not be compared at
// all, so anything a test must notice has to be written into it.
std::string DescribeBox(const std::string& text, const std::string& caption, Icon icon,
                        Buttons buttons, const std::string& owner, bool topmost) {
  std::string line = "message box " + Quote(text) + " caption " + Quote(caption) + " icon " +
                     std::string(Name(icon)) + " buttons " + std::string(Name(buttons)) +
                     " owner " + Quote(owner);
  if (topmost) line += " topmost";
  return line;
}

// The owner is given as a caption, not a handle, because the expectation is written before the
// window exists.
std::string DescribeDialog(const std::string& caption, const std::string& owner) {
  return "dialog " + Quote(caption) + " owner " + Quote(owner);
}

std::string DescribeFileDialog(FileDialog::Mode mode, const std::string& title,
                               const std::vector<FileFilter>& filters,
                               const std::string& extension, const std::string& owner) {
  std::string list;
  // Each filter adds its label and its pattern, both ended by a bar, so the order of the filters
  // counts in the comparison. Label A with pattern *.a gives A|*.a| here.
  for (const FileFilter& f : filters) list += f.label + "|" + f.pattern + "|";
  return std::string(mode == FileDialog::Mode::Open ? "open" : "save") + " file dialog " +
         Quote(title) + " filters " + Quote(list) + " extension " + Quote(extension) +
         " owner " + Quote(owner);
}

// Counts the bytes that start a character by leaving out UTF-8 continuation bytes, whose top two
// bits are 10. The two bytes C3 A9 count as one, since A9 & C0 is 80.
size_t CountCharacters(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The first count characters of a UTF-8 text.
std::string FirstCharacters(std::string_view utf8, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Cuts just before the start byte of character number count + 1, so no character is split. For
    // the bytes 61 C3 A9 62 and count 2, the starts at 0 and 1 raise seen to 2, A9 is skipped, and
    // the start at 3 finds seen == 2, which returns the first three bytes. A text with no more
    // than count characters falls through and is returned whole.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == count) {
      return std::string(utf8.substr(0, i));
    }
  }
  return std::string(utf8);
}

}  // namespace

// One queued entry. The description is fixed when the test queues it; beyond that, kind decides
// which field matters: answer for Box, script for Dialog, path for File, where an empty path means
// Cancel.
struct ScriptedUi::Expectation {
  enum class Kind { Box, Dialog, File } kind;
  std::string described;
  Answer answer = Answer::Ok;
  std::unique_ptr<DialogScript> script;
  std::optional<std::string> path;
};

struct ScriptedUi::State {
  // Guards every other member of this struct. It is not recursive, so a method that holds it must
  // not call another one that locks it.
  mutable std::mutex mutex;
  std::deque<std::unique_ptr<Expectation>> expected;
  std::vector<std::string> transcript;
  std::vector<std::string> failures;
  std::vector<std::string> urls;
  // The transparent comparison lets ProgressPositions look up a string_view without building a
  // string.
  std::map<std::string, std::vector<int>, std::less<>> progress;
  std::vector<std::pair<std::string, int>> iconsShown;
  bool waitCursor = false;
  std::function<void(const std::string&)> onFailure;
};

// ---- the view -------------------------------------------------------------------

class ScriptedUi::View : public DialogView {
 public:
  // Keeps a reference to the template and pointers to its controls, so the template must outlive
  // the view and its control list must not change meanwhile. Text, enabled and visible start from
  // the template; everything begins unchecked with progress 0.
  View(ScriptedUi& ui, const DialogTemplate& dialog, Window handle, bool modal)
      : ui_(ui), template_(dialog), handle_(handle), modal_(modal) {
    for (const ControlTemplate& c : dialog.controls) {
      controls_.push_back(Control{&c, c.text, false, (c.style & kDisabled) == 0,
                                  (c.style & kHidden) == 0, 0});
    }
  }
  ~View() override {
    // Pairs with the "created" line of DoCreateView. A modal dialog gets no such line, since
    // DoRunModal closes its transcript entry with the result.
    if (!modal_) ui_.Record("window " + Quote(template_.caption) + " destroyed");
  }

  Window Handle() const override { return handle_; }
  void SetText(int id, std::string_view utf8) override {
    if (Control* c = Find(id, "SetText")) c->text = utf8;
  }
  std::string Text(int id) const override {
    const Control* c = Find(id, "Text");
    return c ? c->text : std::string();
  }
  void SetChecked(int id, bool checked) override {
    Control* c = Find(id, "SetChecked");
    if (c == nullptr) return;
    // Checking a radio button first clears its whole group; the button itself is set afterwards,
    // so it ends up checked even if the group lists it too. Unchecking one leaves the others
    // alone.
    if (checked && c->control->kind == ControlKind::RadioButton) {
      for (int other : template_.RadioGroup(id)) Find(other, "SetChecked")->checked = false;
    }
    c->checked = checked;
  }
  bool IsChecked(int id) const override {
    const Control* c = Find(id, "IsChecked");
    return c && c->checked;
  }
  void EnableControl(int id, bool enable) override {
    if (Control* c = Find(id, "EnableControl")) c->enabled = enable;
  }
  bool IsControlEnabled(int id) const override {
    const Control* c = Find(id, "IsControlEnabled");
    return c && c->enabled;
  }
  void SetFocus(int id) override {
    if (Find(id, "SetFocus")) focus_ = id;
  }
  int FocusedControl() const override { return focus_; }
  void SetProgress(int id, int position) override {
    Control* c = Find(id, "SetProgress");
    if (c == nullptr) return;
    // The clamped value is both kept and recorded: 130 is stored and reported as 100, -5 as 0. The
    // record is filed under the caption, so progress bars in windows with equal captions share one
    // list.
    c->progress = std::clamp(position, 0, 100);
    ui_.RecordProgress(template_.caption, c->progress);
  }
  int Progress(int id) const override {
    const Control* c = Find(id, "Progress");
    return c ? c->progress : 0;
  }
  void EnableClose(bool enable) override { closeEnabled_ = enable; }
  bool IsCloseEnabled() const override { return closeEnabled_; }
  void EnableWindow(bool enable) override { enabled_ = enable; }
  bool IsWindowEnabled() const override { return enabled_; }
  void Invalidate() override {}
  // For a modal dialog this only notes the result; the window stays until DoRunModal sees Ended
  // and closes it, and a second call replaces the result. A modeless window is hidden rather than
  // destroyed, and its result is dropped.
  void End(int result) override {
    if (modal_) {
      ended_ = true;
      result_ = result;
    } else {
      ui_.ShowWindow(handle_, false);
    }
  }

  const DialogTemplate& Template() const { return template_; }
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // What keeps the user from using the control; empty when nothing does.
  std::string Obstacle(int id, bool typing) {
    // Passes no operation name, so a missing control comes back as a reason for the caller to
    // report instead of being recorded as a failure by Find as well. The first obstacle found
    // wins: a control both hidden and disabled is reported as hidden.
    const Control* c = Find(id, nullptr);
    if (c == nullptr) return "it has no control " + std::to_string(id);
    if (!enabled_) return "the window is disabled";
    if (!c->visible) return "control " + std::to_string(id) + " is hidden";
    if (!c->enabled) return "control " + std::to_string(id) + " is disabled";
    ControlKind kind = c->control->kind;
    if (typing) {
      if (kind != ControlKind::Edit) return "control " + std::to_string(id) + " is no edit";
      if ((c->control->style & kReadOnly) != 0) {
        return "edit " + std::to_string(id) + " is read-only";
      }
    } else if (kind != ControlKind::PushButton && kind != ControlKind::DefaultPushButton &&
               kind != ControlKind::RadioButton) {
      return "control " + std::to_string(id) + " is no button";
    }
    return {};
  }

  // Types text into an edit as the keyboard would: an edit for digits drops
  // everything else, and the edit holds no more than its limit.
  std::string Type(int id, std::string_view text) {
    // Relies on the caller having asked Obstacle first, which rules out a missing control.
    // Filtering comes before the limit, so dropped characters do not use it up: "1a2345" in a
    // digits-only edit with limit 3 becomes "12345" and then "123". A maxLength of 0 means no
    // limit.
    Control* c = Find(id, nullptr);
    std::string typed;
    for (char ch : text) {
      if ((c->control->style & kDigitsOnly) == 0 || (ch >= '0' && ch <= '9')) typed += ch;
    }
    if (c->control->maxLength > 0 && CountCharacters(typed) > size_t(c->control->maxLength)) {
      typed = FirstCharacters(typed, size_t(c->control->maxLength));
    }
    c->text = typed;
    focus_ = id;
    return typed;
  }

  // Changes only the view; TakeStep tells the logic afterwards. As with Type, Obstacle must have
  // accepted the control before.
  void Click(int id) {
    Control* c = Find(id, nullptr);
    if (c->control->kind == ControlKind::RadioButton) SetChecked(id, true);
    focus_ = id;
  }

 private:
  struct Control {
    const ControlTemplate* control;
    std::string text;
    bool checked;
    bool enabled;
    bool visible;
    int progress;
  };

  // The control with the id; a missing one is a failure of the logic when op names it.
  Control* Find(int id, const char* op) const {
    for (const Control& c : controls_) {
      // Controls whose id is kNoId can never be addressed, and of several controls with the same
      // id the first is used. The const_cast lets const readers and setters share this search; the
      // readers do not write through the pointer.
      if (id != kNoId && c.control->id == id) return const_cast<Control*>(&c);
    }
    if (op != nullptr) {
      ui_.Fail("dialog " + Quote(template_.caption) + ": " + op + " on control " +
               std::to_string(id) + ", which it does not have");
    }
    return nullptr;
  }

  ScriptedUi& ui_;
  const DialogTemplate& template_;
  Window handle_;
  bool modal_;
  std::vector<Control> controls_;
  int focus_ = kNoId;
  bool closeEnabled_ = true;
  bool enabled_ = true;
  bool ended_ = false;
  int result_ = 0;
};

// ---- scripts ----------------------------------------------------------------------

DialogScript& DialogScript::Type(int id, std::string text) {
  // Key::Enter only fills the slot here, as TakeStep reads key for Key steps alone. Returning the
  // script itself lets a test chain its steps.
  steps_.push_back(Step{Step::Kind::Type, id, std::move(text), Key::Enter, {}});
  return *this;
}

DialogScript& DialogScript::Press(int id) {
  steps_.push_back(Step{Step::Kind::Press, id, {}, Key::Enter, {}});
  return *this;
}

DialogScript& DialogScript::Press(Key key) {
  steps_.push_back(Step{Step::Kind::Key, kNoId, {}, key, {}});
  return *this;
}

DialogScript& DialogScript::Close() {
  steps_.push_back(Step{Step::Kind::Close, kNoId, {}, Key::Enter, {}});
  return *this;
}

DialogScript& DialogScript::Run(std::function<void(DialogView&)> step) {
  steps_.push_back(Step{Step::Kind::Run, kNoId, {}, Key::Enter, std::move(step)});
  return *this;
}

// ---- the backend ------------------------------------------------------------------

ScriptedUi::ScriptedUi() : state_(std::make_unique<State>()) {}

ScriptedUi::~ScriptedUi() {
  // Leftover expectations are reported while the failure handler and state_ still exist. Shutdown
  // is called here too because state_ is gone once the base class destructor runs, while a
  // modeless view still writes to the transcript as it is destroyed.
  Verify();
  Shutdown();
}

void ScriptedUi::SetFailureHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(state_->mutex);
  state_->onFailure = std::move(handler);
}

void ScriptedUi::Fail(const std::string& what) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(state_->mutex);
    state_->failures.push_back(what);
    state_->transcript.push_back("!! " + what);
    // The handler is copied under the lock and called after it is released. TestUi's handler calls
    // TranscriptText, which locks the same mutex and would deadlock otherwise. The failure is
    // already in the transcript by then.
    handler = state_->onFailure;
  }
  if (handler) handler(what);
}

void ScriptedUi::Record(const std::string& line) {
  std::lock_guard lock(state_->mutex);
  state_->transcript.push_back(line);
}

void ScriptedUi::RecordProgress(const std::string& caption, int position) {
  std::lock_guard lock(state_->mutex);
  state_->progress[caption].push_back(position);
}

void ScriptedUi::ExpectMessageBox(ExpectedBox box, Answer answer) {
  auto e = std::make_unique<Expectation>();
  e->kind = Expectation::Kind::Box;
  e->described = DescribeBox(box.text, box.caption, box.icon, box.buttons, box.owner, box.topmost);
  e->answer = answer;
  std::lock_guard lock(state_->mutex);
  state_->expected.push_back(std::move(e));
}

DialogScript& ScriptedUi::ExpectDialog(std::string caption, std::string owner) {
  auto e = std::make_unique<Expectation>();
  e->kind = Expectation::Kind::Dialog;
  e->described = DescribeDialog(caption, owner);
  e->script = std::make_unique<DialogScript>();
  // The script lives on the heap, so this reference stays valid when the expectation moves into
  // the queue and later out of it. It ends with the expectation, once the dialog has been shown or
  // Verify has dropped it, so a test must add its steps before then.
  DialogScript& script = *e->script;
  std::lock_guard lock(state_->mutex);
  state_->expected.push_back(std::move(e));
  return script;
}

void ScriptedUi::ExpectFileDialog(ExpectedFileDialog dialog, std::optional<std::string> answer) {
  auto e = std::make_unique<Expectation>();
  e->kind = Expectation::Kind::File;
  e->described = DescribeFileDialog(dialog.mode, dialog.title, dialog.filters,
                                    dialog.defaultExtension, dialog.owner);
  e->path = std::move(answer);
  std::lock_guard lock(state_->mutex);
  state_->expected.push_back(std::move(e));
}

void ScriptedUi::Verify() {
  std::deque<std::unique_ptr<Expectation>> left;
  {
    std::lock_guard lock(state_->mutex);
    // Takes the whole queue out under the lock, because Fail locks the mutex itself. The queue is
    // empty afterwards, so the second Verify, when ~TestUi is followed by ~ScriptedUi, does not
    // report the same entries twice.
    left.swap(state_->expected);
  }
  for (const auto& e : left) Fail("expected, but not shown: " + e->described);
}

bool ScriptedUi::AllExpectationsMet() const {
  std::lock_guard lock(state_->mutex);
  return state_->expected.empty();
}

// The entry leaves the queue before anyone compares it, so a mismatch uses it up as well and the
// next thing shown is compared with the following entry. Null means that nothing more was
// expected.
std::unique_ptr<ScriptedUi::Expectation> ScriptedUi::TakeNext() {
  std::unique_ptr<Expectation> next;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->expected.empty()) {
      next = std::move(state_->expected.front());
      state_->expected.pop_front();
    }
  }
  return next;
}

void ScriptedUi::RecordIconShown(const std::string& caption, int icon) {
  std::lock_guard lock(state_->mutex);
  state_->iconsShown.emplace_back(caption, icon);
}

int ScriptedUi::IconOver(Window owner) const {
  // An owner icon of 0 counts as none and falls back to the program's icon.
  const int icon = WindowIcon(owner);
  return icon != 0 ? icon : ProgramIcon();
}

std::string ScriptedUi::OwnerCaption(Window owner) const {
  if (!owner) return {};
  // An owner that is set but not a window gets a marker text, so it does not compare equal to an
  // expectation without an owner.
  return IsWindow(owner) ? WindowCaption(owner) : "<no such window>";
}

void ScriptedUi::Idle() {
  // Runs the calls waiting from other threads first, then dispatches messages until none is left.
  // A handler that posts a new message each time would keep this loop from ending.
  RunPendingCalls();
  while (DispatchOneMessage()) {
  }
}

Answer ScriptedUi::DoShowMessageBox(const MessageBox& box) {
  std::string shown =
      DescribeBox(box.text, box.caption, box.icon, box.buttons, OwnerCaption(box.owner), box.topmost);
  std::unique_ptr<Expectation> e = TakeNext();
  // The fallback for a box with no usable scripted answer, so that the flow can go on after the
  // failure.
  Answer answer = DismissalAnswer(box.buttons);
  std::string problem;
  if (!e) {
    problem = "unexpected: " + shown;
  } else if (e->kind != Expectation::Kind::Box || e->described != shown) {
    problem = "shown:    " + shown + "\nexpected: " + e->described;
  }
  // A box that differs in its text or other details still gets the test's answer, as long as it
  // offers that button. The missing button is reported only when no earlier problem was found,
  // which keeps it to one failure per box.
  if (e && e->kind == Expectation::Kind::Box) {
    if (Offers(box.buttons, e->answer)) {
      answer = e->answer;
    } else if (problem.empty()) {
      problem = "the answer " + std::string(Name(e->answer)) + " is no button of: " + shown;
    }
  }
  // Recorded before Fail, so the transcript that a failure handler prints already contains this
  // box.
  Record(shown + " -> " + std::string(Name(answer)));
  RecordIconShown(box.caption, IconOver(box.owner));
  if (!problem.empty()) Fail(problem);
  return answer;
}

int ScriptedUi::DoRunModal(DialogLogic& logic, Window owner) {
  const DialogTemplate& dialog = logic.Template();
  std::string shown = DescribeDialog(dialog.caption, OwnerCaption(owner));
  std::unique_ptr<Expectation> e = TakeNext();
  // A dialog that differs from the expectation is not opened at all, because the script's steps
  // were written for another one. The flow sees it as cancelled, and the script is discarded with
  // its expectation.
  if (!e || e->kind != Expectation::Kind::Dialog || e->described != shown) {
    Record(shown + " -> not run, " + std::to_string(kIdCancel));
    Fail(e ? "shown:    " + shown + "\nexpected: " + e->described : "unexpected: " + shown);
    return kIdCancel;
  }
  Record(shown);
  // The view needs its handle when it is built, so the handle is reserved first and opened with
  // the view afterwards. The icon is read after OpenWindow, so an icon set while the dialog opens
  // is the one recorded.
  Window handle = ReserveWindow();
  View view(*this, dialog, handle, true);
  OpenWindow(handle, logic, view, true);
  RecordIconShown(dialog.caption, WindowIcon(handle));
  for (const DialogScript::Step& step : e->script->steps_) {
    // Waiting calls and messages may end the dialog before the next step; that fails the test, but
    // the result given to End is still returned. No Idle follows the last step, so End must have
    // been called by the time that step returns.
    Idle();
    if (view.Ended()) {
      Fail("dialog " + Quote(dialog.caption) + " ended before all its steps were taken");
      break;
    }
    // The answer is not needed here: a refused step has already been reported as a failure, and
    // the remaining steps are still tried.
    TakeStep(view, logic, step);
  }
  int result = view.Result();
  if (!view.Ended()) {
    Fail("dialog " + Quote(dialog.caption) + " is still open after its last step");
    result = kIdCancel;
  }
  // The view is a local object, so its window has to be closed before this method returns and
  // destroys it.
  CloseWindow(handle);
  Record("  -> " + std::to_string(result));
  return result;
}

bool ScriptedUi::TakeStep(View& view, DialogLogic& logic, const DialogScript::Step& step) {
  const DialogTemplate& dialog = view.Template();
  // Reports the refusal and yields false, so a case can leave with one return before it has
  // touched the view or the logic.
  auto refuse = [&](const std::string& action, const std::string& why) {
    Fail("dialog " + Quote(dialog.caption) + ": cannot " + action + ": " + why);
    return false;
  };
  switch (step.kind) {
    case DialogScript::Step::Kind::Type: {
      std::string action = "type " + Quote(step.text) + " into " + std::to_string(step.id);
      // This check must come before view.Type, which uses the control without testing for null.
      // The logic gets no command for typing; it sees the new text when it next reads the control.
      if (std::string why = view.Obstacle(step.id, true); !why.empty()) return refuse(action, why);
      std::string typed = view.Type(step.id, step.text);
      Record("  type " + std::to_string(step.id) + " " + Quote(step.text) +
             (typed == step.text ? "" : " (takes " + Quote(typed) + ")"));
      return true;
    }
    case DialogScript::Step::Kind::Press: {
      std::string action = "press " + std::to_string(step.id);
      if (std::string why = view.Obstacle(step.id, false); !why.empty()) return refuse(action, why);
      // Recorded before the logic runs, so whatever the press causes, such as a message box,
      // follows it in the transcript.
      Record("  press " + std::to_string(step.id));
      // The view changes first, so the logic already finds a radio button checked and the focus
      // moved when it handles the command.
      view.Click(step.id);
      logic.OnCommand(step.id);
      return true;
    }
    case DialogScript::Step::Kind::Key: {
      const char* name = step.key == Key::Enter ? "enter" : "escape";
      if (!view.IsWindowEnabled()) return refuse(std::string("press ") + name, "the window is disabled");
      Record(std::string("  key ") + name);
      // Enter sends the template's default command and Escape sends kIdCancel; neither moves the
      // focus. Unlike the close box, Escape needs no closeBox in the template.
      logic.OnCommand(step.key == Key::Enter ? dialog.DefaultCommand() : kIdCancel);
      return true;
    }
    case DialogScript::Step::Kind::Close: {
      if (!dialog.closeBox) return refuse("close", "it has no close box");
      if (!view.IsCloseEnabled()) return refuse("close", "its close box is disabled");
      if (!view.IsWindowEnabled()) return refuse("close", "the window is disabled");
      Record("  close box");
      // The close box reaches the logic as kIdCancel, so the logic cannot tell it from Escape.
      logic.OnCommand(kIdCancel);
      return true;
    }
    case DialogScript::Step::Kind::Run:
      Record("  run");
      step.run(view);
      return true;
  }
  return false;
}

std::unique_ptr<DialogView> ScriptedUi::DoCreateView(DialogLogic& logic, Window handle, Window) {
  Record("window " + Quote(logic.Template().caption) + " created");
  // The false marks the view as modeless, which makes End hide it and its destruction appear in
  // the transcript. The owner is not recorded.
  return std::make_unique<View>(*this, logic.Template(), handle, false);
}

void ScriptedUi::DoShowWindow(DialogView& view, bool show) {
  // The cast relies on DoCreateView and DoRunModal making no other kind of view.
  const std::string& caption = static_cast<View&>(view).Template().caption;
  Record("window " + Quote(caption) + (show ? " shown" : " hidden"));
  if (show) RecordIconShown(caption, WindowIcon(view.Handle()));
}

void ScriptedUi::DoSetProgramIcon(int icon) { Record("program icon " + std::to_string(icon)); }

void ScriptedUi::DoSetWindowIcon(DialogView& view, int icon) {
  Record("icon " + std::to_string(icon) + " on " + Quote(static_cast<View&>(view).Template().caption));
}

std::optional<std::string> ScriptedUi::DoShowFileDialog(const FileDialog& dialog) {
  std::string shown = DescribeFileDialog(dialog.mode, dialog.title, dialog.filters,
                                         dialog.defaultExtension, OwnerCaption(dialog.owner));
  std::unique_ptr<Expectation> e = TakeNext();
  std::optional<std::string> answer;
  std::string problem;
  if (!e) {
    problem = "unexpected: " + shown;
  } else if (e->kind != Expectation::Kind::File || e->described != shown) {
    problem = "shown:    " + shown + "\nexpected: " + e->described;
  }
  // As with message boxes, the scripted path is used even when the details differ; an expectation
  // of another kind, or none, leaves the answer empty, which the flow sees as Cancel.
  if (e && e->kind == Expectation::Kind::File) answer = e->path;
  Record(shown + " -> " + (answer ? Quote(*answer) : std::string("cancel")));
  RecordIconShown(dialog.title, IconOver(dialog.owner));
  if (!problem.empty()) Fail(problem);
  return answer;
}

void ScriptedUi::DoSetWaitCursor(bool on) {
  // One lock covers the flag and its transcript line, so a reader cannot see one without the
  // other. The line is pushed directly because Record would lock the mutex again.
  std::lock_guard lock(state_->mutex);
  state_->waitCursor = on;
  state_->transcript.push_back(on ? "wait cursor" : "arrow cursor");
}

bool ScriptedUi::DoStartBrowser(const std::string& url) {
  std::lock_guard lock(state_->mutex);
  state_->urls.push_back(url);
  state_->transcript.push_back("browser " + Quote(url));
  // Nothing is started; the flow is told that it worked, and tests read the address from
  // BrowserUrls.
  return true;
}

ScriptedUi::View* ScriptedUi::ModelessView(Window window) {
  // The cast gives null both when there is no view for the window and when the view is of another
  // type; either case is reported once here, and the callers then skip the step.
  auto* view = dynamic_cast<View*>(ViewOf(window));
  if (view == nullptr) Fail("no window of this program: " + std::to_string(window.id));
  return view;
}

void ScriptedUi::Press(Window window, int id) {
  DialogScript::Step step{DialogScript::Step::Kind::Press, id, {}, Key::Enter, {}};
  // LogicOf is dereferenced without a test, and only after a view has been found for the window.
  // Unlike in a modal script, no Idle runs before the step.
  if (View* view = ModelessView(window)) TakeStep(*view, *LogicOf(window), step);
}

void ScriptedUi::Press(Window window, Key key) {
  DialogScript::Step step{DialogScript::Step::Kind::Key, kNoId, {}, key, {}};
  if (View* view = ModelessView(window)) TakeStep(*view, *LogicOf(window), step);
}

void ScriptedUi::Close(Window window) {
  DialogScript::Step step{DialogScript::Step::Kind::Close, kNoId, {}, Key::Enter, {}};
  if (View* view = ModelessView(window)) TakeStep(*view, *LogicOf(window), step);
}

void ScriptedUi::Type(Window window, int id, std::string text) {
  DialogScript::Step step{DialogScript::Step::Kind::Type, id, std::move(text), Key::Enter, {}};
  if (View* view = ModelessView(window)) TakeStep(*view, *LogicOf(window), step);
}

Window ScriptedUi::AddOtherProgramWindow(std::string caption) {
  Record("other program's window " + Quote(caption));
  return AddForeignWindow(std::move(caption));
}

void ScriptedUi::RemoveOtherProgramWindow(Window window) { CloseWindow(window); }

std::vector<std::string> ScriptedUi::Transcript() const {
  std::lock_guard lock(state_->mutex);
  return state_->transcript;
}

std::string ScriptedUi::TranscriptText() const {
  std::string text;
  // Works on the copy that Transcript returns, so the lock is not held while the text is joined.
  for (const std::string& line : Transcript()) text += line + "\n";
  return text;
}

std::vector<std::string> ScriptedUi::Failures() const {
  std::lock_guard lock(state_->mutex);
  return state_->failures;
}

std::vector<int> ScriptedUi::ProgressPositions(std::string_view caption) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->progress.find(caption);
  // Searching with find rather than the index operator keeps this method const and adds no entry
  // for an unknown caption, which yields an empty list.
  return it == state_->progress.end() ? std::vector<int>() : it->second;
}

std::vector<std::string> ScriptedUi::BrowserUrls() const {
  std::lock_guard lock(state_->mutex);
  return state_->urls;
}

std::vector<std::pair<std::string, int>> ScriptedUi::IconsShown() const {
  std::lock_guard lock(state_->mutex);
  return state_->iconsShown;
}

bool ScriptedUi::WaitCursor() const {
  std::lock_guard lock(state_->mutex);
  return state_->waitCursor;
}

}  // namespace ui
