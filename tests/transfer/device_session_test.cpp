// The transfer session: a whole read and a whole write against a fake main
// unit, the device check of connection.xml, the connection failures and the
// work folder.

#include "transfer/device_session.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>

#include "directory/data_file_format.h"
#include "directory/unit_xml.h"
#include "engine/factory_defaults.h"
#include "tests/transfer/full_listener.h"
#include "tests/transfer/session_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The line after the time-stamped header line in sys-tan.txt. Files are compared byte for byte, so
// the encoding and the CR LF are part of what is checked.
const std::string kSysTanColumns = Cp("短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n");
const std::string kTelTanColumns = Cp("収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n");

// The unit's documents of a read, in the dialect of firmware other than 1.00.
const std::string kSysTanDocument =
    Cp("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n<systan>\n"
       "001,1234,山田,ﾔﾏﾀﾞ,01,\n\n002,5678,Masuda,ﾏｽﾀﾞ,02,\n\n</systan>\n</root>\n");
// "101_980" is two columns of the data file joined by an underscore: the read must write it out as
// "101,980". The comma at the end of a record and the blank line after it must not reach the text
// file.
const std::string kTelTanDocument =
    Cp("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n<teltan>\n"
       "101_980,0312345678,山田,ﾔﾏﾀﾞ,\n\n101_981,045,鈴木,ｽｽﾞｷ,\n\n</teltan>\n</root>\n");

// The expected header is built from the clock at the time of the call, so it matches a file only
// while both fall within the same stamp. The stamp begins with 12 digits that stop at the minute.
std::string HeaderLineAt(const platform::ManualClock& clock) {
  return std::string(MakeDataFileHeaderLine(platform::ToLocalTime(clock.Now()), g_FileHeaderFields).Bytes());
}

// The order of a directory_iterator is unspecified, so callers must not rely on the order of the
// names.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// ---- a whole read and a whole write ----------------------------------------------

