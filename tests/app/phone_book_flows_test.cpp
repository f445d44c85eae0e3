// The read and the write of the phone-book data, run from the main dialog of
// a started application against a fake main unit: the dialogs and boxes in
// their order, the progress windows, the data files, the memory image, the
// ways a flow ends early, and the program's icon on every window.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>
#include <utility>

#include "app/connection_dlgs.h"
#include "app/data_set_file.h"
#include "app/file_dlgs.h"
#include "app/menu_dlg.h"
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

// The unit's documents of a read in the dialect of firmware other than 1.00,
// and the same records in the dialect of firmware 1.00; a system list begins
// with entry 000.
const std::string kSysTanDocument =
    Cp("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n<systan>\n000,,,,01,\n\n"
       "001,1234,山田,ﾔﾏﾀﾞ,01,\n\n002,5678,Kato,ｶﾄｳ,02,\n\n</systan>\n</root>\n");
const std::string kTelTanDocument =
    Cp("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n<teltan>\n"
       "101_980,0312345678,山田,ﾔﾏﾀﾞ,\n\n101_981,045,鈴木,ｽｽﾞｷ,\n\n</teltan>\n</root>\n");
const std::string kSysTanDocument100 =
    Cp("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n<systan>\n000ssss01\n\n"
       "001s1234s山田sﾔﾏﾀﾞs01\n\n002s5678sKatosｶﾄｳs02\n\n</systan>\n</root>\n");
const std::string kTelTanDocument100 =
    Cp("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n<teltan>\n"
       "101_980s0312345678s山田sﾔﾏﾀﾞ\n\n101_981s045s鈴木sｽｽﾞｷ\n\n</teltan>\n</root>\n");

bool IsFirmware100(const char* firmware) { return std::string_view(firmware) == "1.00"; }

// Each case with each firmware's dialect.
template <typename Case, std::size_t N>
std::vector<std::pair<Case, const char*>> WithEachFirmware(const Case (&cases)[N]) {
  std::vector<std::pair<Case, const char*>> all;
  for (const Case& c : cases) {
    for (const char* firmware : {"5.01", "1.00"}) all.emplace_back(c, firmware);
  }
  return all;
}

// A whole read on the side of a unit of the firmware: the device check, the
// file list, both documents in the unit's dialect, then the PC closing.
std::function<void(FakeMainUnit&, CDeviceSession&)> ReadingUnit(const char* firmware = "5.01") {
  return [firmware](FakeMainUnit& unit, CDeviceSession& session) {
    unit.AnswerDeviceInfo(GoodDeviceInfo(firmware));
    unit.ConnectBack(session.ListeningPortInUse());
    FetchFromPc(unit, "/file_list.xml");
    const bool firmware100 = IsFirmware100(firmware);
    AnswerTheRead(unit, firmware100 ? kSysTanDocument100 : kSysTanDocument,
                  firmware100 ? kTelTanDocument100 : kTelTanDocument);
  };
}

// A unit whose password differs from the one typed.
void OtherPasswordUnit(FakeMainUnit& unit, CDeviceSession&) { unit.AnswerDeviceInfo(GoodDeviceInfo("5.01", "9999")); }

// The records of the list element of a document the unit received (the
// answer's head before it), each with its ending comma, if any.
std::vector<std::string> Records(const std::string& answer, const std::string& list) {
  const std::string open = "<" + list + ">\n\n";
  const std::size_t start = answer.find(open);
  const std::size_t end = answer.find("</" + list + ">");
  if (start == std::string::npos || end == std::string::npos) return {"<no " + list + ">"};
  std::vector<std::string> records;
  for (std::size_t at = start + open.size(); at < end;) {
    const std::size_t next = answer.find("\n\n", at);
    records.push_back(answer.substr(at, next - at));
    at = next + 2;
  }
  return records;
}

std::string ThreeDigits(int n) {
  std::string text = std::to_string(n);
  return std::string(3 - text.size(), '0') + text;
}

