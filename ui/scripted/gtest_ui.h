#pragma once
// The scripted backend reporting to GoogleTest: each failure becomes a test
// failure with the transcript so far; expectations left unused fail the test
// when the object ends.

#include <gtest/gtest.h>

#include "ui/scripted/scripted_ui.h"

namespace ui {

class TestUi : public ScriptedUi {
 public:
  TestUi() {
    SetFailureHandler([this](const std::string& what) {
      ADD_FAILURE() << what << "\n--- transcript ---\n" << TranscriptText();
    });
  }
  ~TestUi() override { Verify(); }
};

}  // namespace ui
