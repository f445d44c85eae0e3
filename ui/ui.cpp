/*
 * Lets any thread open dialogs, show boxes and change windows while that work runs on the thread
 * that built the Ui. Public methods wrap a backend hook in OnUiThread, which calls it directly on
 * the UI thread and otherwise queues it through Marshal and blocks the caller. PumpMessages drains
 * that queue, then hands posted messages to the logic registered for each window. mutex_ guards
 * the window map, both queues and the flags; it is not recursive, so it is released before dialog
 * logic or a backend hook runs, except for OnWorkQueued. Shutdown cancels the queued calls and
 * detaches the windows.
 */
#include "ui/ui.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/clock.h"

namespace ui {
namespace {

// Not an owner: the constructor stores the object here and Shutdown takes it out. Atomic because
// threads other than the UI thread read it.
std::atomic<Ui*> g_current{nullptr};

// chosen: slices of a pause between which waiting messages are dispatched.
constexpr std::chrono::milliseconds kPauseSlice(50);
// How long PumpUntil waits for a wake-up before it asks done() again anyway.
constexpr std::chrono::milliseconds kPollInterval(10);

}  // namespace

// Also the fallback of ShowMessageBox, so a thread whose YesNo box is cancelled by Shutdown reads
// No, an answer that Offers accepts for those buttons.
Answer DismissalAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
  }
  // Reached only by a value outside the enumerators; a default label would stop compilers from
  // warning about a newly added one.
  return Answer::Cancel;
}

bool Offers(Buttons buttons, Answer answer) {
  switch (buttons) {
    case Buttons::Ok: return answer == Answer::Ok;
    case Buttons::OkCancel: return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::YesNo: return answer == Answer::Yes || answer == Answer::No;
  }
  return false;
}

std::string_view Name(Icon icon) {
  switch (icon) {
    case Icon::None: return "none";
    case Icon::Warning: return "warning";
    case Icon::Question: return "question";
    case Icon::Information: return "information";
    case Icon::Error: return "error";
  }
  return "?";
}

std::string_view Name(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return "ok";
    case Buttons::OkCancel: return "ok-cancel";
    case Buttons::YesNo: return "yes-no";
  }
  return "?";
}

std::string_view Name(Answer answer) {
  switch (answer) {
    case Answer::Ok: return "ok";
    case Answer::Cancel: return "cancel";
    case Answer::Yes: return "yes";
    case Answer::No: return "no";
  }
  return "?";
}

Ui& Current() {
  Ui* ui = g_current.load();
  if (ui == nullptr) {
    std::fputs("no user interface has been created\n", stderr);
    std::abort();
  }
  return *ui;
}

Ui* CurrentOrNull() { return g_current.load(); }

MessageBox WarningBox(std::string text, Window owner, std::string caption) {
  // buttons keeps its default, Ok, so dismissing the box also answers Ok.
  return {.text = std::move(text), .caption = std::move(caption), .icon = Icon::Warning, .owner = owner};
}

void ShowWarning(std::string text, Window owner) {
  if (Ui* ui = CurrentOrNull()) ui->ShowMessageBox(WarningBox(std::move(text), owner));
}

Ui::Ui() : uiThread_(std::this_thread::get_id()) { g_current.store(this); }

Ui::~Ui() { Shutdown(); }

// Runs once: closing_ turns later calls into no-ops, so a backend's destructor can call it before
// ~Ui does. Once closing_ is set, Marshal and Post refuse new work.
void Ui::Shutdown() {
  std::map<std::uint32_t, Entry> windows;
  std::deque<std::shared_ptr<PendingCall>> calls;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    closing_ = true;
    calls.swap(calls_);
    messages_.clear();
    // Taken out under the lock but destroyed after it, so a view's destructor may call back into
    // this object without deadlocking on mutex_.
    windows.swap(windows_);
  }
  for (auto& call : calls) call->Finish(PendingCall::State::Cancelled);
  for (auto& [id, entry] : windows) {
    if (entry.logic != nullptr) {
      entry.logic->view_ = nullptr;
      entry.logic->ui_ = nullptr;
    }
  }
  windows.clear();
  Ui* self = this;
  // Clears the pointer only if it still names this object; a Ui created later stays current.
  g_current.compare_exchange_strong(self, nullptr);
}