// Waits (at most the unit's wait) until the flow opens the FIFO for reading,
// runs `meanwhile`, then gives the flow a 192-byte record and the end.
void FeedFifo(const fs::path& fifo, const std::function<void()>& meanwhile) {
  int fd = -1;
  for (int i = 0; fd < 0 && i < FakeMainUnit::kWait * 1000; ++i) {
    fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (fd < 0) return;
  meanwhile();
  const std::string record(192, 'H');
  [[maybe_unused]] const ssize_t written = write(fd, record.data(), record.size());
  close(fd);
}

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

  // A main-dialog step that stores a system entry and then keeps the image.
  static std::function<void(ui::DialogView&)> StoreAnEntryAndKeepTheImage(std::vector<unsigned char>& before) {
    return [&before](ui::DialogView&) {
      SpeedDialTextRecord system = Record("0312345678");
      ASSERT_EQ(StoreSystemSpeedDial(7, system), 1);
      before = ImageBytes();
    };
  }

  void ExpectQuestion(const std::string& text, const std::string& caption, ui::Answer answer) {
    ExpectBox(text, caption, ui::Icon::Question, ui::Buttons::OkCancel, kMainDlgCaption, answer);
  }
  void ExpectDone(const std::string& text, const std::string& caption) {
    ExpectBox(text, caption, ui::Icon::Information, ui::Buttons::Ok, kMainDlgCaption, ui::Answer::Ok);
  }
  // A read from the host and password to its end message.
  void ExpectAWholeRead() {
    ExpectHostAndPassword("127.0.0.1", "1234");
    ExpectQuestion(kReadQuestion, "電話帳データの読込確認", ui::Answer::Ok);
    ExpectDone(kReadDone, "電話帳データの読込の終了");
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
      .Run(StartUnit(shell, ReadingUnit()))
      .Press(IDC_READ_PHONE_BOOK)
      .Run([](ui::DialogView& view) { EXPECT_TRUE(view.IsWindowEnabled()); })
      .Press(IDC_EXIT);
  ExpectAWholeRead();
  ExpectExitQuestion(ui::Answer::Yes);
  EXPECT_EQ(shell.app.Run(), 0);
  shell.unit.Join();

  // The typed password went with the file requests.
  ASSERT_EQ(shell.unit.log.size(), 9u);
  EXPECT_EQ(shell.unit.log[0], kGetConnectionXml);
  EXPECT_NE(shell.unit.log[4].find("Authorization: MTIzNA==\r\n"), std::string::npos) << shell.unit.log[4];

  EXPECT_EQ(SystemNumber(1), "1234");
  EXPECT_EQ(SystemNumber(2), "5678");
  EXPECT_EQ(PhoneBookNumber(101, 980), "0312345678");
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

TEST_F(FlowTest, AReadStoresBothNamesOfBothListsInEitherDialect) {
  for (const char* firmware : {"5.01", "1.00"}) {
    SCOPED_TRACE(firmware);
    InitMemoryImage();
    Shell shell;
    ui_.ExpectDialog(kMainDlgCaption).Run(StartUnit(shell, ReadingUnit(firmware))).Press(IDC_READ_PHONE_BOOK)
        .Press(IDC_EXIT);
    ExpectAWholeRead();
    ExpectExitQuestion(ui::Answer::Yes);
    shell.app.Run();
    shell.unit.Join();

    // The kanji name comes before the kana name in the records of both lists.
    const auto names = [](const SpeedDialTextRecord& record) {
      return std::string(record.number) + "|" + record.name + "|" + record.kana;
    };
    SpeedDialTextRecord record{};
    GetSystemSpeedDial(1, record);
    EXPECT_EQ(names(record), Cp("1234|山田|ﾔﾏﾀﾞ"));
    GetSystemSpeedDial(2, record);
    EXPECT_EQ(names(record), Cp("5678|Kato|ｶﾄｳ"));
    GetPortSpeedDial(101, 980, record);
    EXPECT_EQ(names(record), Cp("0312345678|山田|ﾔﾏﾀﾞ"));
    GetPortSpeedDial(101, 981, record);
    EXPECT_EQ(names(record), Cp("045|鈴木|ｽｽﾞｷ"));
  }
}

TEST_F(FlowTest, ReadAtTheOtherSizeStoresItWithoutAsking) {
  Shell shell;
  ui_.ExpectDialog(kMainDlgCaption)
      .Run([](ui::DialogView&) {
        // Loaded data: extension 101's first entry lies where system entry 600
        // lies at the other size.
        SpeedDialTextRecord book = Record("0459876543");
        ASSERT_EQ(StorePortSpeedDial(101, 980, book), 1);
        g_PhoneBookDataLoaded = 1;
      })
      .Run(StartUnit(shell, ReadingUnit()))
      .Press(IDC_MEMORY_990)
      .Press(IDC_READ_PHONE_BOOK)
      .Press(IDC_EXIT);
  ExpectAWholeRead();
  ExpectExitQuestion(ui::Answer::Yes);
  shell.app.Run();
  shell.unit.Join();
  EXPECT_EQ(g_SpeedDialMemorySize, 2);
  EXPECT_EQ(SystemNumber(2), "5678");
  EXPECT_EQ(SystemNumber(600), "");
  EXPECT_EQ(SpeedDialPool()[600].group, 1);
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
      .Run(StartUnit(shell, [](FakeMainUnit& unit, CDeviceSession& session) { WritingUnit(unit, session); }))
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

TEST_F(FlowTest, AfterASizeChangeTheUnitReceivesWhatTheUserSees) {
  struct Case {
    const char* name;
    std::uint8_t from;
    bool readFirst;      // the data was read from the unit at the old size
    ui::Answer answer;   // to the clearing question, asked only then
    bool sent;
  } cases[] = {
      {"600 to 990 without data", 1, false, ui::Answer::Yes, true},
      {"990 to 600 without data", 2, false, ui::Answer::Yes, true},
      {"600 to 990 after a read", 1, true, ui::Answer::Yes, true},
      {"990 to 600 after a read", 2, true, ui::Answer::Yes, true},
      {"600 to 990 after a read, answered No", 1, true, ui::Answer::No, false},
  };
  for (const auto& [c, firmware] : WithEachFirmware(cases)) {
    SCOPED_TRACE(std::string(c.name) + ", firmware " + firmware);
    ResetMemoryImage();
    InitMemoryImage();
    g_PhoneBookDataLoaded = 0;
    // Without a read the old size is the unit's own change to it.
    if (!c.readFirst && c.from == 2) ChangeSpeedDialMemorySize(2);
    const std::uint8_t to = c.from == 1 ? 2 : 1;
    Shell shell;
    // clang before 16 cannot capture a structured binding itself.
    const auto script = [&, &c = c, &firmware = firmware](FakeMainUnit& unit, CDeviceSession& session) {
      if (c.readFirst) {
        ReadingUnit(firmware)(unit, session);
        unit.ClosePc();
        unit.CloseBack();
      }
      if (c.sent) WritingUnit(unit, session, firmware);
    };
    ui::DialogScript& main = ui_.ExpectDialog(kMainDlgCaption).Run(StartUnit(shell, script));
    if (c.readFirst) {
      main.Press(c.from == 1 ? IDC_MEMORY_600 : IDC_MEMORY_990).Press(IDC_READ_PHONE_BOOK);
      ExpectAWholeRead();
    }
    main.Press(to == 1 ? IDC_MEMORY_600 : IDC_MEMORY_990).Press(IDC_WRITE_PHONE_BOOK).Press(IDC_EXIT);
    ExpectHostAndPassword("127.0.0.1", "1234");
    ExpectQuestion(kWriteQuestion, "電話帳データの書込確認", ui::Answer::Ok);
    if (c.readFirst) {
      ExpectBox("システム短縮ダイヤルのメモリー数が変更されているため\n電話帳データは全てクリアされます。続行しますか？\n",
                "電話帳データ読込確認", ui::Icon::Question, ui::Buttons::YesNo, kMainDlgCaption, c.answer);
    }
    if (c.sent) ExpectDone(kWriteDone, "電話帳データの書込の終了");
    ExpectExitQuestion(ui::Answer::Yes);
    shell.app.Run();
    shell.unit.Join();

    if (!c.sent) {
      // Nothing went to the unit after the read, and nothing changed.
      EXPECT_EQ(shell.unit.log.size(), 9u);
      EXPECT_EQ(g_SpeedDialMemorySize, c.from);
      EXPECT_EQ(SystemNumber(1), "1234");
      continue;
    }
    EXPECT_EQ(g_SpeedDialMemorySize, to);
    // The user sees empty lists, and the unit receives exactly them in its
    // dialect: 990 system entries with group 1 and 560 phone-book entries (the
    // last record of each document without its comma).
    for (int n = 0; n < 990; ++n) ASSERT_EQ(SystemNumber(n), "") << n;
    const std::string sep = IsFirmware100(firmware) ? "s" : ",";
    std::vector<std::string> system;
    for (int n = 0; n < 990; ++n) {
      system.push_back(ThreeDigits(n) + sep + sep + sep + sep + "01" + (n == 499 || n == 989 ? "" : ","));
    }
    std::vector<std::string> books;
    for (int position = 101; position <= 128; ++position) {
      for (int k = 980; k <= 999; ++k) {
        const bool last = position == 128 && k == 999;
        books.push_back(std::to_string(position) + "_" + std::to_string(k) + sep + sep + sep + (last ? "" : ","));
      }
    }
    const std::vector<std::string>& log = shell.unit.log;
    ASSERT_GE(log.size(), 12u);
    const auto served = log.end() - 12;  // the write's part of the log
    std::vector<std::string> received = Records(served[4], "systan");
    const std::vector<std::string> second = Records(served[6], "systan");
    received.insert(received.end(), second.begin(), second.end());
    EXPECT_EQ(received, system);
    EXPECT_EQ(Records(served[8], "teltan"), books);
    EXPECT_EQ(Records(served[10], "teltan"), books);
  }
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

TEST_F(FlowTest, AFailedTransferOrLoadSaysSoAndLeavesTheDataAsItWas) {
  struct Case {
    const char* name;
    int button;
    int loadedBefore;
    int memoryRadio;         // pressed before the flow
    const char* unloadable;  // a data file that cannot be loaded after the
                             // transfer; none: the unit's password differs
    std::vector<std::string> windows;
  } cases[] = {
      // A read stores the size chosen only once its files are in.
      {"read", IDC_READ_PHONE_BOOK, 0, IDC_MEMORY_990, nullptr, Lifecycle("データ通信実行中")},
      {"read after a load", IDC_READ_PHONE_BOOK, 1, IDC_MEMORY_990, nullptr, Lifecycle("データ通信実行中")},
      {"write", IDC_WRITE_PHONE_BOOK, 1, IDC_MEMORY_600, nullptr,
       Joined(Lifecycle("ファイル作成中"), Lifecycle("データ通信実行中"))},
      {"read, sys-tan.txt not loaded", IDC_READ_PHONE_BOOK, 0, IDC_MEMORY_990, "sys-tan.txt",
       Lifecycle("データ通信実行中")},
      {"read, tel-tan.txt not loaded", IDC_READ_PHONE_BOOK, 1, IDC_MEMORY_990, "tel-tan.txt",
       Lifecycle("データ通信実行中")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
    const bool read = c.button == IDC_READ_PHONE_BOOK;
    g_PhoneBookDataLoaded = c.loadedBefore;
    std::vector<unsigned char> before;
    Shell shell;
    // The flow reads dset-000.txt between the transfer and the loads: the unit
    // turns the data file into a folder while the flow waits for that file.
    const fs::path fifo = folder_ / "dset-000.txt";
    if (c.unloadable != nullptr) {
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    }
    const auto script = [&](FakeMainUnit& unit, CDeviceSession& session) {
      if (c.unloadable == nullptr) {
        OtherPasswordUnit(unit, session);
        return;
      }
      ReadingUnit()(unit, session);
      FeedFifo(fifo, [&] {
        fs::remove(folder_ / c.unloadable);
        fs::create_directory(folder_ / c.unloadable);
      });
    };
    ui_.ExpectDialog(kMainDlgCaption)
        .Run(StoreAnEntryAndKeepTheImage(before))
        .Run(StartUnit(shell, script))
        .Press(c.memoryRadio)
        .Press(c.button)
        .Press(IDC_EXIT);
    ExpectHostAndPassword("127.0.0.1", "1234");
    ExpectQuestion(read ? kReadQuestion : kWriteQuestion, read ? "電話帳データの読込確認" : "電話帳データの書込確認",
                   ui::Answer::Ok);
    if (c.unloadable == nullptr) ExpectError("パスワードエラーです。", "データ通信実行中");
    ExpectError(kTransferFailed, kMainDlgCaption);
    ExpectExitQuestion(ui::Answer::Yes);
    shell.app.Run();
    shell.unit.Join();

    // Neither the size nor any entry took anything of the flow.
    EXPECT_EQ(ImageChanges(before), "");
    EXPECT_EQ(g_PhoneBookDataLoaded, c.loadedBefore);
    // The session's own box came while the main dialog took no input.
    EXPECT_EQ(ui_.mainEnabledAtBoxes, c.unloadable == nullptr ? (std::vector<bool>{true, false, true, true})
                                                              : (std::vector<bool>{true, true, true}));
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

// ---- the program's icon --------------------------------------------------------------

TEST_F(FlowTest, EveryWindowOfAReadAndAnEditShowsTheProgramsIcon) {
  Shell shell;
  ui_.ExpectDialog(kMainDlgCaption)
      .Run(StartUnit(shell, ReadingUnit()))
      .Press(IDC_READ_PHONE_BOOK)
      .Press(IDC_EDIT_PHONE_BOOK)
      .Press(IDC_EXIT);
  ExpectAWholeRead();
  ui_.ExpectDialog(kMenuDlgCaption, kMainDlgCaption).Press(IDC_FILE_READ).Press(ui::kIdCancel);
  ui_.ExpectDialog(kFileKindDlgCaption, kMenuDlgCaption).Press(IDC_MY_PHONE_BOOK_FILE).Press(ui::kIdCancel);
  ui_.ExpectFileDialog({.title = "ファイルの選択",
                        .filters = {{" vxdatﾌｧｲﾙ(*.vxdat)", "*.vxdat"}},
                        .defaultExtension = "vxdat",
                        .owner = kFileKindDlgCaption},
                       std::nullopt);
  ExpectExitQuestion(ui::Answer::Yes);
  EXPECT_EQ(shell.app.Run(), 0);
  shell.unit.Join();

  std::vector<std::pair<std::string, int>> expected;
  for (const char* window : {kMainDlgCaption, kHostCaption, kPasswordCaption, "電話帳データの読込確認",
                             "データ通信実行中", "電話帳データの読込の終了", kMenuDlgCaption, kFileKindDlgCaption,
                             "ファイルの選択", "終了確認"}) {
    expected.emplace_back(window, ui::kProgramIcon);
  }
  EXPECT_EQ(ui_.IconsShown(), expected);
  // The program's icon is set before the first window; the main dialog also
  // takes it as its own.
  const std::vector<std::string> transcript = ui_.Transcript();
  ASSERT_GE(transcript.size(), 3u);
  EXPECT_EQ(transcript[0], "program icon 128");
  EXPECT_EQ(transcript[1], std::string("dialog \"") + kMainDlgCaption + "\" owner \"\"");
  EXPECT_EQ(transcript[2], std::string("icon 128 on \"") + kMainDlgCaption + "\"");
}

}  // namespace
