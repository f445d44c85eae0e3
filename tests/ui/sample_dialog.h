/*
 * Supplies one dialog template and a logic to go with it, which tests can run on the scripted and
 * the Qt backend alike. The template holds one example of each case the tests need, such as a
 * limited edit, two radio groups and buttons that are disabled or hidden. The logic records what
 * the backend delivers and then calls an optional hook, through which a test acts from inside the
 * dialog.
 */
#pragma once
// A small dialog for the tests of the user-interface layer.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ui/dialog.h"

namespace sample {

inline constexpr int kDigits = 10;     // edit for at most 4 digits
inline constexpr int kReadOnly = 11;   // read-only edit
// Two groups, A with B and C with D; the template marks A and C with kGroupStart.
inline constexpr int kRadioA = 20, kRadioB = 21, kRadioC = 30, kRadioD = 31;
inline constexpr int kDisabledButton = 40, kHiddenButton = 41, kNextButton = 42;

inline const ui::DialogTemplate& Template() {
  using ui::ControlKind;
  // Built at the first call and then shared, so references to it stay valid for the rest of the
  // run.
  static const ui::DialogTemplate t{
      .id = 900,
      .caption = "見本ダイアログ",
      .cx = 160,
      .cy = 90,
      .closeBox = true,
      .controls = {
          {.id = ui::kNoId, .kind = ControlKind::Static, .text = "番号", .rect = {7, 7, 40, 10}},
          {.id = kDigits, .kind = ControlKind::Edit, .rect = {50, 7, 40, 12},
           .style = ui::kDigitsOnly | ui::kPassword, .maxLength = 4},
          {.id = kReadOnly, .kind = ControlKind::Edit, .text = "固定", .rect = {95, 7, 50, 12},
           .style = ui::kReadOnly | ui::kNoBorder | ui::kRightAligned},
          {.id = ui::kNoId, .kind = ControlKind::GroupBox, .text = "選択", .rect = {7, 22, 146, 30}},
          {.id = kRadioA, .kind = ControlKind::RadioButton, .text = "Ａ", .rect = {12, 32, 30, 10},
           .style = ui::kGroupStart},
          {.id = kRadioB, .kind = ControlKind::RadioButton, .text = "Ｂ", .rect = {45, 32, 30, 10}},
          {.id = kRadioC, .kind = ControlKind::RadioButton, .text = "Ｃ", .rect = {80, 32, 30, 10},
           .style = ui::kGroupStart},
          {.id = kRadioD, .kind = ControlKind::RadioButton, .text = "Ｄ", .rect = {115, 32, 30, 10}},
          {.id = kDisabledButton, .kind = ControlKind::PushButton, .text = "無効",
           .rect = {7, 56, 40, 14}, .style = ui::kDisabled},
          {.id = kHiddenButton, .kind = ControlKind::PushButton, .text = "隠れ",
           .rect = {7, 56, 40, 14}, .style = ui::kHidden},
          {.id = kNextButton, .kind = ControlKind::PushButton, .text = "次へ",
           .rect = {50, 56, 40, 14}},
          {.id = ui::kIdOk, .kind = ControlKind::DefaultPushButton, .text = "OK",
           .rect = {60, 72, 45, 14}},
          {.id = ui::kIdCancel, .kind = ControlKind::PushButton, .text = "ｷｬﾝｾﾙ",
           .rect = {108, 72, 45, 14}},
      }};
  return t;
}

// Records what reaches it; the next button runs a hook (for nested flows).
class Logic : public ui::DialogLogic {
 public:
  const ui::DialogTemplate& Template() const override { return sample::Template(); }
  void OnInit() override {
    ++inits;
    // The view already exists when OnInit runs, so controls can be set here.
    View()->SetChecked(kRadioA, true);
  }
  // The command is recorded first and the hook runs next, while the dialog is still open. The base
  // class comes last, because it ends the dialog on OK and Cancel.
  void OnCommand(int id) override {
    commands.push_back(id);
    if (id == kNextButton && onNext) onNext();
    if (!swallowOkCancel) ui::DialogLogic::OnCommand(id);
  }
  void OnMessage(unsigned message, std::intptr_t wParam) override {
    messages.emplace_back(message, wParam);
    if (onMessage) onMessage(message, wParam);
  }

  int inits = 0;
  // When true, the base class is not called for any command, so OK and Cancel are recorded but do
  // not end the dialog.
  bool swallowOkCancel = false;
  std::vector<int> commands;
  std::vector<std::pair<unsigned, std::intptr_t>> messages;
  // Both hooks may stay empty; they are tested before each call.
  std::function<void()> onNext;
  std::function<void(unsigned, std::intptr_t)> onMessage;
};

}  // namespace sample