// ---- marshalling --------------------------------------------------------------

void Ui::PendingCall::Finish(State how) {
  {
    std::lock_guard lock(mutex);
    state = how;
  }
  finished.notify_all();
}

// Returns true once fn has run and false if the service ended first. fn may capture the caller's
// locals by reference, because the caller stays blocked here until the call is finished. Shared
// ownership keeps the call alive for whichever side lets go last.
bool Ui::Marshal(std::function<void()> fn) {
  auto call = std::make_shared<PendingCall>();
  call->run = std::move(fn);
  {
    std::lock_guard lock(mutex_);
    if (closing_) return false;
    calls_.push_back(call);
    woken_ = true;
    OnWorkQueued();
  }
  wake_.notify_all();
  // From here on only the call is touched: the service may end meanwhile.
  std::unique_lock lock(call->mutex);
  call->finished.wait(lock, [&] { return call->state != PendingCall::State::Waiting; });
  return call->state == PendingCall::State::Done;
}

void Ui::RunPendingCalls() {
  for (;;) {
    std::shared_ptr<PendingCall> call;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) return;
      call = calls_.front();
      // Removed before it runs, so a call that pumps in turn, such as a modal dialog, goes on to
      // the next call instead of running itself again.
      calls_.pop_front();
    }
    call->run();
    call->Finish(PendingCall::State::Done);
  }
}

// ---- windows ------------------------------------------------------------------

Window Ui::ReserveWindow() {
  // The id is only set aside: IsWindow answers false for it until OpenWindow registers an entry.
  std::lock_guard lock(mutex_);
  return Window{nextWindow_++};
}

void Ui::OpenWindow(Window handle, DialogLogic& logic, DialogView& view, bool modal,
                    std::unique_ptr<DialogView> owned) {
  {
    std::lock_guard lock(mutex_);
    Entry& entry = windows_[handle.id];
    entry.caption = logic.Template().caption;
    entry.logic = &logic;
    entry.view = &view;
    entry.owned = std::move(owned);
    entry.modal = modal;
    entry.visible = modal;
  }
  logic.view_ = &view;
  logic.ui_ = this;
  logic.modeless_ = !modal;
  // Comes last and without the lock, so OnInit already finds its view attached and its window
  // registered, and may call methods that lock.
  logic.OnInit();
}

void Ui::CloseWindow(Window handle) {
  // Declared outside the locked block so that an owned view is deleted after mutex_ is released.
  // It stays null when the window was opened without an owned view, which is then only forgotten.
  std::unique_ptr<DialogView> owned;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(handle.id);
    if (it == windows_.end()) return;
    if (DialogLogic* logic = it->second.logic) {
      logic->view_ = nullptr;
      logic->ui_ = nullptr;
    }
    owned = std::move(it->second.owned);
    windows_.erase(it);
  }
}

Window Ui::AddForeignWindow(std::string caption) {
  std::lock_guard lock(mutex_);
  Window handle{nextWindow_++};
  // logic and view stay null, which is how ChangeWindow, DestroyWindow and Dispatch come to leave
  // such a window alone.
  Entry& entry = windows_[handle.id];
  entry.caption = std::move(caption);
  entry.visible = true;
  return handle;
}

DialogView* Ui::ViewOf(Window window) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window.id);
  return it == windows_.end() ? nullptr : it->second.view;
}

DialogLogic* Ui::LogicOf(Window window) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window.id);
  return it == windows_.end() ? nullptr : it->second.logic;
}

int Ui::RunModal(DialogLogic& logic, Window owner) {
  return OnUiThread([&] { return DoRunModal(logic, owner); }, kIdCancel);
}