TEST_F(SessionTest, ReadFetchesBothFilesAndWritesThemAsText) {
  // A unit that sends connection.xml without a length, ended by its </root> line.
  const std::string deviceInfo =
      "HTTP/1.1 200 OK\r\nServer: unit\r\n\r\n" + ConnectionXml("5.01", "Vx/M", "1234");
  // The address is given as a name here, and the file list and the Host lines expected below carry
  // that same spelling instead of 127.0.0.1.
  session_.SetMainUnitAddress("localhost", unit_.Port());
  // The unit runs on its own thread because Download blocks this one. Its listener is already open
  // from its constructor, so the PC can connect even before the script gets to run.
  unit_.Start([&](FakeMainUnit& unit) {
    unit.AnswerDeviceInfo(deviceInfo);
    unit.ConnectBack(session_.ListeningPortInUse());
    FetchFileList(unit);
    AnswerTheRead(unit, kSysTanDocument, kTelTanDocument);
  });
  // 0 is the result of a whole transfer; the failing cases in these tests return -1.
  EXPECT_EQ(session_.Download(0), 0);
  // The script thread fills the log without a lock, so the log may be read only after Join.
  unit_.Join();

  // The size of this text is also the expected Content-Length below, so a change to a line here
  // changes both the head and the body.
  const std::string list =
      "<root>\r\n<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n<SYS-TAN>localhost/sys-tan.txt</SYS-TAN>\r\n"
      "<TEL-TAN>localhost/tel-tan.txt</TEL-TAN>\r\n</root>\r\n";
  // The order is the protocol: the device check, the list refused once and then served, then two
  // requests for each file, the second with credentials. An empty entry means that the stream
  // ended with no further byte; a connection left open would log "<timed out>" instead.
  const std::vector<std::string> heard = {
      kGetConnectionXml,
      PcAnswerHead("401 Unauthorized", 0),
      PcAnswerHead("200 OK", static_cast<int>(list.size())) + list,
      "GET /sys-tan.txt HTTP/1.1\r\nHost: localhost\r\n\r\n",
      "GET /sys-tan.txt HTTP/1.1\r\nHost: localhost\r\nAuthorization: MTIzNA==\r\n\r\n",
      "GET /tel-tan.txt HTTP/1.1\r\nHost: localhost\r\n\r\n",
      "GET /tel-tan.txt HTTP/1.1\r\nHost: localhost\r\nAuthorization: MTIzNA==\r\n\r\n",
      "",  // then the PC closed the unit's connection
      "",  // and its own
  };
  EXPECT_EQ(unit_.log, heard);
  // The second request of each file comes 3 seconds after the first.
  ASSERT_EQ(unit_.requestTimes.size(), 4u);
  // Entries 0 and 1 belong to sys-tan.txt, 2 and 3 to tel-tan.txt. The times come from
  // platform::CurrentClock, which is why an exact 3000 ms can be demanded; a real clock would add
  // the run time of the code.
  EXPECT_EQ(unit_.requestTimes[1] - unit_.requestTimes[0], 3000ms);
  EXPECT_EQ(unit_.requestTimes[3] - unit_.requestTimes[2], 3000ms);

  // Taken after the transfer and used for both files, although they were written seconds apart by
  // this clock.
  const std::string header = HeaderLineAt(clock_);
  const platform::LocalTime now = platform::ToLocalTime(clock_.Now());
  char stamp[16];
  // The stamp is 4+2+2+2+2 = 12 digits, which with the closing null fits the 16 bytes.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour,
                now.minute);
  EXPECT_EQ(header.substr(0, 12), stamp);
  // The record "001,1234,山田,ﾔﾏﾀﾞ,01," loses its last comma, the blank lines between records go,
  // line ends become CR LF, and one empty line closes the file.
  EXPECT_EQ(ReadFile(folder_ / "sys-tan.txt"),
            header + kSysTanColumns + Cp("001,1234,山田,ﾔﾏﾀﾞ,01\r\n002,5678,Masuda,ﾏｽﾀﾞ,02\r\n") + "\r\n");
  EXPECT_EQ(
      ReadFile(folder_ / "tel-tan.txt"),
      header + kTelTanColumns + Cp("101,980,0312345678,山田,ﾔﾏﾀﾞ\r\n101,981,045,鈴木,ｽｽﾞｷ\r\n") + "\r\n");
  // A name leaves this list once its file is done; after a failed device check both names are
  // still there.
  EXPECT_TRUE(session_.PendingNames().empty());
  EXPECT_EQ(session_.FirmwareVersion(), "5.01");
  EXPECT_EQ(session_.Firmware501(), 1);

  // The progress records are compared only after the posted messages have been dispatched.
  DispatchPosted();
  // Two files share the way from 5 to 99: 95 / 2 rounded down is 47, so the first ends at 5 + 47 =
  // 52 and the second at 99. The last step to 100 marks the end of the transfer.
  EXPECT_EQ(progress_.positions, (std::vector<int>{0, 5, 5, 52, 100}));
  const std::intptr_t all = INT_MAX;
  const std::intptr_t sysLength = static_cast<std::intptr_t>(kSysTanDocument.size());
  const std::intptr_t telLength = static_cast<std::intptr_t>(kTelTanDocument.size());
  // Read these in threes: start position, end position and the byte count that fills the span. The
  // last triple of each file carries the size of its document; the ones before it carry INT_MAX.
  EXPECT_EQ(progress_.ranges, (std::vector<std::intptr_t>{5, 52, all, 5, 52, all, 5, 52, sysLength,  //
                                                          52, 99, all, 52, 99, telLength}));
  // The received connection.xml, which holds the unit's password, is gone.
  for (const std::string& name : NamesIn(session_.WorkFolder())) EXPECT_TRUE(name.ends_with(".tmp")) << name;
}

