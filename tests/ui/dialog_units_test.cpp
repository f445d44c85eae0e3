/*
 * Checks the parts of the dialog layer that need no backend. One test converts rectangles from
 * dialog units to pixels for several character sizes; the other asks the shared sample template
 * about its default button, radio groups and controls. No window is created.
 */
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include "tests/ui/sample_dialog.h"

namespace {

// Widths scale by base width / 4 and heights by base height / 8, and halves round away from zero:
// 159 units at width 8 give 159 * 8 / 4 = 318.
TEST(DialogUnitsToPixels, ScalesByAQuarterCharacterAcrossAndAnEighthDown) {
  struct Case {
    ui::Rect units;
    ui::BaseUnits base;
    ui::Rect pixels;
  } cases[] = {
      {{0, 0, 4, 8}, {7, 15}, {0, 0, 7, 15}},
      {{159, 75, 159, 75}, {8, 16}, {318, 150, 318, 150}},
      {{14, 8, 20, 20}, {6, 13}, {21, 13, 30, 33}},   // 21.0, 13.0, 30.0, 32.5 rounds up
      {{1, 1, 1, 1}, {6, 12}, {2, 2, 2, 2}},          // 1.5 rounds away from zero
      {{1, 1, 1, 1}, {5, 11}, {1, 1, 1, 1}},          // 1.25, 1.375 round down
      {{-3, -3, 0, 0}, {6, 12}, {-5, -5, 0, 0}},      // -4.5 rounds away from zero
  };
  for (const Case& c : cases) {
    ui::Rect r = ui::DialogUnitsToPixels(c.units, c.base);
    EXPECT_EQ(r, c.pixels) << c.units.x << "," << c.units.y << "," << c.units.cx << "," << c.units.cy
                           << " -> " << r.x << "," << r.y << "," << r.cx << "," << r.cy;
  }
}

TEST(DialogTemplate, DefaultCommandAndRadioGroups) {
  const ui::DialogTemplate& t = sample::Template();
  EXPECT_EQ(t.DefaultCommand(), ui::kIdOk);
  EXPECT_EQ(t.RadioGroup(sample::kRadioA), (std::vector<int>{sample::kRadioA, sample::kRadioB}));
  // Either button of a group gives the whole group. A and C carry kGroupStart, so B's group begins
  // at A and stops before C.
  EXPECT_EQ(t.RadioGroup(sample::kRadioB), (std::vector<int>{sample::kRadioA, sample::kRadioB}));
  EXPECT_EQ(t.RadioGroup(sample::kRadioD), (std::vector<int>{sample::kRadioC, sample::kRadioD}));
  // A push button belongs to no radio group, so the list is empty.
  EXPECT_EQ(t.RadioGroup(sample::kNextButton), std::vector<int>());
  ASSERT_NE(t.Find(sample::kDigits), nullptr);
  EXPECT_EQ(t.Find(sample::kDigits)->maxLength, 4);
  // The label and the group box both carry kNoId, yet a lookup by it must find neither.
  EXPECT_EQ(t.Find(ui::kNoId), nullptr);
  EXPECT_EQ(t.Find(12345), nullptr);

  // Without a DefaultPushButton the answer falls back to kIdOk, even though this template has no
  // control of that id.
  ui::DialogTemplate noDefault{.caption = "x", .controls = {{.id = 7, .kind = ui::ControlKind::PushButton}}};
  EXPECT_EQ(noDefault.DefaultCommand(), ui::kIdOk);
}

}  // namespace
