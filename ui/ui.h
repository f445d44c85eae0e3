#pragma once
// The user-interface layer that dialog logic and the working code call:
// modal dialogs over logic objects, modeless windows found by caption, posted
// messages and message pumps, message boxes, file dialogs, window icons, the
// wait cursor and the web browser. Backends: ui/qt (the desktop) and ui/scripted (tests).
//
// Threads: the thread that creates the backend is the UI thread. Every call
// may be made from any thread; calls that show or change windows run on the
// UI thread, and a caller on another thread waits until they are done there.
// The UI thread does that work whenever it pumps: in a modal loop, in
// PumpMessages, PumpWhilePausing and PumpUntil. The backend must outlive the
// threads that call it; a call still waiting when it ends gets a dismissal.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ui/dialog.h"

namespace ui {

enum class Buttons { Ok, OkCancel, YesNo };

// Icon resources: pictures that a window shows as its icon in the title bar
// and the task bar, drawn at the large and the small size. 0 is no icon.
inline constexpr int kProgramIcon = 128;  // the program's own
enum class Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The answer when the user dismisses a box (Esc, close box): Cancel, No, or
// Ok for a box with OK alone.
Answer DismissalAnswer(Buttons buttons);
bool Offers(Buttons buttons, Answer answer);
std::string_view Name(Icon icon);
std::string_view Name(Buttons buttons);
std::string_view Name(Answer answer);

// Aggregates of the layer give every member a default, so that designated
// initializers may leave any of them out.
struct MessageBox {
  std::string text{};     // UTF-8
  std::string caption{};  // UTF-8
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  Window owner{};         // shown over this window; none for no owner
  bool topmost = false;   // in front of every other window
};

// The box with the warning icon and OK over owner.
MessageBox WarningBox(std::string text, Window owner, std::string caption = kErrorCaption);

struct FileFilter {
  std::string label{};    // e.g. " vxdatﾌｧｲﾙ(*.vxdat)"
  std::string pattern{};  // e.g. "*.vxdat"
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct FileDialog {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  std::string title{};
  std::vector<FileFilter> filters{};
  std::string defaultExtension{};  // without the dot; added to a name typed without one
  Window owner{};
};

class Ui {
 public:
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;
  virtual ~Ui();

  bool IsUiThread() const { return std::this_thread::get_id() == uiThread_; }

  // ---- dialogs and windows --------------------------------------------------
  // Runs the logic's dialog modally over owner and answers the result that
  // ended it. From another thread the dialog runs on the UI thread.
  int RunModal(DialogLogic& logic, Window owner = {});
  // Creates the logic's dialog as a modeless window, hidden.
  Window CreateModeless(DialogLogic& logic, Window owner = {});
  void ShowWindow(Window window, bool show);
  void DestroyWindow(Window window);
  // The window whose caption is exactly caption, visible or hidden; none when
  // there is none. Windows of other programs are found on the scripted
  // backend only (the desktop gives no access to them).
  Window FindWindow(std::string_view caption) const;
  bool IsWindow(Window window) const;
  bool IsWindowVisible(Window window) const;
  std::string WindowCaption(Window window) const;

  // ---- window icons -----------------------------------------------------------
  // The icon resource that every window of the program shows unless it has
  // one of its own: dialogs, modeless windows, message boxes, file dialogs.
  // 0: none, the toolkit's default.
  void SetProgramIcon(int icon);
  int ProgramIcon() const;
  // Sets the icon resource as the window's large and small icon; 0 takes
  // its own icon away.
  void SetWindowIcon(Window window, int icon);
  // The icon resource that the window shows: its own, else the program's; 0
  // for no window of this program.
  int WindowIcon(Window window) const;

  // ---- messages ---------------------------------------------------------------
  // Queues a message for the window; messages are dispatched in the order
  // posted. A message for a window that is gone by then is dropped.
  void Post(Window window, unsigned message, std::intptr_t wParam);
  // Hands the message to the window's logic at once (on the UI thread).
  void Send(Window window, unsigned message, std::intptr_t wParam);
  // Dispatches at most maxCount waiting messages and the work that other
  // threads wait for; answers how many messages were dispatched. Does
  // nothing on another thread than the UI thread.
  int PumpMessages(int maxCount);
  // Pauses for the duration by the current clock (platform::CurrentClock),
  // dispatching waiting messages meanwhile; on another thread it only pauses.
  void PumpWhilePausing(std::chrono::milliseconds duration);
  // Pumps until done() answers true; with a limit above 0, gives up after
  // that much real time and answers false.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = {});
  // Wakes a PumpUntil waiting on the UI thread so that it asks done() again.
  void Wake();

