#pragma once
// A transfer session against a fake main unit on the loopback interface, on
// the scripted user interface with a manual clock, and a progress window that
// records what the session posts to it.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "platform/arp.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "tests/transfer/fake_main_unit.h"
#include "tests/transfer/temp_folder.h"
#include "transfer/device_session.h"
#include "transfer/work_files.h"
#include "ui/progress_messages.h"
#include "ui/scripted/gtest_ui.h"

// The transfer progress window: what was posted to it, in order.
class RecordingProgressWindow : public ui::DialogLogic {
 public:
  const ui::DialogTemplate& Template() const override {
    // Outlives the object: the base class destroys the window.
    static const ui::DialogTemplate kTemplate{.id = 339, .caption = ui::kTransferProgressCaption};
    return kTemplate;
  }
  void OnMessage(unsigned message, std::intptr_t value) override {
    if (message == ui::WM_PRG_SETPOS) positions.push_back(static_cast<int>(value));
    if (message >= ui::WM_PRG_SETSTART && message <= ui::WM_PRG_SETRANGE) ranges.push_back(value);
  }
  std::vector<int> positions;         // WM_PRG_SETPOS
  std::vector<std::intptr_t> ranges;  // WM_PRG_SETSTART, SETEND, SETRANGE in threes
};

// Removes nothing from the system's ARP table.
class NoArpTable : public platform::ArpTable {
 public:
  bool RemoveEntry(const std::string&) override { return false; }
};

inline std::string Cp(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

inline const std::string kGetConnectionXml = "GET /connection.xml HTTP/1.1\r\n\r\n";

// The unit answers connection.xml as a unit of this system's model does.
inline std::string GoodDeviceInfo(const char* firmware = "5.01", const char* password = "1234") {
  return UnitAnswer("200 OK", ConnectionXml(firmware, "Vx/M", password));
}

// The exchange, sent twice, in which the unit fetches a file from the PC:
// without credentials, then with the password 1234.
inline void FetchFromPc(FakeMainUnit& unit, const char* path) {
  unit.Send(UnitRequest(path));
  unit.ReadAnswer();
  unit.Send(UnitRequest(path, ":1234"));
  unit.ReadAnswer();
}

// The unit's part of a read after the file list: for each document, 401 to
// the PC's first request and the document to its second; then it waits for
// the PC to close both connections.
inline void AnswerTheRead(FakeMainUnit& unit, const std::string& sysTan, const std::string& telTan) {
  for (const std::string* document : {&sysTan, &telTan}) {
    unit.ReadRequest();
    unit.Send(UnitAnswer("401 Unauthorized", ""));
    unit.ReadRequest();
    unit.Send(UnitAnswer("200 OK", *document));
  }
  unit.ReadRestOfBack();
  unit.ReadRestOfPc();
}

// A whole write on the unit's side: it passes the device check, connects back
// and fetches the file list and each file, then waits for the PC to close.
inline void WritingUnit(FakeMainUnit& unit, const CDeviceSession& session, const char* firmware = "5.01") {
  unit.AnswerDeviceInfo(GoodDeviceInfo(firmware));
  unit.ConnectBack(session.ListeningPortInUse());
  for (const char* path : {"/file_list.xml", "/sys-tan000.txt", "/sys-tan500.txt", "/tel-tan.txt", "/tel-tan.txt"}) {
    FetchFromPc(unit, path);
  }
  unit.ReadRestOfBack();
}

class SessionTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ResetMemoryImage();
    ui_.CreateModeless(progress_);
    session_.SetDataFolder(folder_.string());
    session_.SetMainUnitAddress("127.0.0.1", unit_.Port());
    session_.SetPassword("1234");
  }

  // The next message box: a failure of the session.
  void ExpectError(const std::string& text) {
    ui_.ExpectMessageBox(
        {.text = text, .caption = "エラー", .icon = ui::Icon::Warning, .owner = ui::kTransferProgressCaption},
        ui::Answer::Ok);
  }

  // Dispatches what the session posted and left waiting.
  void DispatchPosted() { ui_.PumpMessages(INT_MAX); }

  void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    ASSERT_TRUE(WriteWorkFile(path, bytes)) << path;
  }
  std::string ReadFile(const std::filesystem::path& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
  }

  // The exchange in which the unit fetches file_list.xml.
  static void FetchFileList(FakeMainUnit& unit) { FetchFromPc(unit, "/file_list.xml"); }

  // Starts a unit that passes the device check, connects back and fetches the
  // file list, then goes on as rest says.
  void StartUnitPastTheFileList(FakeMainUnit& unit, std::function<void(FakeMainUnit&)> rest) {
    session_.SetMainUnitAddress("127.0.0.1", unit.Port());
    unit.Start([this, rest = std::move(rest)](FakeMainUnit& u) {
      u.AnswerDeviceInfo(GoodDeviceInfo());
      u.ConnectBack(session_.ListeningPortInUse());
      FetchFileList(u);
      rest(u);
    });
  }

  ui::TestUi ui_;
  platform::ManualClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  NoArpTable arp_;
  platform::ScopedArpTable scopedArp_{arp_};
  RecordingProgressWindow progress_;
  FakeMainUnit unit_;
  CDeviceSession session_{{}, 0};
};
