#include "editor/error_dlg.h"

#include "ui/ui.h"

namespace {

using ui::ControlKind;

// Pop-up with caption and window menu, system-modal: it stays in front.
// chosen: icon resource 390 is shown as the warning icon, and the template's
// font ("ＭＳ Ｐゴシック" 9 points) gives way to the desktop's font.
const ui::DialogTemplate kErrorTemplate{
    389,
    ui::kErrorCaption,
    270,
    60,
    /*closeBox=*/true,
    /*topmost=*/true,
    {
        {ui::kNoId, ControlKind::Icon, "", {14, 8, 20, 20}, 0, 0, ui::Icon::Warning},
        {IDC_ERROR_MESSAGE, ControlKind::Static, "", {40, 16, 223, 14}, ui::kCentred},
        {ui::kIdOk, ControlKind::DefaultPushButton, "OK", {109, 39, 50, 14}},
    },
};

}  // namespace

const ui::DialogTemplate& CErrorDlg::Template() const { return kErrorTemplate; }

int CErrorDlg::DoModal() { return ui::Current().RunModal(*this, parent_); }

void CErrorDlg::OnInit() { View()->SetText(IDC_ERROR_MESSAGE, message_); }