  // ---- boxes and the rest -----------------------------------------------------
  // From another thread the box is shown on the UI thread and the caller waits
  // for the answer.
  Answer ShowMessageBox(const MessageBox& box);
  // The chosen path (UTF-8), or nothing when the user cancelled.
  std::optional<std::string> ShowFileDialog(const FileDialog& dialog);
  // On: the wait cursor at once; off: the arrow cursor.
  void SetWaitCursor(bool on);
  // Opens the user's web browser at url; answers whether it was started.
  bool StartBrowser(const std::string& url);

 protected:
  // The calling thread becomes the UI thread; the object becomes Current().
  Ui();
  // Ends the service: callers waiting on other threads get a dismissal
  // (Cancel, No, kIdCancel, no file), windows are destroyed. Every backend's
  // destructor calls it first.
  void Shutdown();

  // Backend work, on the UI thread.
  virtual int DoRunModal(DialogLogic& logic, Window owner) = 0;
  virtual std::unique_ptr<DialogView> DoCreateView(DialogLogic& logic, Window handle,
                                                   Window owner) = 0;
  virtual void DoShowWindow(DialogView& view, bool show) = 0;
  virtual void DoSetProgramIcon(int icon) = 0;
  virtual void DoSetWindowIcon(DialogView& view, int icon) = 0;
  virtual Answer DoShowMessageBox(const MessageBox& box) = 0;
  virtual std::optional<std::string> DoShowFileDialog(const FileDialog& dialog) = 0;
  virtual void DoSetWaitCursor(bool on) = 0;
  virtual bool DoStartBrowser(const std::string& url) = 0;  // any thread
  // Processes the backend's own events (input, painting); UI thread.
  virtual void ProcessBackendEvents() {}
  // Work waits for the UI thread (a call from another thread, a posted
  // message); any thread, called under the service's lock and never after
  // Shutdown. The backend may arrange to pump soon; it must not call back.
  virtual void OnWorkQueued() {}

  // For backends: window bookkeeping.
  Window ReserveWindow();
  // Registers the window, attaches the logic to the view and runs OnInit.
  void OpenWindow(Window handle, DialogLogic& logic, DialogView& view, bool modal,
                  std::unique_ptr<DialogView> owned = nullptr);
  // Detaches the logic and forgets the window (deleting an owned view).
  void CloseWindow(Window handle);
  // A window of another program (scripted backend).
  Window AddForeignWindow(std::string caption);
  DialogView* ViewOf(Window window) const;
  DialogLogic* LogicOf(Window window) const;

  // Runs the calls that other threads wait for; UI thread.
  void RunPendingCalls();
  // Dispatches one waiting message; false when none waits. UI thread.
  bool DispatchOneMessage();
  bool HasWaitingMessages() const;
  // True while PumpMessages or PumpWhilePausing runs on the UI thread.
  bool InPump() const { return pumpDepth_ > 0; }

  // Runs fn on the UI thread, waiting for it from another thread; answers
  // fallback when the service has ended.
  template <typename R, typename F>
  R OnUiThread(F&& fn, R fallback) {
    if (IsUiThread()) return fn();
    R result = fallback;
    return Marshal([&] { result = fn(); }) ? result : fallback;
  }

 private:
  struct Entry {
    std::string caption;
    DialogLogic* logic = nullptr;  // null for another program's window
    DialogView* view = nullptr;
    std::unique_ptr<DialogView> owned;
    bool modal = false;
    bool visible = false;
    int icon = 0;  // its own icon resource
  };
  // A call waiting for the UI thread. The caller waits on the call's own
  // lock, so that it can be released when the service ends.
  struct PendingCall {
    std::function<void()> run;
    enum class State { Waiting, Done, Cancelled } state = State::Waiting;
    std::mutex mutex;
    std::condition_variable finished;
    void Finish(State how);
  };
  struct Message {
    Window window;
    unsigned message;
    std::intptr_t wParam;
  };

  bool Marshal(std::function<void()> fn);
  void Dispatch(const Message& message);
  // On the UI thread: change the window's entry under the lock, then, when
  // the window has a view and change answered true, act on the view.
  void ChangeWindow(Window window, const std::function<bool(Entry&)>& change,
                    const std::function<void(DialogView&)>& act);

  const std::thread::id uiThread_;
  int pumpDepth_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool closing_ = false;
  std::uint32_t nextWindow_ = 1;
  int programIcon_ = 0;
  std::map<std::uint32_t, Entry> windows_;
  std::deque<Message> messages_;
  std::deque<std::shared_ptr<PendingCall>> calls_;
};

// The user interface of the program: the backend that was created last and
// still exists. Aborts when there is none.
Ui& Current();
Ui* CurrentOrNull();

// WarningBox(text, owner) on the current user interface; nothing is shown
// while there is none (working code run on its own).
void ShowWarning(std::string text, Window owner);

}  // namespace ui
