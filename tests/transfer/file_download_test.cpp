// A read's downloads: how the unit's answers to the PC's two requests for a
// file decide what reaches the data folder.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "directory/data_file_format.h"
#include "tests/platform/file_size_limit.h"
#include "tests/transfer/session_fixture.h"

namespace {

const std::string kSysTanDocument = "<root>\n<systan>\n001,1234,Masuda,MASUDA,01,\n\n</systan>\n</root>\n";
const std::string kTelTanDocument = "<root>\n<teltan>\n101_980,045,KANJI,KANA,\n\n</teltan>\n</root>\n";

// A data file with its time stamp blanked: the clock moves on from case to case.
std::string WithoutTime(std::string text) {
  if (text.size() >= 12 && text[0] == '2') text.replace(0, 12, 12, '-');
  return text;
}

TEST_F(SessionTest, TheUnitsAnswersDecideWhatIsWritten) {
  const std::string header(
      MakeDataFileHeaderLine(platform::ToLocalTime(clock_.Now()), g_FileHeaderFields).Bytes());
  const std::string sysColumns = Cp("短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n");
  const std::string telColumns = Cp("収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n");
  const std::string newSysTan = header + sysColumns + "001,1234,Masuda,MASUDA,01\r\n\r\n";
  const std::string newTelTan = header + telColumns + "101,980,045,KANJI,KANA\r\n\r\n";
  const std::string ok = UnitAnswer("200 OK", kSysTanDocument);
  struct Case {
    const char* what;
    std::vector<std::string> sysTanAnswers;  // to the PC's requests for sys-tan.txt
    bool unitCloses;                         // the unit closes after its answers
    bool telTanAnswered;                     // the unit answers tel-tan.txt too
    int result;
    int sysTanRequests;
    std::optional<std::string> sysTan;  // none: the old file stays
    std::optional<std::string> telTan;
  };
  const std::string k401 = UnitAnswer("401 Unauthorized", "");
  const std::string k403 = UnitAnswer("403 Forbidden", "");
  const std::string k200 = UnitAnswer("200 OK", "");
  const std::string withoutLength = "HTTP/1.1 200 OK\r\n\r\n" + kSysTanDocument;
  const std::string cutShort =
      "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + kSysTanDocument.substr(0, 30);
  const std::string noSysTan = UnitAnswer("200 OK", "<root/>");
  const std::string emptySysTan = header + sysColumns + "\r\n";
  const std::nullopt_t old = std::nullopt;
  const Case cases[] = {
      {"401 then the document", {k401, ok}, false, true, 0, 2, newSysTan, newTelTan},
      {"200 first, asked again", {k200, ok}, false, true, 0, 2, newSysTan, newTelTan},
      {"403 first", {k403}, false, false, -1, 1, old, old},
      {"404 first", {UnitAnswer("404 Not Found", "")}, false, false, -1, 1, old, old},
      {"403 second", {k401, k403}, false, false, -1, 2, old, old},
      {"401 second", {k401, k401}, false, false, -1, 2, old, old},
      {"no length", {k401, withoutLength}, false, false, -1, 2, old, old},
      {"body cut short", {k401, cutShort}, true, false, -1, 2, old, old},
      {"not a document", {k401, UnitAnswer("200 OK", "<root><systan>")}, false, false, -1, 2, old, old},
      {"no systan, then the unit stops", {k401, noSysTan}, false, false, -1, 2, emptySysTan, old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(folder_ / "sys-tan.txt", "old sys-tan");
    WriteFile(folder_ / "tel-tan.txt", "old tel-tan");
    FakeMainUnit unit;
    StartUnitPastTheFileList(unit, [&](FakeMainUnit& u) {
      for (const std::string& answer : c.sysTanAnswers) {
        u.ReadRequest();
        u.Send(answer);
      }
      // The first request for tel-tan.txt, or the PC closing; a unit that cut
      // its body short closes at once instead.
      if (!c.unitCloses) u.ReadRequest();
      if (c.telTanAnswered) {
        u.Send(UnitAnswer("401 Unauthorized", ""));
        u.ReadRequest();
        u.Send(UnitAnswer("200 OK", kTelTanDocument));
        u.ReadRestOfBack();
      }
    });
    EXPECT_EQ(session_.Download(0), c.result);
    unit.Join();
    int sysTanRequests = 0;
    for (const std::string& heard : unit.log)
      sysTanRequests += heard.starts_with("GET /sys-tan.txt ") ? 1 : 0;
    EXPECT_EQ(sysTanRequests, c.sysTanRequests);
    EXPECT_EQ(WithoutTime(ReadFile(folder_ / "sys-tan.txt")), WithoutTime(c.sysTan.value_or("old sys-tan")));
    EXPECT_EQ(WithoutTime(ReadFile(folder_ / "tel-tan.txt")), WithoutTime(c.telTan.value_or("old tel-tan")));
  }
}

// The unit's part of a read after the file list: sys-tan.txt (running
// beforeAnswer just before the document goes out), then the first request for
// tel-tan.txt or the PC closing.
void SendSysTanThenWait(FakeMainUnit& unit, const std::function<void()>& beforeAnswer = [] {}) {
  unit.ReadRequest();
  unit.Send(UnitAnswer("401 Unauthorized", ""));
  unit.ReadRequest();
  beforeAnswer();
  unit.Send(UnitAnswer("200 OK", kSysTanDocument));
  unit.ReadRequest();
}

TEST_F(SessionTest, AFailedWriteOfTheDataFileLeavesTheEarlierOne) {
  WriteFile(folder_ / "sys-tan.txt", "earlier sys-tan");
  std::unique_ptr<FileSizeLimit> limit;
  FakeMainUnit unit;
  StartUnitPastTheFileList(unit, [&](FakeMainUnit& u) {
    // The disk fills up after the work copy of the document: the data file's
    // header line alone is longer.
    SendSysTanThenWait(u, [&] { limit = std::make_unique<FileSizeLimit>(kSysTanDocument.size() + 40); });
  });
  EXPECT_EQ(session_.Download(0), -1);
  unit.Join();
  limit.reset();
  EXPECT_EQ(ReadFile(folder_ / "sys-tan.txt"), "earlier sys-tan");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Vel2_M", "sys-tan.txt"}));
}

TEST_F(SessionTest, ADataFileBehindALinkIsReplacedThroughIt) {
  std::filesystem::create_directory(folder_ / "other");
  WriteFile(folder_ / "other" / "real.txt", "earlier sys-tan");
  std::filesystem::create_symlink("other/real.txt", folder_ / "sys-tan.txt");
  FakeMainUnit unit;
  StartUnitPastTheFileList(unit, [&](FakeMainUnit& u) { SendSysTanThenWait(u); });
  EXPECT_EQ(session_.Download(0), -1);
  unit.Join();
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "sys-tan.txt"));
  EXPECT_NE(ReadFile(folder_ / "other" / "real.txt").find("001,1234,Masuda,MASUDA,01\r\n"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "other"), {}), 1);
}

TEST_F(SessionTest, ADataFileThatIsADeviceFailsTheRead) {
  // Left alone: the device is no data file to replace.
  std::filesystem::create_symlink("/dev/full", folder_ / "sys-tan.txt");
  FakeMainUnit unit;
  StartUnitPastTheFileList(unit, [&](FakeMainUnit& u) { SendSysTanThenWait(u); });
  EXPECT_EQ(session_.Download(0), -1);
  unit.Join();
  EXPECT_EQ(unit.log.back(), "<closed>");
  EXPECT_EQ(session_.PendingNames(), (std::vector<std::string>{"sys-tan.txt", "tel-tan.txt"}));
}

}  // namespace