Window Ui::CreateModeless(DialogLogic& logic, Window owner) {
  return OnUiThread(
      [&] {
        Window handle = ReserveWindow();
        std::unique_ptr<DialogView> view = DoCreateView(logic, handle, owner);
        // Taken before the move: argument evaluation order is unspecified, so view could already
        // be empty if it were dereferenced in the same call.
        DialogView& ref = *view;
        OpenWindow(handle, logic, ref, false, std::move(view));
        return handle;
      },
      Window{});
}

void Ui::ChangeWindow(Window window, const std::function<bool(Entry&)>& change,
                      const std::function<void(DialogView&)>& act) {
  OnUiThread(
      [&] {
        DialogView* view = nullptr;
        {
          std::lock_guard lock(mutex_);
          auto it = windows_.find(window.id);
          // change runs only for a registered window with a view, and under mutex_, so it must not
          // call methods that lock. If it answers false, act is skipped.
          if (it == windows_.end() || it->second.view == nullptr || !change(it->second)) return false;
          view = it->second.view;
        }
        act(*view);
        return true;
      },
      false);
}

void Ui::ShowWindow(Window window, bool show) {
  ChangeWindow(
      window,
      [&](Entry& entry) {
        // Refusing here leaves both the visible flag and the view of a modal dialog untouched.
        if (entry.modal) return false;
        entry.visible = show;
        return true;
      },
      [&](DialogView& view) { DoShowWindow(view, show); });
}

void Ui::DestroyWindow(Window window) {
  OnUiThread(
      [&] {
        {
          std::lock_guard lock(mutex_);
          auto it = windows_.find(window.id);
          // Modal dialogs end through their view; foreign windows are not ours.
          if (it == windows_.end() || it->second.modal || it->second.logic == nullptr) return false;
        }
        // CloseWindow locks mutex_ itself, so the check above has to release it first.
        CloseWindow(window);
        return true;
      },
      false);
}

Window Ui::FindWindow(std::string_view caption) const {
  // chosen: of several windows with the caption, the one created first.
  std::lock_guard lock(mutex_);
  // The map is ordered by id and ids count upwards, so the first match is the oldest window.
  for (const auto& [id, entry] : windows_) {
    if (entry.caption == caption) return Window{id};
  }
  return Window{};
}

bool Ui::IsWindow(Window window) const {
  std::lock_guard lock(mutex_);
  return windows_.count(window.id) != 0;
}

bool Ui::IsWindowVisible(Window window) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window.id);
  return it != windows_.end() && it->second.visible;
}

std::string Ui::WindowCaption(Window window) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window.id);
  return it == windows_.end() ? std::string() : it->second.caption;
}

// ---- window icons -------------------------------------------------------------

void Ui::SetProgramIcon(int icon) {
  OnUiThread(
      [&] {
        {
          std::lock_guard lock(mutex_);
          programIcon_ = icon;
        }
        DoSetProgramIcon(icon);
        // The value is unused; OnUiThread needs a result type that is not void.
        return true;
      },
      false);
}

int Ui::ProgramIcon() const {
  std::lock_guard lock(mutex_);
  return programIcon_;
}

void Ui::SetWindowIcon(Window window, int icon) {
  ChangeWindow(
      window,
      [&](Entry& entry) {
        entry.icon = icon;
        return true;
      },
      [&](DialogView& view) { DoSetWindowIcon(view, icon); });
}

int Ui::WindowIcon(Window window) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window.id);
  if (it == windows_.end() || it->second.logic == nullptr) return 0;
  // With a program icon of 128, a window whose own icon is 0 answers 128 and one set to 5 answers
  // 5.
  return it->second.icon != 0 ? it->second.icon : programIcon_;
}

// ---- messages -----------------------------------------------------------------

void Ui::Post(Window window, unsigned message, std::intptr_t wParam) {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    messages_.push_back(Message{window, message, wParam});
    woken_ = true;
    OnWorkQueued();
  }
  wake_.notify_all();
}

void Ui::Send(Window window, unsigned message, std::intptr_t wParam) {
  // Bypasses the message queue, so it can overtake messages posted earlier.
  OnUiThread(
      [&] {
        Dispatch(Message{window, message, wParam});
        return true;
      },
      false);
}

