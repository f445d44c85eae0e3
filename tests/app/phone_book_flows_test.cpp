// The read and the write of the phone-book data, run from the main dialog of
// a started application against a fake main unit: the dialogs and boxes in
// their order, the progress windows, the data files, the memory image, and
// the ways a flow ends early.

#include <functional>

#include "app/connection_dlgs.h"
#include "app/data_set_file.h"
#include "engine/speed_dial.h"
#include "tests/app/app_fixture.h"

namespace {

using namespace app_test;
namespace fs = std::filesystem;

const std::string kReadQuestion = "\n電話帳データの読込を開始します。\n";
const std::string kReadDone = "\n電話帳データの読込が正常に終了しました。\n";
const std::string kWriteQuestion = "\n電話帳データの書込を開始します。\n";
const std::string kWriteDone = "\n電話帳データの書込が正常に終了しました。\n";
const std::string kTransferFailed = "\n通信エラーが発生しました。\n";

// The unit's documents of a read, in the dialect of firmware other than 1.00;
// a system list begins with entry 000.
const std::string kSysTanDocument =
    Cp("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n<systan>\n000,,,,01,\n\n"
       "001,1234,山田,ﾔﾏﾀﾞ,01,\n\n002,5678,Masuda,ﾏｽﾀﾞ,02,\n\n</systan>\n</root>\n");
const std::string kTelTanDocument =
    Cp("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n<teltan>\n"
       "101_980,0312345678,山田,ﾔﾏﾀﾞ,\n\n101_981,045,鈴木,ｽｽﾞｷ,\n\n</teltan>\n</root>\n");

// A main unit of this system's model with the password 1234.
std::string DeviceInfo(const char* password = "1234") {
  return UnitAnswer("200 OK", ConnectionXml("5.01", "Vx/M", password));
}

// The exchange, sent twice, in which the unit fetches a file from the PC.
void Fetch(FakeMainUnit& unit, const char* path) {
  unit.Send(UnitRequest(path));
  unit.ReadAnswer();
  unit.Send(UnitRequest(path, ":1234"));
  unit.ReadAnswer();
}

void ReadingUnit(FakeMainUnit& unit, CDeviceSession& session) {
  unit.AnswerDeviceInfo(DeviceInfo());
  unit.ConnectBack(session.ListeningPortInUse());
  Fetch(unit, "/file_list.xml");
  for (const std::string* document : {&kSysTanDocument, &kTelTanDocument}) {
    unit.ReadRequest();
    unit.Send(UnitAnswer("401 Unauthorized", ""));
    unit.ReadRequest();
    unit.Send(UnitAnswer("200 OK", *document));
  }
  unit.ReadRestOfBack();
  unit.ReadRestOfPc();
}

void WritingUnit(FakeMainUnit& unit, CDeviceSession& session) {
  unit.AnswerDeviceInfo(DeviceInfo());
  unit.ConnectBack(session.ListeningPortInUse());
  for (const char* path :
       {"/file_list.xml", "/sys-tan000.txt", "/sys-tan500.txt", "/tel-tan.txt", "/tel-tan.txt"}) {
    Fetch(unit, path);
  }
  unit.ReadRestOfBack();
}

// A unit whose password differs from the one typed.
void OtherPasswordUnit(FakeMainUnit& unit, CDeviceSession&) { unit.AnswerDeviceInfo(DeviceInfo("9999")); }

std::vector<std::string> Lifecycle(const char* caption) {
  const std::string quoted = std::string("window \"") + caption + "\" ";
  return {quoted + "created", quoted + "shown", quoted + "hidden", quoted + "destroyed"};
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FlowTest : public AppTest {
 protected:
  // A started application whose transfers go to a fake unit on this PC.
  struct Shell {
    FakeMainUnit unit;
    CSpeedDialSetupApp app{CSpeedDialSetupApp::Ports{.mainUnit = unit.Port(), .listening = 0}};
  };

  // A main-dialog step that starts the unit on the application's session.
  static std::function<void(ui::DialogView&)> StartUnit(
      Shell& shell, std::function<void(FakeMainUnit&, CDeviceSession&)> script) {
    return [&shell, script = std::move(script)](ui::DialogView&) {
      CDeviceSession* session = shell.app.Session();
      ASSERT_NE(session, nullptr);
      shell.unit.Start([session, script](FakeMainUnit& unit) { script(unit, *session); });
    };
  }

  void ExpectQuestion(const std::string& text, const std::string& caption, ui::Answer answer) {
    ExpectBox(text, caption, ui::Icon::Question, ui::Buttons::OkCancel, kMainDlgCaption, answer);
  }
  void ExpectDone(const std::string& text, const std::string& caption) {
    ExpectBox(text, caption, ui::Icon::Information, ui::Buttons::Ok, kMainDlgCaption, ui::Answer::Ok);
  }

  std::string ReadFile(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  std::vector<std::string> NamesInFolder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string DataSetHeader() const {
    return std::string(MakeDataSetHeaderLine(platform::ToLocalTime(clock_.Now())).Bytes());
  }
};

// ---- the read ---------------------------------------------------------------------

TEST_F(FlowTest, ReadLoadsTheUnitsPhoneBooksAndAssemblesTheDataSet) {
  // One record of 192 bytes, which goes into data-set.txt without its blanks.
  const std::string dsetRecord = "000" + std::string(185, ' ') + "\r\n";
  ASSERT_TRUE(WriteWorkFile(folder_ / "dset-000.txt", std::string(192, 'H') + "  " + dsetRecord));
  Shell shell;
  ui_.ExpectDialog(kMainDlgCaption)
      .Run(StartUnit(shell, ReadingUnit))
      .Press(IDC_READ_PHONE_BOOK)
      .Run([](ui::DialogView& view) { EXPECT_TRUE(view.IsWindowEnabled()); })
      .Press(IDC_EXIT);
  ExpectHostAndPassword("127.0.0.1", "1234");
  ExpectQuestion(kReadQuestion, "電話帳データの読込確認", ui::Answer::Ok);
  ExpectDone(kReadDone, "電話帳データの読込の終了");
  ExpectExitQuestion(ui::Answer::Yes);
  EXPECT_EQ(shell.app.Run(), 0);
  shell.unit.Join();

  // The typed password went with the file requests.
  ASSERT_EQ(shell.unit.log.size(), 9u);
  EXPECT_EQ(shell.unit.log[0], kGetConnectionXml);
  EXPECT_NE(shell.unit.log[4].find("Authorization: MTIzNA==\r\n"), std::string::npos) << shell.unit.log[4];

  EXPECT_EQ(SystemNumber(1), "1234");
  EXPECT_EQ(SystemNumber(2), "5678");
  SpeedDialTextRecord first{};
  GetSystemSpeedDial(1, first);
  EXPECT_EQ(std::string(first.name), Cp("山田"));  // the kanji name column first
  EXPECT_EQ(std::string(first.kana), Cp("ﾔﾏﾀﾞ"));
  SpeedDialTextRecord book{};
  GetPortSpeedDial(101, 980, book);
  EXPECT_EQ(std::string(book.number), "0312345678");
  EXPECT_EQ(std::string(book.name), Cp("山田"));  // the kanji name first here too
  EXPECT_EQ(std::string(book.kana), Cp("ﾔﾏﾀﾞ"));
  GetPortSpeedDial(101, 981, book);
  EXPECT_EQ(std::string(book.name), Cp("鈴木"));
  EXPECT_EQ(std::string(book.kana), Cp("ｽｽﾞｷ"));
  EXPECT_EQ(PhoneBookNumber(101, 981), "045");
  EXPECT_EQ(g_PhoneBookDataLoaded, 1);
  EXPECT_EQ(g_CsvKanjiFirst, 0);

  EXPECT_EQ(ReadFile(folder_ / kDataSetFileName), DataSetHeader() + dsetRecord);
  EXPECT_EQ(NamesInFolder(), (std::vector<std::string>{"Vel2_M", "data-set.txt", "dset-000.txt", "sys-tan.txt",
                                                       "tel-tan.txt"}));
  EXPECT_EQ(NewWindowLines(), Lifecycle("データ通信実行中"));
  // The dialog's own 0, the flow's 0 before the transfer, the session's 0 and
  // 5; at the end the session's 100 and the flow's.
  const std::vector<int> positions = ui_.ProgressPositions("データ通信実行中");
  ASSERT_GE(positions.size(), 5u);
  EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 4), (std::vector<int>{0, 0, 0, 5}));
  EXPECT_EQ(std::vector<int>(positions.end() - 2, positions.end()), (std::vector<int>{100, 100}));
  EXPECT_EQ(ui_.mainEnabledAtBoxes, (std::vector<bool>{true, true, true}));
}

TEST_F(FlowTest, ReadAtTheOtherSizeStoresItWithoutAsking) {
  Shell shell;
  ui_.ExpectDialog(kMainDlgCaption)
      .Run([](ui::DialogView&) { g_PhoneBookDataLoaded = 1; })
      .Run(StartUnit(shell, ReadingUnit))
      .Press(IDC_MEMORY_990)
      .Press(IDC_READ_PHONE_BOOK)
      .Press(IDC_EXIT);
  ExpectHostAndPassword("127.0.0.1", "1234");
  ExpectQuestion(kReadQuestion, "電話帳データの読込確認", ui::Answer::Ok);
  ExpectDone(kReadDone, "電話帳データの読込の終了");
  ExpectExitQuestion(ui::Answer::Yes);
  shell.app.Run();
  shell.unit.Join();
  EXPECT_EQ(g_SpeedDialMemorySize, 2);
  EXPECT_EQ(SystemNumber(2), "5678");
}

// ---- the write --------------------------------------------------------------------

TEST_F(FlowTest, WriteMakesTheFilesAndServesThemToTheUnit) {
  Shell shell;
  ui_.ExpectDialog(kMainDlgCaption)
      .Run([](ui::DialogView&) {
        SpeedDialTextRecord system = Record("0312345678", Cp("ﾔﾏﾀﾞ"), Cp("山田"), '1');
        ASSERT_EQ(StoreSystemSpeedDial(1, system), 1);
        SpeedDialTextRecord book = Record("045", Cp("ｽｽﾞｷ"), Cp("鈴木"));
        ASSERT_EQ(StorePortSpeedDial(101, 980, book), 1);
      })
      .Run(StartUnit(shell, WritingUnit))
      .Press(IDC_WRITE_PHONE_BOOK)
      .Run([](ui::DialogView& view) { EXPECT_TRUE(view.IsWindowEnabled()); })
      .Press(IDC_EXIT);
  ExpectHostAndPassword("127.0.0.1", "1234");
  ExpectQuestion(kWriteQuestion, "電話帳データの書込確認", ui::Answer::Ok);
  ExpectDone(kWriteDone, "電話帳データの書込の終了");
  ExpectExitQuestion(ui::Answer::Yes);
  EXPECT_EQ(shell.app.Run(), 0);
  shell.unit.Join();

  // sys-tan.txt with the kanji name first, split into the two documents that
  // the unit fetched as they lie in the folder.
  const std::string sysTan = ReadFile(folder_ / "sys-tan.txt");
  EXPECT_EQ(sysTan.substr(kDataFileHeaderLineBytes, kSystemColumnLineKanjiFirst.size()), kSystemColumnLineKanjiFirst);
  EXPECT_NE(sysTan.find(Cp("001,0312345678,山田,ﾔﾏﾀﾞ,01\r\n")), std::string::npos);
  EXPECT_NE(ReadFile(folder_ / "tel-tan.txt").find(Cp("101,980,045,鈴木,ｽｽﾞｷ\r\n")), std::string::npos);
  ASSERT_EQ(shell.unit.log.size(), 12u);
  int served = 4;
  for (const char* name : {"sys-tan000.txt", "sys-tan500.txt"}) {
    const std::string body = ReadFile(folder_ / name);
    EXPECT_EQ(shell.unit.log[served], PcAnswerHead("200 OK", static_cast<int>(body.size())) + body) << name;
    served += 2;
  }
  EXPECT_NE(shell.unit.log[8].find("\n101_980,045,"), std::string::npos) << shell.unit.log[8];
  EXPECT_EQ(g_CsvKanjiFirst, 0);
  EXPECT_EQ(g_PhoneBookDataLoaded, 0);

  EXPECT_EQ(NewWindowLines(), Joined(Lifecycle("ファイル作成中"), Lifecycle("データ通信実行中")));
  EXPECT_EQ(ui_.ProgressPositions("ファイル作成中"), std::vector<int>{0});
  // No 0 of the flow's own before the transfer: the dialog's 0, then the
  // session's 0 and 5; at the end the session's 100 and the flow's.
  const std::vector<int> positions = ui_.ProgressPositions("データ通信実行中");
  ASSERT_GE(positions.size(), 5u);
  EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 3), (std::vector<int>{0, 0, 5}));
  EXPECT_EQ(std::vector<int>(positions.end() - 2, positions.end()), (std::vector<int>{100, 100}));
  EXPECT_EQ(ui_.mainEnabledAtBoxes, (std::vector<bool>{true, true, true}));
}