TEST_F(SessionTest, WriteServesTheListAndEachFileTheUnitFetches) {
  // The first two lines, header and columns, are not records and must not show up in the documents
  // served.
  const std::string sysText = "H\r\n" + kSysTanColumns + "000,1,2,3,00\r\n";
  const std::string telText = "H\r\n" + kTelTanColumns + Cp("101,980,0312345678,山田,ﾔﾏﾀﾞ\r\n");
  WriteFile(folder_ / "sys-tan.txt", sysText);
  WriteFile(folder_ / "tel-tan.txt", telText);
  // Every document goes out in the dialect of the firmware of this unit: 1.00.
  const std::string sys000 = "<root>\n\n<systan>\n\n000s1s2s3s00,\n\n</systan>\n\n</root>\n";
  // The one record, 000, belongs in the other document, yet this one must still be served, with an
  // empty systan element.
  const std::string sys500 = "<root>\n\n<systan>\n\n</systan>\n\n</root>\n";
  // The expected phone book document comes from the converter itself, so this test checks how it
  // is served and not its format. The assertion on "101_980s" only makes sure that the dialect
  // asked for with the last argument is the one with "s" between the fields.
  std::istringstream telIn(telText);
  std::ostringstream telOut;
  TelTanTextToXml(telIn, telOut, 1);
  const std::string telDocument = telOut.str();
  ASSERT_NE(telDocument.find("101_980s"), std::string::npos) << telDocument;

  unit_.Start([&](FakeMainUnit& unit) { WritingUnit(unit, session_, "1.00"); });
  EXPECT_EQ(session_.Upload(0), 0);
  unit_.Join();

  const std::string list =
      "<root>\r\n<UD-TYPE>UPLOAD</UD-TYPE>\r\n"
      "<SYS-TAN000>127.0.0.1/sys-tan000.txt</SYS-TAN000>\r\n"
      "<SYS-TAN500>127.0.0.1/sys-tan500.txt</SYS-TAN500>\r\n"
      "<TEL-TAN>127.0.0.1/tel-tan.txt</TEL-TAN>\r\n"
      "<TEL-TAN>127.0.0.1/tel-tan.txt</TEL-TAN>\r\n</root>\r\n";
  std::vector<std::string> heard = {kGetConnectionXml};
  // Each fetch logs two answers, a 401 without a body and then the document. With the first
  // request and the closing entry that makes 1 + 5 * 2 + 1 = 12 entries.
  for (const std::string* body : {&list, &sys000, &sys500, &telDocument, &telDocument}) {
    heard.push_back(PcAnswerHead("401 Unauthorized", 0));
    heard.push_back(PcAnswerHead("200 OK", static_cast<int>(body->size())) + *body);
  }
  heard.push_back("");  // the PC closed the unit's connection
  EXPECT_EQ(unit_.log, heard);
  EXPECT_TRUE(session_.PendingNames().empty());
  EXPECT_EQ(session_.Firmware100(), 1);
  // The data files stay as they were; the documents served lie beside them.
  EXPECT_EQ(ReadFile(folder_ / "sys-tan.txt"), sysText);
  // The texts are compared whole, so rewriting a data file during a write would fail here even if
  // its records stayed the same.
  EXPECT_EQ(ReadFile(folder_ / "tel-tan.txt"), telText);
  EXPECT_EQ(ReadFile(folder_ / "sys-tan000.txt"), sys000);
  EXPECT_EQ(ReadFile(folder_ / "sys-tan500.txt"), sys500);

  DispatchPosted();
  // Four documents are served after the list: 95 / 4 rounded down is 23, giving 28, 51, 74 and 97
  // before the final 100.
  EXPECT_EQ(progress_.positions, (std::vector<int>{0, 5, 5, 28, 51, 74, 97, 100}));
}

// ---- the device check -----------------------------------------------------------------