void Ui::Dispatch(const Message& message) {
  // The window is looked up at dispatch time, so a message whose window has closed since it was
  // posted is dropped. LogicOf has released the lock by the time OnMessage runs, so the handler
  // may post messages or close windows.
  if (DialogLogic* logic = LogicOf(message.window)) logic->OnMessage(message.message, message.wParam);
}

bool Ui::DispatchOneMessage() {
  Message message{};
  {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return false;
    message = messages_.front();
    // Popped before dispatch so that a handler that pumps continues with the next message rather
    // than this one.
    messages_.pop_front();
  }
  Dispatch(message);
  return true;
}

bool Ui::HasWaitingMessages() const {
  std::lock_guard lock(mutex_);
  return !messages_.empty();
}

// With 25 messages waiting and maxCount 10, ten are dispatched and fifteen stay queued. Pending
// calls and backend events are handled even when maxCount is 0. Messages posted by handlers count
// towards the same pump.
int Ui::PumpMessages(int maxCount) {
  if (!IsUiThread()) return 0;
  ++pumpDepth_;
  RunPendingCalls();
  int dispatched = 0;
  while (dispatched < maxCount && DispatchOneMessage()) ++dispatched;
  ProcessBackendEvents();
  --pumpDepth_;
  // Messages left over wait for the backend's own loop or the next pump.
  if (pumpDepth_ == 0) {
    std::lock_guard lock(mutex_);
    // Only the outermost pump signals the backend, and under the lock, as OnWorkQueued requires.
    if (!messages_.empty() && !closing_) OnWorkQueued();
  }
  return dispatched;
}

void Ui::PumpWhilePausing(std::chrono::milliseconds duration) {
  platform::Clock& clock = platform::CurrentClock();
  if (!IsUiThread()) {
    clock.Sleep(duration);
    return;
  }
  const auto end = clock.Monotonic() + duration;
  for (;;) {
    // Pumping comes before the time check, so even a zero duration dispatches what is waiting.
    PumpMessages(INT_MAX);
    auto now = clock.Monotonic();
    if (now >= end) return;
    // A 120 ms pause sleeps 50, 50 and 20 ms if dispatching takes no time. Rounding up keeps a
    // remainder below 1 ms from becoming a zero sleep and a busy loop.
    clock.Sleep(std::min<std::chrono::milliseconds>(
        kPauseSlice, std::chrono::ceil<std::chrono::milliseconds>(end - now)));
  }
}

bool Ui::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // The limit and the wake-up waits are real time: they bound a wait for
  // another thread, they are no pause of the program's own.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (IsUiThread()) PumpMessages(INT_MAX);
    // Asked without the lock, so done() may call methods of this object, and before the limit, so
    // a condition met just in time still answers true.
    if (done()) return true;
    if (limit.count() > 0 && std::chrono::steady_clock::now() - start >= limit) return false;
    std::unique_lock lock(mutex_);
    // The flag catches a Wake or Post that arrived between the pump and this wait; the
    // notification alone would be lost.
    wake_.wait_for(lock, kPollInterval, [&] { return woken_; });
    woken_ = false;
  }
}

void Ui::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

// ---- boxes and the rest -------------------------------------------------------

Answer Ui::ShowMessageBox(const MessageBox& box) {
  return OnUiThread([&] { return DoShowMessageBox(box); }, DismissalAnswer(box.buttons));
}

std::optional<std::string> Ui::ShowFileDialog(const FileDialog& dialog) {
  // An empty result can mean either that the user cancelled or that the service ended.
  return OnUiThread([&] { return DoShowFileDialog(dialog); }, std::optional<std::string>());
}

void Ui::SetWaitCursor(bool on) {
  OnUiThread(
      [&] {
        DoSetWaitCursor(on);
        return true;
      },
      false);
}

// Runs on the calling thread rather than through OnUiThread, so backends must accept it from any
// thread.
bool Ui::StartBrowser(const std::string& url) { return DoStartBrowser(url); }

}  // namespace ui