TEST_F(FlowTest, AWriteWhoseFilesCannotBeMadeSendsNothing) {
  struct Case {
    const char* blocked;  // the data file's name, taken by a folder
  } cases[] = {{"sys-tan.txt"}, {"tel-tan.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
    // Files of an earlier run must not go out as this run's.
    for (const char* name : {"sys-tan.txt", "sys-tan000.txt", "sys-tan500.txt", "tel-tan.txt"}) {
      ASSERT_TRUE(WriteWorkFile(folder_ / name, "earlier"));
    }
    fs::remove(folder_ / c.blocked);
    fs::create_directories(folder_ / c.blocked);
    Shell shell;  // listens, but never answers: a transfer would time out
    ui_.ExpectDialog(kMainDlgCaption).Press(IDC_WRITE_PHONE_BOOK).Press(IDC_EXIT);
    ExpectHostAndPassword("127.0.0.1", "1234");
    ExpectQuestion(kWriteQuestion, "電話帳データの書込確認", ui::Answer::Ok);
    ExpectError("\nファイルデータ保存エラー発生\n", kMainDlgCaption);
    ExpectExitQuestion(ui::Answer::Yes);
    shell.app.Run();
    EXPECT_EQ(NewWindowLines(), Lifecycle("ファイル作成中"));
    EXPECT_EQ(ui_.mainEnabledAtBoxes, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(g_CsvKanjiFirst, 0);
    ui_.mainEnabledAtBoxes.clear();
  }
}

// ---- failures and cancels -----------------------------------------------------------

TEST_F(FlowTest, AFailedTransferSaysSoAndLeavesTheDataAsItWas) {
  struct Case {
    const char* name;
    int button;
    int loadedBefore;
    std::vector<std::string> windows;
  } cases[] = {
      {"read", IDC_READ_PHONE_BOOK, 0, Lifecycle("データ通信実行中")},
      {"read after a load", IDC_READ_PHONE_BOOK, 1, Lifecycle("データ通信実行中")},
      {"write", IDC_WRITE_PHONE_BOOK, 0, Joined(Lifecycle("ファイル作成中"), Lifecycle("データ通信実行中"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool read = c.button == IDC_READ_PHONE_BOOK;
    g_PhoneBookDataLoaded = c.loadedBefore;
    std::vector<unsigned char> before;
    Shell shell;
    ui_.ExpectDialog(kMainDlgCaption)
        .Run([&](ui::DialogView&) {
          SpeedDialTextRecord system = Record("0312345678");
          ASSERT_EQ(StoreSystemSpeedDial(7, system), 1);
          before = ImageBytes();
        })
        .Run(StartUnit(shell, OtherPasswordUnit))
        .Press(IDC_MEMORY_990)
        .Press(c.button)
        .Press(IDC_EXIT);
    ExpectHostAndPassword("127.0.0.1", "1234");
    ExpectQuestion(read ? kReadQuestion : kWriteQuestion, read ? "電話帳データの読込確認" : "電話帳データの書込確認",
                   ui::Answer::Ok);
    ExpectError("パスワードエラーです。", "データ通信実行中");
    ExpectError(kTransferFailed, kMainDlgCaption);
    ExpectExitQuestion(ui::Answer::Yes);
    shell.app.Run();
    shell.unit.Join();

    // The size byte took the choice without clearing; nothing else changed.
    EXPECT_EQ(g_SpeedDialMemorySize, 2);
    g_SpeedDialMemorySize = 1;
    EXPECT_EQ(ImageChanges(before), "");
    EXPECT_EQ(g_PhoneBookDataLoaded, c.loadedBefore);
    // The session's own box came while the main dialog took no input.
    EXPECT_EQ(ui_.mainEnabledAtBoxes, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(NewWindowLines(), c.windows);
    ui_.mainEnabledAtBoxes.clear();
  }
}

TEST_F(FlowTest, CancelEndsAFlowWithoutAMessageOrAChange) {
  struct Case {
    const char* name;
    int button;
    int step;  // 0 host dialog, 1 password dialog, 2 the question
  } cases[] = {
      {"read: host", IDC_READ_PHONE_BOOK, 0},
      {"read: password", IDC_READ_PHONE_BOOK, 1},
      {"read: question", IDC_READ_PHONE_BOOK, 2},
      {"write: host", IDC_WRITE_PHONE_BOOK, 0},
      {"write: password", IDC_WRITE_PHONE_BOOK, 1},
      {"write: question", IDC_WRITE_PHONE_BOOK, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool read = c.button == IDC_READ_PHONE_BOOK;
    std::vector<unsigned char> before;
    CSpeedDialSetupApp app;
    ui_.ExpectDialog(kMainDlgCaption)
        .Run([&](ui::DialogView&) { before = ImageBytes(); })
        .Press(IDC_MEMORY_990)
        .Press(c.button)
        .Press(IDC_EXIT);
    ui::DialogScript& host = ui_.ExpectDialog(kHostCaption, kMainDlgCaption).Type(IDC_HOST_TEXT, "127.0.0.1");
    if (c.step == 0) {
      host.Press(ui::kIdCancel);
    } else {
      host.Press(ui::kIdOk);
      ui::DialogScript& password =
          ui_.ExpectDialog(kPasswordCaption, kMainDlgCaption).Type(IDC_PASSWORD, "1234");
      if (c.step == 1) {
        password.Close();
      } else {
        password.Press(ui::kIdOk);
        ExpectQuestion(read ? kReadQuestion : kWriteQuestion,
                       read ? "電話帳データの読込確認" : "電話帳データの書込確認", ui::Answer::Cancel);
      }
    }
    ExpectExitQuestion(ui::Answer::Yes);
    app.Run();
    EXPECT_EQ(ImageChanges(before), "");
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{});
    EXPECT_EQ(NewWindowLines(), std::vector<std::string>{});
  }
}

}  // namespace
