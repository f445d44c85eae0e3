#pragma once
// The scripted backend for tests. A test queues, in order, every dialog,
// message box and file dialog that the flow is expected to show, with the
// user's answers: texts typed and buttons pressed in a dialog, the button of
// a box, the file chosen. Each one shown is compared exactly with the next
// expectation; an unexpected one, a difference, an expectation left unused and
// a step the user could not take (a disabled or hidden control, a missing
// close box) are failures, reported with the transcript of everything shown.
// Progress positions, window icons, browser starts and the wait cursor are
// recorded.
//
// ui::TestUi (ui/scripted/gtest_ui.h) reports the failures to GoogleTest.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/ui.h"

namespace ui {

enum class Key { Enter, Escape };

// A message box as the test expects it; owner is the owner window's caption
// (empty for no owner).
struct ExpectedBox {
  std::string text{};
  std::string caption{};
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  std::string owner{};
  bool topmost = false;
};

struct ExpectedFileDialog {
  FileDialog::Mode mode = FileDialog::Mode::Open;
  std::string title{};
  std::vector<FileFilter> filters{};
  std::string defaultExtension{};
  std::string owner{};  // owner window's caption; empty for none
};

// The user's steps in one modal dialog, taken in order. Between steps the
// dialog's loop dispatches waiting messages and other threads' calls. The
// dialog must have ended after the last step, and not before it.
class DialogScript {
 public:
  DialogScript& Type(int id, std::string text);  // replaces an edit's text
  DialogScript& Press(int id);                   // a button or radio button
  DialogScript& Press(Key key);
  DialogScript& Close();                         // the close box
  // Runs test code inside the dialog's loop (to check controls, or to act
  // while the dialog is open).
  DialogScript& Run(std::function<void(DialogView&)> step);

 private:
  friend class ScriptedUi;
  struct Step {
    enum class Kind { Type, Press, Key, Close, Run } kind;
    int id = kNoId;
    std::string text;
    Key key = Key::Enter;
    std::function<void(DialogView&)> run;
  };
  std::vector<Step> steps_;
};

class ScriptedUi : public Ui {
 public:
  ScriptedUi();
  ~ScriptedUi() override;

  // ---- expectations, in the order they are to be shown ----------------------
  void ExpectMessageBox(ExpectedBox box, Answer answer);
  DialogScript& ExpectDialog(std::string caption, std::string owner = {});
  // answer: the path chosen, or nothing for Cancel.
  void ExpectFileDialog(ExpectedFileDialog dialog, std::optional<std::string> answer);
  // Reports each expectation not yet met as a failure and drops it.
  void Verify();
  bool AllExpectationsMet() const;

  // ---- the user acting on an open window (modeless windows) ----------------
  void Press(Window window, int id);
  void Press(Window window, Key key);
  void Close(Window window);
  void Type(Window window, int id, std::string text);

  // A window of another program, found by FindWindow until removed.
  Window AddOtherProgramWindow(std::string caption);
  void RemoveOtherProgramWindow(Window window);

  // ---- what happened ------------------------------------------------------------
  std::vector<std::string> Transcript() const;
  std::string TranscriptText() const;
  std::vector<std::string> Failures() const;
  // Every position a progress bar of a window with this caption was set to.
  std::vector<int> ProgressPositions(std::string_view caption) const;
  std::vector<std::string> BrowserUrls() const;
  // Every window shown, in order, by caption (a file dialog by its title),
  // with the icon resource it showed then: a modal dialog once initialised,
  // a modeless window when shown, a message box or file dialog its owner's
  // icon when the owner is this program's window, else the program's.
  std::vector<std::pair<std::string, int>> IconsShown() const;
  bool WaitCursor() const;

  // Called with each failure as it happens (after it is recorded).
  void SetFailureHandler(std::function<void(const std::string&)> handler);

  // For the views: records a failure.
  void Fail(const std::string& what);
  void Record(const std::string& line);
  void RecordProgress(const std::string& caption, int position);

 protected:
  int DoRunModal(DialogLogic& logic, Window owner) override;
  std::unique_ptr<DialogView> DoCreateView(DialogLogic& logic, Window handle,
                                           Window owner) override;
  void DoShowWindow(DialogView& view, bool show) override;
  void DoSetProgramIcon(int icon) override;
  void DoSetWindowIcon(DialogView& view, int icon) override;
  Answer DoShowMessageBox(const MessageBox& box) override;
  std::optional<std::string> DoShowFileDialog(const FileDialog& dialog) override;
  void DoSetWaitCursor(bool on) override;
  bool DoStartBrowser(const std::string& url) override;

 private:
  struct Expectation;
  class View;

  // The next expectation, or null when none is queued.
  std::unique_ptr<Expectation> TakeNext();
  std::string OwnerCaption(Window owner) const;
  void RecordIconShown(const std::string& caption, int icon);
  // The icon that a box or a file dialog over owner shows.
  int IconOver(Window owner) const;
  void Idle();
  // Takes one user step on a view; answers whether it could be taken.
  bool TakeStep(View& view, DialogLogic& logic, const DialogScript::Step& step);
  View* ModelessView(Window window);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ui
