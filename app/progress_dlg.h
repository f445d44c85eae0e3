#pragma once
// The modeless progress dialogs: CTransferProgressDlg ("データ通信実行中")
// during a transfer with the main unit, CFileProgressDlg ("ファイル作成中")
// while the upload files are made. Working code never holds them: it finds the
// window by caption and posts the progress messages of ui/progress_messages.h.
//
// Position of a step (WM_PRG_STEP, done):
//   range 0           -> the step end
//   done < 0          -> the step start
//   otherwise         -> start + (end - start) x (done / range), in floating
//                        point, truncated toward zero, at most the step end
// then clamped to 0..100. WM_PRG_SETPOS shows its position, at most 100.

#include <cstdint>

#include "ui/dialog.h"
#include "ui/progress_messages.h"

// Controls of templates 339 and 377.
inline constexpr int IDC_PRG_BAR = 2164;       // progress bar 0..100
inline constexpr int IDC_PRG_KIND = 1006;      // kind text (transfer dialog)
inline constexpr int IDC_PRG_POSITION = 1009;  // position as a decimal number
inline constexpr int IDC_PRG_PERCENT = 2557;   // "%"

// What the two progress dialogs share.
class CProgressDlgBase : public ui::DialogLogic {
 public:
  // Creates the modeless window from the template, without parent, hidden.
  bool Create();
  void ShowWindow(bool show);
  void DestroyWindow();
  ui::Window Handle() const { return window_; }

  void UpDatePrg(int position);
  void UpDateByStep(int done);

  int StepStart() const { return stepStart_; }
  int StepEnd() const { return stepEnd_; }
  int StepRange() const { return stepRange_; }

 protected:
  // messagesPerUpdate: how many waiting messages UpDatePrg dispatches.
  explicit CProgressDlgBase(int messagesPerUpdate) : messagesPerUpdate_(messagesPerUpdate) {}
  void OnInit() override;
  // Enter and Esc are swallowed: the dialog is neither confirmed nor closed.
  void OnCommand(int id) override;
  void OnMessage(unsigned message, std::intptr_t wParam) override;

 private:
  const int messagesPerUpdate_;
  int stepStart_ = 0;
  int stepEnd_ = 0;
  int stepRange_ = 0;
  ui::Window window_{};
};

class CTransferProgressDlg : public CProgressDlgBase {
 public:
  static constexpr int kRead = 1;
  static constexpr int kWrite = 2;

  CTransferProgressDlg() : CProgressDlgBase(10) {}
  // 1 = read, 2 = write; called before Create.
  void SetKind(int kind) { kind_ = kind; }
  int Kind() const { return kind_; }

  const ui::DialogTemplate& Template() const override;

 protected:
  void OnInit() override;

 private:
  int kind_ = 0;
};

class CFileProgressDlg : public CProgressDlgBase {
 public:
  CFileProgressDlg() : CProgressDlgBase(2) {}
  const ui::DialogTemplate& Template() const override;
};
