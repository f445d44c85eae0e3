/*
 * Answers lookups on a dialog template, turns dialog units into pixels, and supplies the default
 * behaviour of a dialog's logic, which does nothing to a window unless view_ is set.
 */
#include "ui/dialog.h"

#include <utility>

#include "ui/ui.h"

namespace ui {

const ControlTemplate* DialogTemplate::Find(int controlId) const {
  if (controlId == kNoId) return nullptr;
  for (const ControlTemplate& c : controls) {
    if (c.id == controlId) return &c;
  }
  return nullptr;
}

int DialogTemplate::DefaultCommand() const {
  for (const ControlTemplate& c : controls) {
    if (c.kind == ControlKind::DefaultPushButton) return c.id;
  }
  return kIdOk;
}

std::vector<int> DialogTemplate::RadioGroup(int controlId) const {
  std::vector<int> group;
  bool found = false;
  for (const ControlTemplate& c : controls) {
    // Any control that is not a radio button also ends a run. With radio buttons 10 (kGroupStart),
    // 11 and 20 (kGroupStart), asking for 11 collects 10 and 11, then stops at 20 because found is
    // set.
    bool starts = c.kind != ControlKind::RadioButton || (c.style & kGroupStart) != 0;
    if (starts) {
      if (found) break;
      group.clear();
    }
    if (c.kind == ControlKind::RadioButton) group.push_back(c.id);
    if (c.id == controlId && c.kind == ControlKind::RadioButton) found = true;
  }
  return found ? group : std::vector<int>();
}

namespace {

// value * numerator / denominator, rounded half away from zero.
int Scale(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  // The division truncates toward zero, so half is added away from zero first. Scale(3, 6, 4)
  // gives (18 + 2) / 4 = 5 for 4.5, and Scale(-3, 6, 4) gives -5.
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

Rect DialogUnitsToPixels(Rect units, BaseUnits base) {
  return Rect{Scale(units.x, base.x, 4), Scale(units.y, base.y, 8), Scale(units.cx, base.x, 4),
              Scale(units.cy, base.y, 8)};
}

DialogLogic::~DialogLogic() {
  if (ui_ != nullptr && view_ != nullptr && modeless_) ui_->DestroyWindow(view_->Handle());
}

void DialogLogic::ShowWarning(std::string text, std::string caption) const {
  if (ui_ != nullptr && view_ != nullptr) {
    ui_->ShowMessageBox(WarningBox(std::move(text), view_->Handle(), std::move(caption)));
  }
}

void DialogLogic::OnCommand(int id) {
  if ((id == kIdOk || id == kIdCancel) && view_ != nullptr) view_->End(id);
}

void DialogLogic::OnMessage(unsigned, std::intptr_t) {}

}  // namespace ui