TEST_F(SessionTest, DeviceCheckFailuresEndTheTransferBeforeTheUnitConnects) {
  struct Case {
    const char* what;
    std::string answer;  // to GET /connection.xml
    // This decides which failure the PC meets: a closed connection, or an answer judged by its
    // content while the connection stays open.
    bool closeAtOnce;    // the unit closes after its answer
    const char* typed;   // the password the user typed
    // Without a value, no box is announced for the case; the transfer must still return -1.
    std::optional<std::string> box;
  };
  // The line has 10 + 1100 = 1110 characters before its CR LF. It must be reported as a bad
  // header, even though the status line before it is good.
  const std::string longLine = "X-Filler: " + std::string(1100, 'x') + "\r\n";
  // The cases follow the order of the checks: status line, header, body, model, password. "vx/m"
  // and "Vx/M2" show that the model must match in full and in case, so neither folding nor a
  // prefix match will do.
  const Case cases[] = {
      {"busy", UnitAnswer("404 Not Found", ""), false, "1234", "主装置使用中です。"},
      {"server error", UnitAnswer("500 Internal Server Error", ""), false, "1234",
       "データ受信に失敗しました。"},
      {"moved", UnitAnswer("301 Moved Permanently", ""), false, "1234", "データ受信に失敗しました。"},
      {"no status line", "HELLO\r\n\r\n", false, "1234", "受信データのヘッダが異常です。"},
      {"status without reason", "HTTP/1.1 200\r\n\r\n", false, "1234", "受信データのヘッダが異常です。"},
      {"header line too long", "HTTP/1.1 200 OK\r\n" + longLine + "\r\n", false, "1234",
       "受信データのヘッダが異常です。"},
      {"closed at once", "", true, "1234", "主装置からの装置データの受信に失敗しました。"},
      {"not a document", UnitAnswer("200 OK", "no xml"), false, "1234",
       "受信ファイルの読み込みに失敗しました。"},
      {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<root>", true, "1234", std::nullopt},
      {"model in other case", UnitAnswer("200 OK", ConnectionXml("5.01", "vx/m", "1234")), false, "1234",
       "主装置種別エラー発生"},
      {"other model", UnitAnswer("200 OK", ConnectionXml("5.01", "Vx/M2", "1234")), false, "1234",
       "主装置種別エラー発生"},
      {"no model", UnitAnswer("200 OK", "<root><password>1234</password></root>"), false, "1234",
       "主装置種別エラー発生"},
      {"wrong password", UnitAnswer("200 OK", ConnectionXml("5.01", "Vx/M", "1235")), false, "1234",
       "パスワードエラーです。"},
      {"password in other case", UnitAnswer("200 OK", ConnectionXml("5.01", "Vx/M", "ABCD")), false, "abcd",
       "パスワードエラーです。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMainUnit unit;
    // A new session for each case keeps the password, device values and pending names of one case
    // out of the next. Listening port 0 lets the system pick a free port.
    CDeviceSession session({}, 0);
    session.SetDataFolder(folder_.string());
    session.SetMainUnitAddress("127.0.0.1", unit.Port());
    session.SetPassword(c.typed);
    if (c.box) ExpectError(*c.box);
    unit.Start([&](FakeMainUnit& u) {
      u.AnswerDeviceInfo(c.answer);
      if (c.closeAtOnce) {
        u.ClosePc();
      } else {
        // Holding the connection open until the PC closes it proves that the PC gave up because of
        // the answer, not because the unit went away.
        u.ReadRestOfPc();
      }
    });
    EXPECT_EQ(session.Download(0), -1);
    unit.Join();
    // Nothing more is asked of the unit, and it is never awaited.
    std::vector<std::string> heard = {kGetConnectionXml};
    // ReadRestOfPc adds this entry, so it is missing in the cases where the unit closes first.
    if (!c.closeAtOnce) heard.push_back("");
    EXPECT_EQ(unit.log, heard);
    EXPECT_EQ(session.PendingNames(), (std::vector<std::string>{"sys-tan.txt", "tel-tan.txt"}));
    // Checked inside the loop, so that a box that never came is reported under its own case.
    ui_.Verify();
  }
}

TEST_F(SessionTest, FirmwareFlagsFollowTheVersionOfThisConnection) {
  struct Case {
    // A missing version must read back as an empty string and leave both flags at 0.
    std::optional<std::string> version;  // none: connection.xml without fw_ver
    int firmware100;
    int firmware501;
  };
  // One session through all of them, in order: the version of an earlier unit
  // never stands for one that is missing.
  const Case cases[] = {
      {"1.00", 1, 0}, {std::nullopt, 0, 0}, {"5.01", 0, 1}, {"1.0", 0, 0}, {"5.010", 0, 0}, {"1.00", 1, 0},
  };
  // The flags compare the version as text: "1.0" and "5.010" set neither, although as numbers they
  // equal 1.00 and 5.01. The case without a version comes right after "1.00", where a value left
  // over would show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.value_or("(none)"));
    FakeMainUnit unit;
    session_.SetMainUnitAddress("127.0.0.1", unit.Port());
    // A model this system does not serve ends the transfer after the versions are taken.
    const std::string document =
        c.version ? ConnectionXml(*c.version, "Other", "1234") : "<root><dev_type>Other</dev_type></root>";
    ExpectError("主装置種別エラー発生");
    unit.Start([&](FakeMainUnit& u) { u.AnswerDeviceInfo(UnitAnswer("200 OK", document)); });
    EXPECT_EQ(session_.Download(0), -1);
    unit.Join();
    EXPECT_EQ(session_.FirmwareVersion(), c.version.value_or(""));
    EXPECT_EQ(session_.Firmware100(), c.firmware100);
    EXPECT_EQ(session_.Firmware501(), c.firmware501);
    ui_.Verify();
  }
}

// The session first meets a good unit, so that it holds a valid model and password. A check that
// fell back on those for the second unit would wrongly pass.
TEST_F(SessionTest, AValueMissingFromConnectionXmlFailsItsCheckAfterAGoodUnit) {
  struct Case {
    const char* missing;
    std::string document;
    const char* box;
  };
  const Case cases[] = {
      {"dev_type", "<root><fw_ver>5.01</fw_ver><password>1234</password></root>", "主装置種別エラー発生"},
      {"password", "<root><fw_ver>5.01</fw_ver><dev_type>Vx/M</dev_type></root>", "パスワードエラーです。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // A unit of this model with the password typed passes the check first.
    FakeMainUnit good;
    session_.SetMainUnitAddress("127.0.0.1", good.Port());
    ExpectError("主装置との接続に失敗しました。");
    good.Start([&](FakeMainUnit& u) {
      u.AnswerDeviceInfo(GoodDeviceInfo());
      u.ConnectBackFrom("127.0.0.2", session_.ListeningPortInUse());
    });
    EXPECT_EQ(session_.Download(0), -1);
    good.Join();
    // Makes sure there is an earlier value that could be mistaken for the missing one; without it
    // the second half would prove nothing.
    ASSERT_EQ(session_.DeviceType(), "Vx/M");

    FakeMainUnit unit;
    session_.SetMainUnitAddress("127.0.0.1", unit.Port());
    ExpectError(c.box);
    unit.Start([&](FakeMainUnit& u) {
      u.AnswerDeviceInfo(UnitAnswer("200 OK", c.document));
      u.ReadRestOfPc();
    });
    EXPECT_EQ(session_.Upload(0), -1);
    unit.Join();
    // Nothing more is asked of the unit, and it is never served.
    EXPECT_EQ(unit.log, (std::vector<std::string>{kGetConnectionXml, ""}));
    ui_.Verify();
  }
}

// The same two data files are written to three units in turn. Going back to 1.00 at the end shows
// that the dialect is chosen anew in both directions.
TEST_F(SessionTest, TheUploadDocumentsAreInTheDialectOfTheUnitWritten) {
  WriteFile(folder_ / "sys-tan.txt", "H\r\nC\r\n001,1234,A,B,01\r\n");
  WriteFile(folder_ / "tel-tan.txt", "H\r\nC\r\n101,980,5,K,N\r\n");
  struct Case {
    const char* firmware;
    const char* systemRecord;
    const char* phoneBookRecord;
  };
  // One session; each unit has the other dialect than the one before it.
  const Case cases[] = {
      {"1.00", "001s1234sAsBs01,\n\n", "101_980s5sKsN,\n\n"},
      {"5.01", "001,1234,A,B,01,\n\n", "101_980,5,K,N,\n\n"},
      {"1.00", "001s1234sAsBs01,\n\n", "101_980s5sKsN,\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    FakeMainUnit unit;
    session_.SetMainUnitAddress("127.0.0.1", unit.Port());
    unit.Start([&](FakeMainUnit& u) { WritingUnit(u, session_, c.firmware); });
    EXPECT_EQ(session_.Upload(0), 0);
    unit.Join();
    // Guards the indexes below. Entry 0 is the device request, 1 and 2 the list, 4 the first
    // sys-tan document and 8 the first tel-tan document, each after its 401.
    ASSERT_EQ(unit.log.size(), 12u);
    EXPECT_NE(unit.log[4].find(c.systemRecord), std::string::npos) << unit.log[4];
    EXPECT_NE(unit.log[8].find(c.phoneBookRecord), std::string::npos) << unit.log[8];
  }
}

TEST_F(SessionTest, AUnitThatStopsSendingTimesOutAfterThreeSeconds) {
  // The first answer sends nothing at all. The second has no Content-Length, so the PC can tell
  // the end only by the </root> line, which never comes.
  const char* answers[] = {
      "",                                                            // no status line
      "HTTP/1.1 200 OK\r\n\r\n<root>\r\n<fw_ver>5.01</fw_ver>\r\n",  // no end of the document
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    FakeMainUnit unit;
    session_.SetMainUnitAddress("127.0.0.1", unit.Port());
    ExpectError("主装置との接続がタイムアウトしました。");
    unit.Start([&](FakeMainUnit& u) {
      u.AnswerDeviceInfo(answer);
      u.ReadRestOfPc();
    });
    // Measured in real time, since the wait under test is a real one on a socket.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session_.Download(0), -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    unit.Join();
    // The 100 ms below three seconds allow for timer rounding. The empty log entry checked next
    // sets the upper bound: had the PC stayed longer than kWait, it would be "<timed out>".
    EXPECT_GE(waited, 2900ms);
    EXPECT_EQ(unit.log, (std::vector<std::string>{kGetConnectionXml, ""}));
    ui_.Verify();
  }
}

TEST_F(SessionTest, AUnitThatStallsInsideAHeaderLineTimesOut) {
  struct Case {
    const char* what;
    // Picks the transfer and with it who is sending when the line breaks off: in a read the unit
    // answers the PC's request, in a write it makes its own.
    int direction;
  };
  const Case cases[] = {
      {"its answer to the PC's request", CDeviceSession::kDirectionRead},
      {"its own request", CDeviceSession::kDirectionWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool read = c.direction == CDeviceSession::kDirectionRead;
    FakeMainUnit unit;
    session_.SetMainUnitAddress("127.0.0.1", unit.Port());
    // Shortens just the wait for a header line; the fields not named keep their defaults.
    session_.SetWaitLimits({.headerLine = 200ms});
    ExpectError("主装置との接続がタイムアウトしました。");
    unit.Start([&](FakeMainUnit& u) {
      u.AnswerDeviceInfo(GoodDeviceInfo());
      u.ConnectBack(session_.ListeningPortInUse());
      if (read) {
        FetchFileList(u);
        u.ReadRequest();
        // The status line is complete and the break comes within the next line, without CR LF, so
        // some bytes have arrived when the wait runs out.
        u.Send("HTTP/1.1 401 Unauthorized\r\nContent-Len");
      } else {
        u.Send("GET /file_list.xml HTTP/1.1\r\nHo");
      }
      u.ReadRestOfBack();  // until the PC gives up and closes
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read ? session_.Download(0) : session_.Upload(0), -1);
    // Well below the unit's own wait of 10 seconds, so the end must come from the PC's limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    unit.Join();
    EXPECT_EQ(unit.log.back(), "");  // closed by the PC, not by the unit's own wait
    ui_.Verify();
  }
}

TEST_F(SessionTest, AUnitThatDoesNotTakeTheConnectionFailsWithTheConnectMessage) {
  FullListener full;
  session_.SetMainUnitAddress("127.0.0.1", full.Port());
  session_.SetWaitLimits({.connect = 200ms});
  ExpectError("コネクト失敗");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(session_.Download(0), -1);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound tells an expired wait from a connection refused at once, which shows the same
  // message. The 10 ms allow for timer rounding.
  EXPECT_GE(waited, 190ms);
  EXPECT_LT(waited, 5s);
}

TEST_F(SessionTest, AWorkFolderThatCannotBeMadeFailsTheDeviceCheck) {
  // A plain file takes the name of the work folder, so the folder cannot be created. The log below
  // shows that the PC had already sent its request when this came out.
  WriteFile(folder_ / "Vel2_M", "a file in the way");
  ExpectError("受信データファイルの作成に失敗しました。");
  unit_.Start([&](FakeMainUnit& unit) {
    unit.AnswerDeviceInfo(GoodDeviceInfo());
    unit.ReadRestOfPc();
  });
  EXPECT_EQ(session_.Download(0), -1);
  unit_.Join();
  EXPECT_EQ(unit_.log, (std::vector<std::string>{kGetConnectionXml, ""}));
}

// ---- connections ------------------------------------------------------------------------

TEST_F(SessionTest, AUnitThatCannotBeReachedFailsWithTheConnectMessage) {
  int port = 0;
  {
    // Listening on port 0 yields a free port number. The socket is gone at the end of the block,
    // so the connection attempt finds no listener there.
    CTcpSocket gone;
    ASSERT_EQ(gone.Create(), 1);
    ASSERT_EQ(gone.Listen(0, 1), 1);
    port = gone.GetLocalPort();
  }
  session_.SetMainUnitAddress("127.0.0.1", port);
  ExpectError("コネクト失敗");
  EXPECT_EQ(session_.Download(0), -1);
}

TEST_F(SessionTest, AListeningPortInUseFailsWithTheSocketsBindMessage) {
  // Must stay alive until Upload returns, as it is what keeps the port taken.
  CTcpSocket holder;
  ASSERT_EQ(holder.Create(), 1);
  ASSERT_EQ(holder.Listen(0, 1), 1);
  CDeviceSession session({}, holder.GetLocalPort());
  session.SetDataFolder(folder_.string());
  session.SetMainUnitAddress("127.0.0.1", unit_.Port());
  session.SetPassword("1234");
  // The unit's script is never started, so no answer would ever come. Getting the bind message and
  // not a timeout shows that the session binds its port before it waits for the device check.
  ExpectError("\nバインドに失敗しました。\nerr:" + std::to_string(EADDRINUSE));
  EXPECT_EQ(session.Upload(0), -1);
}

TEST_F(SessionTest, TheUnitMustConnectBackFromItsOwnAddress) {
  ExpectError("主装置との接続に失敗しました。");
  unit_.Start([&](FakeMainUnit& unit) {
    unit.AnswerDeviceInfo(GoodDeviceInfo());
    unit.ConnectBackFrom("127.0.0.2", session_.ListeningPortInUse());
  });
  EXPECT_EQ(session_.Download(0), -1);
  unit_.Join();
  EXPECT_EQ(unit_.log, (std::vector<std::string>{kGetConnectionXml, "<closed>"}));
}

TEST_F(SessionTest, UntilAPasswordIsTypedTheFactoryAccessCodeIsChecked) {
  // SetPassword is deliberately not called on this session, so the factory code is what the unit's
  // password is compared with.
  CDeviceSession session({}, 0);
  session.SetDataFolder(folder_.string());
  session.SetMainUnitAddress("127.0.0.1", unit_.Port());
  // The password check passes: the transfer goes on to wait for the unit.
  ExpectError("主装置との接続に失敗しました。");
  unit_.Start([&](FakeMainUnit& unit) {
    unit.AnswerDeviceInfo(UnitAnswer("200 OK", ConnectionXml("5.01", "Vx/M", kFactoryAccessCode)));
    unit.ConnectBackFrom("127.0.0.2", session.ListeningPortInUse());
  });
  EXPECT_EQ(session.Download(0), -1);
  unit_.Join();
}

TEST_F(SessionTest, BoxesHaveNoOwnerWithoutAProgressWindow) {
  ASSERT_NE(progress_.View(), nullptr);
  // Must happen before the transfer, so that no progress window is left to own the box when the
  // error comes up.
  ui_.DestroyWindow(progress_.View()->Handle());
  // Nothing can listen on port 0, so the connection fails without any unit.
  session_.SetMainUnitAddress("127.0.0.1", 0);
  ui_.ExpectMessageBox({.text = "コネクト失敗", .caption = "エラー", .icon = ui::Icon::Warning},
                       ui::Answer::Ok);
  EXPECT_EQ(session_.Download(0), -1);
}

// ---- the work folder and the data folder -----------------------------------------------

TEST_F(SessionTest, ATransferDeletesTheWorkFilesOfTheLastOneFirst) {
  const fs::path work = folder_ / "Vel2_M";
  fs::create_directories(work);
  // Three kinds of entries tell the rule apart: a .tmp file goes, a file with another ending
  // stays, and so does a folder whose name ends in .tmp.
  WriteFile(work / "old.tmp", "left over");
  WriteFile(work / "keep.txt", "kept");
  fs::create_directories(work / "folder.tmp");
  // With port 0 the transfer gets no further than connecting, so whatever was deleted was deleted
  // regardless of the outcome.
  session_.SetMainUnitAddress("127.0.0.1", 0);
  ExpectError("コネクト失敗");
  EXPECT_EQ(session_.Download(0), -1);
  EXPECT_FALSE(fs::exists(work / "old.tmp"));
  EXPECT_TRUE(fs::exists(work / "keep.txt"));
  EXPECT_TRUE(fs::is_directory(work / "folder.tmp"));
}

TEST_F(SessionTest, WorkFilesAreNewUniqueAndPrivate) {
  // The work folder is not created beforehand; the first call has to make it.
  const std::string first = session_.CreateTempFile();
  const std::string second = session_.CreateTempFile();
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    EXPECT_EQ(fs::path(path).parent_path(), folder_ / "Vel2_M");
    EXPECT_TRUE(path.ends_with(".tmp")) << path;
    EXPECT_EQ(fs::file_size(path), 0u);
    // Masks out the owner's bits and demands that group and others have none, whatever the umask
    // of the test run.
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
  }
  // The work folder is made only inside an existing data folder. If that is missing, the result is
  // an empty string and not a path.
  session_.SetDataFolder((folder_ / "missing").string());
  EXPECT_EQ(session_.CreateTempFile(), "");
}

TEST(DeviceSession, DataFolderLosesOneTrailingSlash) {
  // Exactly one slash goes, so "/data//" keeps one. "/" stays whole, since cutting it would turn
  // the root into an empty path.
  const std::pair<const char*, const char*> cases[] = {
      {"/data/", "/data"}, {"/data", "/data"}, {"/data//", "/data/"}, {"", ""}, {"/", "/"},
  };
  CDeviceSession session;
  for (const auto& [given, kept] : cases) {
    session.SetDataFolder(given);
    EXPECT_EQ(session.GetDataFolder(), kept) << given;
  }
}

}  // namespace
