#include "app/progress_dlg.h"

#include <string>

#include "ui/ui.h"

namespace {

using ui::ControlKind;

// chosen: the control positions; the templates give only the sizes.
const ui::DialogTemplate kTransferTemplate{
    339,
    ui::kTransferProgressCaption,
    159,
    75,
    /*closeBox=*/false,
    /*topmost=*/false,
    {
        {IDC_PRG_KIND, ControlKind::Edit, "", {7, 8, 145, 12}, ui::kReadOnly | ui::kNoBorder},
        {IDC_PRG_BAR, ControlKind::ProgressBar, "", {7, 26, 145, 12}},
        {IDC_PRG_POSITION, ControlKind::Edit, "", {55, 46, 40, 12},
         ui::kReadOnly | ui::kNoBorder | ui::kRightAligned},
        {IDC_PRG_PERCENT, ControlKind::Static, "%", {97, 48, 12, 10}},
    },
};

const ui::DialogTemplate kFileTemplate{
    377,
    ui::kFileProgressCaption,
    187,
    67,
    /*closeBox=*/false,
    /*topmost=*/false,
    {
        {ui::kNoId, ControlKind::Static, "ダウンロード用ファイルを作成中です。", {7, 8, 173, 10},
         ui::kCentred},
        {IDC_PRG_BAR, ControlKind::ProgressBar, "", {7, 24, 173, 12}},
        {IDC_PRG_POSITION, ControlKind::Edit, "", {69, 44, 40, 12},
         ui::kReadOnly | ui::kNoBorder | ui::kRightAligned},
        {IDC_PRG_PERCENT, ControlKind::Static, "%", {111, 46, 12, 10}},
    },
};

}  // namespace

bool CProgressDlgBase::Create() {
  if (HostUi() == nullptr) window_ = ui::Current().CreateModeless(*this);
  return static_cast<bool>(window_);
}

void CProgressDlgBase::ShowWindow(bool show) {
  if (ui::Ui* host = HostUi()) host->ShowWindow(window_, show);
}

void CProgressDlgBase::DestroyWindow() {
  if (ui::Ui* host = HostUi()) host->DestroyWindow(window_);
  window_ = ui::Window{};
}

void CProgressDlgBase::OnInit() {
  View()->SetFocus(IDC_PRG_BAR);
  View()->SetProgress(IDC_PRG_BAR, 0);
  View()->SetText(IDC_PRG_POSITION, "0");
}

void CProgressDlgBase::OnCommand(int) {}

void CProgressDlgBase::OnMessage(unsigned message, std::intptr_t wParam) {
  // The value travels in the low 32 bits, as an int.
  const int value = static_cast<int>(wParam);
  switch (message) {
    case ui::WM_PRG_SETPOS: UpDatePrg(value); break;
    case ui::WM_PRG_SETSTART: stepStart_ = value; break;
    case ui::WM_PRG_SETEND: stepEnd_ = value; break;
    case ui::WM_PRG_SETRANGE: stepRange_ = value; break;
    case ui::WM_PRG_STEP: UpDateByStep(value); break;
    default: break;
  }
}

void CProgressDlgBase::UpDatePrg(int position) {
  ui::DialogView* view = View();
  if (view == nullptr) return;
  if (position > 100) position = 100;  // a negative position is passed on as it is
  view->SetProgress(IDC_PRG_BAR, position);
  view->SetText(IDC_PRG_POSITION, std::to_string(position));
  view->Invalidate();
  HostUi()->PumpMessages(messagesPerUpdate_);
}

void CProgressDlgBase::UpDateByStep(int done) {
  int position;
  if (stepRange_ == 0) {
    position = stepEnd_;
  } else if (done < 0) {
    position = stepStart_;
  } else {
    // The difference too is formed in floating point, where it cannot overflow.
    const double start = stepStart_;
    const double end = stepEnd_;
    double value = start + (end - start) * (static_cast<double>(done) / stepRange_);
    // Compared before the conversion, so that no value outside int is converted.
    if (value >= stepEnd_) {
      position = stepEnd_;
    } else if (value < 0) {
      position = 0;
    } else {
      position = static_cast<int>(value);
    }
  }
  if (position < 0) position = 0;
  if (position > 100) position = 100;
  UpDatePrg(position);
}

const ui::DialogTemplate& CTransferProgressDlg::Template() const { return kTransferTemplate; }

void CTransferProgressDlg::OnInit() {
  // chosen: a kind other than read or write leaves the kind text empty.
  if (kind_ == kRead) View()->SetText(IDC_PRG_KIND, "電話帳データの読込実行中です。");
  if (kind_ == kWrite) View()->SetText(IDC_PRG_KIND, "電話帳データの書込実行中です。");
  CProgressDlgBase::OnInit();
}

const ui::DialogTemplate& CFileProgressDlg::Template() const { return kFileTemplate; }
