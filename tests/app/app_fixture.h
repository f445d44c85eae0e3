#pragma once
// The application's tests: a fresh folder that is the current folder (the
// data folder of the program), the engine at start-up state, the shell's
// globals reset, a manual clock, no ARP removals, and the scripted user
// interface with the texts of the shell's dialogs and boxes.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "app/menu_seam.h"
#include "app/setup_app.h"
#include "directory/data_file_format.h"
#include "directory/data_files.h"
#include "directory/speed_dial_store.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "platform/clock.h"
#include "tests/transfer/session_fixture.h"
#include "ui/scripted/gtest_ui.h"

namespace app_test {

inline constexpr const char* kHostCaption = "ホスト名/IPアドレス入力";
inline constexpr const char* kPasswordCaption = "パスワード入力";
inline constexpr const char* kExitQuestion = "　パソコン短縮設定用プログラム（Vx3/M）を終了しますか？";

// The scripted user interface that also notes, at every message box, whether
// the main dialog took input then.
class ShellUi : public ui::TestUi {
 public:
  std::vector<bool> mainEnabledAtBoxes;

 protected:
  ui::Answer DoShowMessageBox(const ui::MessageBox& box) override {
    if (ui::DialogView* main = ViewOf(FindWindow(kMainDlgCaption))) {
      mainEnabledAtBoxes.push_back(main->IsWindowEnabled());
    }
    return TestUi::DoShowMessageBox(box);
  }
};

// The whole image, to compare before and after.
inline std::vector<unsigned char> ImageBytes() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&g_Image);
  return std::vector<unsigned char>(bytes, bytes + sizeof g_Image);
}

// The image's bytes that differ from before, as "offset: before -> now", the
// first ten of them; empty when none does.
inline std::string ImageChanges(const std::vector<unsigned char>& before) {
  const std::vector<unsigned char> now = ImageBytes();
  std::string changes;
  int shown = 0;
  for (std::size_t i = 0; i < now.size() && shown < 10; ++i) {
    if (now[i] == before[i]) continue;
    changes += std::to_string(i) + ": " + std::to_string(before[i]) + " -> " + std::to_string(now[i]) + "\n";
    ++shown;
  }
  return changes;
}

inline SpeedDialTextRecord Record(const std::string& number, const std::string& kana = "",
                                  const std::string& name = "", char group = '0') {
  SpeedDialTextRecord record{};
  number.copy(record.number, 24);
  kana.copy(record.kana, 20);
  name.copy(record.name, 20);
  record.group = group;
  return record;
}

inline std::string SystemNumber(int n) {
  SpeedDialTextRecord record{};
  GetSystemSpeedDial(n, record);
  return record.number;
}

inline std::string PhoneBookNumber(int position, int k) {
  SpeedDialTextRecord record{};
  GetPortSpeedDial(position, k, record);
  return record.number;
}

class AppTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    ResetMemoryImage();
    InitMemoryImage();
    g_DuplicateCheck = 0;
    g_PhoneBookDataLoaded = 0;
    g_PhoneBookFileKind = 0;
    g_CsvKanjiFirst = 0;
    g_DataFolderPath.clear();
    g_DataFileName.clear();
    g_StartDirectory.clear();
  }
  void TearDown() override {
    std::filesystem::current_path(previousFolder_);
    TempFolderTest::TearDown();
  }

  void ExpectBox(const std::string& text, const std::string& caption, ui::Icon icon, ui::Buttons buttons,
                 const std::string& owner, ui::Answer answer) {
    ui_.ExpectMessageBox({.text = text, .caption = caption, .icon = icon, .buttons = buttons, .owner = owner},
                         answer);
  }
  // A failure box: caption "エラー", warning icon, OK.
  void ExpectError(const std::string& text, const std::string& owner) {
    ExpectBox(text, "エラー", ui::Icon::Warning, ui::Buttons::Ok, owner, ui::Answer::Ok);
  }
  void ExpectExitQuestion(ui::Answer answer) {
    ExpectBox(kExitQuestion, "終了確認", ui::Icon::Question, ui::Buttons::YesNo, kMainDlgCaption, answer);
  }
  // The host and password dialogs over the main dialog, filled in and accepted.
  void ExpectHostAndPassword(const std::string& host, const std::string& password) {
    ui_.ExpectDialog(kHostCaption, kMainDlgCaption).Type(2550, host).Press(ui::kIdOk);
    ui_.ExpectDialog(kPasswordCaption, kMainDlgCaption).Type(2568, password).Press(ui::kIdOk);
  }
  // The lines of the transcript about modeless windows since the last call.
  std::vector<std::string> NewWindowLines() {
    std::vector<std::string> lines;
    for (const std::string& line : ui_.Transcript()) {
      if (line.starts_with("window ")) lines.push_back(line);
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(windowLinesSeen_));
    windowLinesSeen_ += lines.size();
    return lines;
  }

  ShellUi ui_;
  platform::ManualClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  NoArpTable arp_;
  platform::ScopedArpTable scopedArp_{arp_};
  std::filesystem::path previousFolder_;
  std::size_t windowLinesSeen_ = 0;
};

// A session that shows what the host dialog gave it.
class AddressProbe : public CDeviceSession {
 public:
  const std::string& Host() const { return hostText_; }
  int Port() const { return mainUnitPort_; }
};

// The main dialog with the menu dialog counted instead of run.
class CountingMainDlg : public CMainDlg {
 public:
  using CMainDlg::CMainDlg;
  int menusRun = 0;

 protected:
  void RunMenuDlg() override { ++menusRun; }
};

}  // namespace app_test
