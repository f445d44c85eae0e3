/*
 * Exercises saving and loading speed-dial lists as CP932 comma-separated files: kind 1 is the
 * system list, kind 2 the phone books of positions 101 to 128. Writing tests put entries into the
 * memory image through the stores, save, and compare the file's bytes; reading tests go the other
 * way, from bytes through a load or a parser to the live readers or a snapshot of the whole pool.
 * Size code, header fields, column order and file name are globals, so the fixture puts them back
 * before each test and table-driven tests do so again where cases would disturb each other. The
 * last tests cover the entry counts and the display table built from the same lists.
 */
#include "directory/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "directory/data_file_format.h"
#include "directory/unit_xml.h"
#include "directory/speed_dial_store.h"
#include "engine/image.h"
#include "engine/speed_dial.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "tests/platform/file_size_limit.h"
#include "tests/transfer/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Literals here are UTF-8 while records and files hold CP932, so expected text has to pass through
// this before bytes or lengths are compared. 山田 is 6 bytes in UTF-8 but 4 in CP932.
std::string Cp(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// 2024-03-03 09:05 in the local time zone.
std::chrono::system_clock::time_point March3At0905() {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 3 - 1;
  local.tm_mday = 3;
  local.tm_hour = 9;
  local.tm_min = 5;
  // A negative value makes mktime work out whether summer time applies; a fixed 0 or 1 could move
  // the result by an hour in some zones.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The header line of a file written at 2024-03-03 09:05 with blank fields.
const std::string kBlankHeader = "202403030905," + std::string(24, ' ') + "," + std::string(24, ' ') + "," +
                                 std::string(24, ' ') + "," + std::string(24, ' ') + "," +
                                 std::string(72, ' ') + ",    \r\n";

// The two system-list column lines differ in the order of the third and fourth columns, which
// g_CsvKanjiFirst selects when writing.
const std::string kKanjiFirstColumns = Cp("短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n");
const std::string kKanaFirstColumns = Cp("短縮番号,電話番号,カナ名称,漢字名称,グループ番号\r\n");
const std::string kPortColumns = Cp("収容位置,短縮番号,電話番号,漢字名称,カナ名称\r\n");

std::string ThreeDigits(int n) {
  char text[8];
  // The remainder keeps a non-negative n to three digits, so the text fits the buffer and matches
  // the width of an entry number in the file: 7 gives "007".
  std::snprintf(text, sizeof text, "%03d", n % 1000);
  return text;
}

SpeedDialTextRecord Record(const std::string& number, const std::string& name, const std::string& kana,
                           char group) {
  SpeedDialTextRecord record;
  // Zeroing first means the copies below, each at most one byte short of its field, always leave a
  // terminating NUL. Text that is too long is cut here silently, before the store sees it.
  std::memset(&record, 0, sizeof record);
  std::memcpy(record.number, number.data(), std::min(number.size(), sizeof record.number - 1));
  std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name - 1));
  std::memcpy(record.kana, kana.data(), std::min(kana.size(), sizeof record.kana - 1));
  record.group = group;
  return record;
}

// The group may be given as a plain number: the marks stored with 5 read back as the character
// '5', and 3 is written to the file as "03".
void StoreSystem(int n, const std::string& number, const std::string& name, const std::string& kana, char group) {
  SpeedDialTextRecord record = Record(number, name, kana, group);
  StoreSystemSpeedDial(n, record);
}

void StorePort(int position, int k, const std::string& number, const std::string& name, const std::string& kana) {
  SpeedDialTextRecord record = Record(number, name, kana, '0');
  StorePortSpeedDial(position, k, record);
}

// An entry as "number|name|kana|group" from the live reader.
std::string SystemEntry(int n) {
  // The reader fills the whole record, and its text fields are then taken as NUL-terminated
  // strings. An empty entry of group 1 comes out as "|||1", a form many expectations below use.
  SpeedDialTextRecord record;
  GetSystemSpeedDial(n, record);
  return std::string(record.number) + "|" + record.name + "|" + record.kana + "|" + record.group;
}

// Same form as SystemEntry but without a group, since phone-book lines have none; an empty entry
// is "||".
std::string PortEntry(int position, int k) {
  SpeedDialTextRecord record;
  GetPortSpeedDial(position, k, record);
  return std::string(record.number) + "|" + record.name + "|" + record.kana;
}

// Copies the whole pool, which holds the system list and the phone books together, so one snapshot
// catches a change to either.
std::string PoolBytes() {
  return {reinterpret_cast<const char*>(g_SystemSpeedDial), sizeof g_SystemSpeedDial};
}

// "" when the pool equals `before`, else where it first differs.
std::string PoolDifference(const std::string& before) {
  // Both strings are copies of the same array and so have equal length, which is what lets one
  // index serve both. A byte offset is turned into entry and byte within the entry to make a
  // failure readable.
  const std::string now = PoolBytes();
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] != before[i]) {
      return "entry " + std::to_string(i / sizeof(SpeedDialEntry)) + " byte " +
             std::to_string(i % sizeof(SpeedDialEntry)) + ": " + std::to_string(static_cast<unsigned char>(now[i])) +
             " != " + std::to_string(static_cast<unsigned char>(before[i]));
    }
  }
  return "";
}

std::string HeaderFieldBytes() {
  return {reinterpret_cast<const char*>(&g_FileHeaderFields), sizeof g_FileHeaderFields};
}

// The six fields of a 192-byte header line, as HeaderFieldBytes gives them.
std::string HeaderFieldsOfLine(const std::string& line) {
  // Offsets follow the 12-digit time and a comma: fields start at 13, 38, 63, 88 and 113. The 24
  // columns at 63 hold two fields, 16 and 6 bytes, and the 2 columns left over at 85 are not kept,
  // so 166 bytes come out of the line.
  return line.substr(13, 24) + line.substr(38, 24) + line.substr(63, 16) + line.substr(79, 6) +
         line.substr(88, 24) + line.substr(113, 72);
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory iteration has no set order, so the names are sorted to allow a comparison with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const fs::path& path) {
  // Binary mode matters on both sides: text mode could change CR LF pairs, and the tests count
  // them as bytes.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The memory image as start-up leaves it (size code 1, empty lists, blank
// header fields), a fixed clock and a fresh data folder.
class DataFilesTest : public TempFolderTest {
 protected:
  // The base class runs first because Fresh points the file name at folder_. Fresh is virtual, so
  // a derived fixture's own starting entries are in place before the test body begins.
  void SetUp() override {
    TempFolderTest::SetUp();
    Fresh();
  }

  // The start-up state again, for each case of a table.
  virtual void Fresh() {
    // The reset comes before the other settings so that it cannot undo them. Anything a case sets
    // itself, such as the column order or the file name, therefore has to be set after Fresh.
    ResetMemoryImage();
    SetSizeCode(1);
    std::memset(&g_FileHeaderFields, ' ', sizeof g_FileHeaderFields);
    g_CsvKanjiFirst = 0;
    UseFile(folder_, "phone.vxdat");
  }


  // An emptied pool of the size code.
  static void SetSizeCode(std::uint8_t code) {
    // Both lists are cleared with the same code that is stored as the current size, so the pool's
    // contents and the size code never disagree. Existing entries are lost.
    g_SpeedDialMemorySize = code;
    ClearPortPhoneBooks(code);
    ClearSystemSpeedDial(code);
  }

  static void UseFile(const fs::path& folder, const std::string& name) {
    // The trailing slash is part of the folder global's form; FilePath joins the same two globals,
    // so it finds the file the code under test works on.
    g_DataFolderPath = folder.string() + "/";
    g_DataFileName = name;
  }

  fs::path FilePath() const { return fs::path(g_DataFolderPath) / g_DataFileName; }

  std::string Saved(int kind) {
    // A failed save is reported but does not stop the test; the comparison on the returned bytes
    // then fails as well.
    EXPECT_EQ(SaveDataFile(kind), kDataFileDone);
    return ReadFile(FilePath());
  }

  // Loads `bytes` as the data file of `kind`.
  int Load(int kind, const std::string& bytes) {
    WriteFile(FilePath(), bytes);
    return LoadDataFile(kind);
  }

  // Declared before the scoped clock because members are built in this order and destroyed in
  // reverse: the clock has to exist before it is installed and outlive its use.
  platform::ManualClock clock_{March3At0905()};
  platform::ScopedClock scopedClock_{clock_};
};

// ---------------------------------------------------------------------------
// Writing

TEST_F(DataFilesTest, SystemListAfterStartUpIsHeaderColumnsAnd990EmptyLines) {
  g_CsvKanjiFirst = 1;
  std::string expected = kBlankHeader + kKanjiFirstColumns;
  // The file has 990 lines although size code 1 holds 600 entries; empty entries carry group 01
  // rather than a blank.
  for (int n = 0; n < 990; ++n) expected += ThreeDigits(n) + ",,,,01\r\n";
  EXPECT_EQ(Saved(1), expected);
}

TEST_F(DataFilesTest, EntryZeroInBothColumnOrders) {
  StoreSystem(0, "0312345678", Cp("山田"), Cp("ﾔﾏﾀﾞ"), 3);
  const struct {
    int kanjiFirst;
    std::string columns, line;
  } cases[] = {
      {1, kKanjiFirstColumns, Cp("000,0312345678,山田,ﾔﾏﾀﾞ,03\r\n")},
      {0, kKanaFirstColumns, Cp("000,0312345678,ﾔﾏﾀﾞ,山田,03\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kanjiFirst);
    g_CsvKanjiFirst = c.kanjiFirst;
    std::string file = Saved(1);
    // 192 is the length of the header line, so this slice is the column line followed by entry 0.
    // The next check takes the 9 characters of an empty entry 1 and its CR, showing that entry 0
    // added nothing further.
    EXPECT_EQ(file.substr(192, c.columns.size() + c.line.size()), c.columns + c.line);
    EXPECT_EQ(file.substr(192 + c.columns.size() + c.line.size(), 10), "001,,,,01\r");
  }
}

// Codes 0 and 3 both give 80 lines and codes 1 and 2 both give 990, so the line count is not the
// entry count: code 1 has only 600 entries.
TEST_F(DataFilesTest, SystemListLengthFollowsTheSizeCode) {
  const struct {
    std::uint8_t code;
    int lines;
  } cases[] = {{0, 80}, {1, 990}, {2, 990}, {3, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    SetSizeCode(c.code);
    std::string file = Saved(1);
    std::string expected = kBlankHeader + kKanaFirstColumns;
    for (int n = 0; n < c.lines; ++n) expected += ThreeDigits(n) + ",,,,01\r\n";
    EXPECT_EQ(file, expected);
  }
}

TEST_F(DataFilesTest, SystemEntriesBeyondTheSizeAreEmptyWithGroupOne) {
  // 599 is the last entry at size code 1. Its line is followed by empty ones for 600 to 989, which
  // must be made up by the writer and not read from whatever lies after the list in the pool.
  StoreSystem(599, "5", "N", "K", 7);
  std::string file = Saved(1);
  EXPECT_NE(file.find("599,5,K,N,07\r\n600,,,,01\r\n"), std::string::npos);
  EXPECT_TRUE(file.ends_with("989,,,,01\r\n"));
}

// With code 1 or 2 a file has 28 books of 20 lines, 560 in all. With code 0 or 3 it ends after the
// column line and the save still succeeds.
TEST_F(DataFilesTest, PhoneBooksAfterStartUpAndAtEachSize) {
  const struct {
    std::uint8_t code;
    bool lines;
  } cases[] = {{1, true}, {2, true}, {0, false}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    SetSizeCode(c.code);
    std::string expected = kBlankHeader + kPortColumns;
    if (c.lines) {
      for (int p = 101; p <= 128; ++p) {
        for (int k = 980; k <= 999; ++k) expected += std::to_string(p) + "," + std::to_string(k) + ",,,\r\n";
      }
    }
    EXPECT_EQ(Saved(2), expected);
  }
}

TEST_F(DataFilesTest, PhoneBookLineCarriesPositionNumberDialAndNames) {
  // Entries are stored out of order and in two different books; each has to appear at the line of
  // its own position and number, with empty neighbours.
  StorePort(117, 985, "1234", "", "");
  StorePort(101, 980, "0312345678", Cp("山田"), Cp("ﾔﾏﾀﾞ"));
  std::string file = Saved(2);
  EXPECT_NE(file.find("\r\n117,984,,,\r\n117,985,1234,,\r\n117,986,,,\r\n"), std::string::npos);
  const std::string first = Cp("101,980,0312345678,山田,ﾔﾏﾀﾞ\r\n101,981,,,\r\n");
  EXPECT_EQ(file.substr(192, kPortColumns.size() + first.size()), kPortColumns + first);
}

TEST_F(DataFilesTest, AtSizeTwoTheFirstTenLinesOfEachBookAreEmpty) {
  // A book then holds only 990 to 999, yet the file keeps 20 lines for it, so 980 to 989 are
  // written empty.
  SetSizeCode(2);
  StorePort(128, 990, "77", "A", "B");
  std::string file = Saved(2);
  EXPECT_NE(file.find("\r\n128,989,,,\r\n128,990,77,A,B\r\n"), std::string::npos);
}

TEST_F(DataFilesTest, HeaderFieldsTravelFromTheLastFileRead) {
  std::string header = kBlankHeader;
  header.replace(13, 5, "FIELD");
  header.replace(113, 3, "SIX");
  // Header fields are shared by both kinds: those read with a system list reappear in the
  // phone-book file saved next under another name. The time at the front matches too, because the
  // clock stands still.
  ASSERT_EQ(Load(1, header + kKanaFirstColumns + "000,1,,,01\r\n"), kDataFileDone);
  UseFile(folder_, "copy.vxdat");
  EXPECT_EQ(Saved(2).substr(0, 192), header);
}

TEST_F(DataFilesTest, ControlBytesOfHeaderFieldsBecomeBlanks) {
  // A user's file whose header fields hold a line end (followed by digits,
  // which the upload documents would count as a record) and other controls.
  std::string header = kBlankHeader;
  // Each replacement is as long as what it replaces, so the header stays 192 bytes. The reader has
  // to take it by length, since a search for the first CR LF would stop inside this field.
  header.replace(13, 6, "A\r\n123");
  header.replace(113, 4, std::string("\0\t\x7F", 3) + "Z");
  std::string file = header + kKanaFirstColumns;
  for (int n = 0; n < 990; ++n) file += ThreeDigits(n) + ",1" + ThreeDigits(n) + ",,,01\r\n";
  ASSERT_EQ(Load(1, file), kDataFileDone);
  // Each control byte turns into one blank, so columns do not move: "A", CR, LF, "123" becomes
  // "A", two blanks, "123".
  std::string expected = kBlankHeader;
  expected.replace(13, 6, "A  123");
  expected.replace(113, 4, "   Z");
  EXPECT_EQ(HeaderFieldBytes(), HeaderFieldsOfLine(expected));

  // The files written from it keep one record per entry in its document.
  g_CsvKanjiFirst = 1;
  UseFile(folder_, "sys-tan.txt");
  ASSERT_EQ(SaveDataFile(1), kDataFileDone);
  EXPECT_EQ(ReadFile(folder_ / "sys-tan.txt").substr(0, 192), expected);
  // The split gives one document from entry 000 and one from 500. Within a document a record ends
  // in a comma and an empty line, except the last, 499, which has no comma; a stray line end from
  // the header would show up as an extra record at the start.
  ASSERT_TRUE(SplitSysTanFile(folder_, 0));
  EXPECT_TRUE(ReadFile(folder_ / "sys-tan000.txt").starts_with("<root>\n\n<systan>\n\n000,1000,,,01,\n\n"));
  EXPECT_TRUE(ReadFile(folder_ / "sys-tan000.txt").ends_with("499,1499,,,01\n\n</systan>\n\n</root>\n"));
  EXPECT_TRUE(ReadFile(folder_ / "sys-tan500.txt").starts_with("<root>\n\n<systan>\n\n500,1500,,,01,\n\n"));
}

TEST_F(DataFilesTest, MissingFolderIsCreatedOnce) {
  // Only the last folder level is missing here. Two missing levels are refused, as
  // FilesThatCannotBeWrittenAnswer30 shows.
  UseFile(folder_ / "new", "sys-tan.txt");
  std::string file = Saved(1);
  EXPECT_EQ(file.substr(0, 192), kBlankHeader);
  // An empty line is 11 bytes: "000,,,,01" is 9 and CR LF adds 2.
  EXPECT_EQ(file.size(), 192 + kKanaFirstColumns.size() + 990 * 11);
}

// A stream that takes `room` bytes and then refuses every write.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type c) override {
    // An end-of-file argument carries no character to store, so it succeeds without using up room.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (room_ == 0) return traits_type::eof();
    --room_;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    // Accepting only part of a block and returning that smaller count is what makes the stream go
    // bad, as it would on a full disk.
    std::streamsize taken = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
    room_ -= static_cast<std::size_t>(taken);
    return taken;
  }

 private:
  std::size_t room_;
};

TEST_F(DataFilesTest, FailedWritesAnswer30) {
  // The limits fall before the first byte, one byte short of the header line, exactly after it,
  // and inside the entries. 5000 is short of both kinds: the empty lines alone take 990 x 11 =
  // 10890 bytes for the system list and 560 x 12 = 6720 for the phone books.
  for (std::size_t room : {std::size_t{0}, std::size_t{191}, std::size_t{192}, std::size_t{5000}}) {
    for (int kind : {1, 2}) {
      SCOPED_TRACE(std::to_string(room) + " bytes, kind " + std::to_string(kind));
      FailingBuffer buffer(room);
      std::ostream sink(&buffer);
      EXPECT_EQ(WriteDataFile(sink, kind), kDataFileFailed);
    }
  }
  std::ostringstream whole;
  EXPECT_EQ(WriteDataFile(whole, 1), kDataFileDone);
  EXPECT_EQ(whole.str().substr(0, 192), kBlankHeader);
}

// A data file named by its folder and name.
struct FileCase {
  const char* name;
  fs::path folder;
  std::string file;
};

TEST_F(DataFilesTest, FilesThatCannotBeWrittenAnswer30) {
  WriteFile(folder_ / "plain", "x");
  fs::create_directories(folder_ / "folder");
  const FileCase cases[] = {
      {"two missing levels: no other place is tried", folder_ / "a" / "b", "sys-tan.txt"},
      {"folder is a file", folder_ / "plain", "sys-tan.txt"},
      {"name is a folder", folder_, "folder"},
      {"no name", folder_, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseFile(c.folder, c.file);
    EXPECT_EQ(SaveDataFile(1), kDataFileFailed);
    EXPECT_EQ(SaveDataFile(2), kDataFileFailed);
  }
  // The refused save must not leave the first of the two missing levels behind.
  EXPECT_FALSE(fs::exists(folder_ / "a"));
  EXPECT_TRUE(fs::is_directory(folder_ / "folder"));
}

TEST_F(DataFilesTest, FailedSaveLeavesTheEarlierFile) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    UseFile(folder_, "kept.vxdat");
    ASSERT_EQ(SaveDataFile(kind), kDataFileDone);
    const std::string earlier = ReadFile(folder_ / "kept.vxdat");
    {
      // The limit lasts only for this block, so the checks after it and the next kind's first save
      // run without it. At 1000 bytes the header fits but the entries do not, so the save fails
      // midway.
      FileSizeLimit limit(1000);
      EXPECT_EQ(SaveDataFile(kind), kDataFileFailed);
    }
    EXPECT_EQ(ReadFile(folder_ / "kept.vxdat"), earlier);
    // A single name in the folder shows that the failed save left no partial file next to the
    // earlier one.
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"kept.vxdat"});
  }
}

TEST_F(DataFilesTest, SaveReplacesTheFileALinkNamesAndNothingBeside) {
  fs::create_directory(folder_ / "other");
  WriteFile(folder_ / "other" / "real.vxdat", "earlier");
  // The link's target is relative to the folder the link is in. Saving has to follow it and
  // replace the real file; replacing the link itself would leave real.vxdat with its earlier
  // contents.
  fs::create_symlink("other/real.vxdat", folder_ / "link.vxdat");
  // An obvious name for a temporary file is already taken, and the save must neither overwrite nor
  // remove it.
  WriteFile(folder_ / "link.vxdat.tmp", "unrelated");
  UseFile(folder_, "link.vxdat");
  ASSERT_EQ(SaveDataFile(1), kDataFileDone);
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.vxdat"));
  EXPECT_EQ(ReadFile(folder_ / "other" / "real.vxdat").substr(0, 192), kBlankHeader);
  EXPECT_EQ(ReadFile(folder_ / "link.vxdat.tmp"), "unrelated");
  EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{"link.vxdat", "link.vxdat.tmp", "other"}));
  EXPECT_EQ(NamesIn(folder_ / "other"), std::vector<std::string>{"real.vxdat"});
}

// ---------------------------------------------------------------------------
// Save and load

// Entry contents that survive the stores' cleaning: every dial character,
// double-byte names up to 20 bytes (trail bytes "\" included) and
// half-width kana up to 20.
void FillEveryEntry(int systemEntries, int firstBookNumber) {
  const std::string dial = "0123456789*#PM-";
  const std::vector<std::string> names = {Cp("山田"), Cp("表ソ十"), Cp("髙橋①株式会社"), "ABC def",
                                          Cp("亜亜亜亜亜亜亜亜亜亜"), Cp("x漢字ﾊﾝｶｸ"), ""};
  const std::vector<std::string> kanas = {Cp("ﾔﾏﾀﾞ"), Cp("ｶﾌﾞｼｷｶﾞｲｼｬ ﾔﾏﾀﾞｼｮｳｼﾞ"), "Smith & Co.", "", "12345678901234567890"};
  auto number = [&](int n) {
    std::string text;
    // Lengths run from 0 to 24, the longest number an entry keeps, and the start moves with n. For
    // n = 16 the text is 16 characters beginning at dial[1]: "123456789*#PM-01".
    for (int i = 0; i < n % 25; ++i) text += dial[(n + i) % dial.size()];
    return text;
  };
  for (int n = 0; n < systemEntries; ++n) {
    // There are 7 names and 5 kana texts, which share no factor, so the system list meets all 35
    // pairings before they repeat. Groups run from '0' to '7'.
    StoreSystem(n, number(n), names[n % names.size()], kanas[n % kanas.size()], static_cast<char>('0' + n % 8));
  }
  for (int p = 101; p <= 128; ++p) {
    for (int k = firstBookNumber; k <= 999; ++k) {
      StorePort(p, k, number(p + k), names[(p + k) % names.size()], kanas[(p * k) % kanas.size()]);
    }
  }
}

TEST_F(DataFilesTest, SaveThenLoadRestoresEveryEntry) {
  const struct {
    std::uint8_t code;
    // The ranges have to match the size code: 600 system entries with books from 980 at code 1,
    // 990 with books from 990 at code 2.
    int systemEntries, firstBookNumber, kanjiFirst;
  } cases[] = {{1, 600, 980, 0}, {1, 600, 980, 1}, {2, 990, 990, 0}, {2, 990, 990, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.kanjiFirst ? " kanji first" : " kana first"));
    SetSizeCode(c.code);
    FillEveryEntry(c.systemEntries, c.firstBookNumber);
    g_CsvKanjiFirst = c.kanjiFirst;
    const std::string pool = PoolBytes();
    UseFile(folder_, "system.vxdat");
    ASSERT_EQ(SaveDataFile(1), kDataFileDone);
    UseFile(folder_, "books.vxdat");
    ASSERT_EQ(SaveDataFile(2), kDataFileDone);

    // Setting the size again empties both lists, and the check that the pool has changed makes
    // sure that the match at the end comes from the loads and not from entries that were never
    // cleared.
    SetSizeCode(c.code);
    ASSERT_NE(PoolBytes(), pool);
    UseFile(folder_, "system.vxdat");
    EXPECT_EQ(LoadDataFile(1), kDataFileDone);
    UseFile(folder_, "books.vxdat");
    EXPECT_EQ(LoadDataFile(2), kDataFileDone);
    EXPECT_EQ(PoolDifference(pool), "");
  }
}

// ---------------------------------------------------------------------------
// Reading the system list

class SystemListParse : public DataFilesTest {
 protected:
  // Every entry carries its own number as a mark of what it held before.
  void Fresh() override {
    DataFilesTest::Fresh();
    // 600 is the capacity at size code 1. Entry 12 holds "912", so a test can tell an untouched
    // entry from one that was blanked or filled from the wrong line.
    for (int n = 0; n < 600; ++n) StoreSystem(n, "9" + std::to_string(n), "old", "OLD", 5);
  }

  static std::string Old(int n) { return "9" + std::to_string(n) + "|old|OLD|5"; }

  // The parser answers 0 even when it stores nothing, so the result says little and the entries
  // are what the tests judge by.
  static void Parse(const std::string& body) { EXPECT_EQ(ParseSystemSpeedDialCsv(body.data(), body.size()), 0); }
};

TEST_F(SystemListParse, SkippedEntryNumbersAreStoredBlank) {
  // A jump from 001 to 005 blanks 2 to 4, with group 1, while entries after the last line read
  // keep what they had. A short file therefore does not clear the rest of the list.
  Parse(kKanaFirstColumns + "000,10,a,A,01\r\n001,11,b,B,02\r\n005,15,f,F,07\r\n");
  EXPECT_EQ(SystemEntry(0), "10|A|a|1");
  EXPECT_EQ(SystemEntry(1), "11|B|b|2");
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(SystemEntry(n), "|||1") << n;
  EXPECT_EQ(SystemEntry(5), "15|F|f|7");
  EXPECT_EQ(SystemEntry(6), Old(6));
  EXPECT_EQ(SystemEntry(599), Old(599));
}

TEST_F(SystemListParse, FieldsOfOneLine) {
  const std::string twentyTwo = Cp("一二三四五六七八九十壱");  // 22 bytes
  const std::string cutInLead = "A" + Cp("一二三四五六七八九十");  // 21 bytes: the cut leaves a lead byte
  // Group results fit one rule: a two-character field starting with 0 gives its second character,
  // any other its first, and an empty one 0. So "01" gives 1, "12" gives 1 and "007" gives 0. A
  // name is cut at 20 bytes, and a lead byte left alone by the cut goes too: the 21-byte name
  // keeps 19. In kana, quotes, angle brackets, backslashes and each byte of a kanji become blanks.
  const struct {
    const char* name;
    int kanjiFirst;
    std::string fields;  // after "000,"
    std::string entry;
  } cases[] = {
      {"brackets dropped from the number", 0, "03-(123)45,k,n,01", "03-12345|n|k|1"},
      {"every dial character", 0, "0123456789*#-MP,,,00", "0123456789*#-MP|||0"},
      {"number cut at 24", 0, "1234567890123456789012345678,,,0", "123456789012345678901234|||0"},
      {"group 01", 0, "1,,,01", "1|||1"},
      {"group 1", 0, "1,,,1", "1|||1"},
      {"group 0", 0, "1,,,0", "1|||0"},
      {"group empty", 0, "1,,,", "1|||0"},
      {"group 12", 0, "1,,,12", "1|||1"},
      {"group 007", 0, "1,,,007", "1|||0"},
      {"fields missing", 0, "1", "1|||0"},
      {"name at the line end", 0, "1,k,n", "1|n|k|0"},
      {"22-byte kanji name, kana first", 0, "1,k," + twentyTwo + ",01",
       "1|" + twentyTwo.substr(0, 20) + "|k|1"},
      {"22-byte kanji name, kanji first", 1, "1," + twentyTwo + ",k,01",
       "1|" + twentyTwo.substr(0, 20) + "|k|1"},
      {"cut in a lead byte, kana first", 0, "1,k," + cutInLead + ",01", "1|" + cutInLead.substr(0, 19) + "|k|1"},
      {"cut in a lead byte, kanji first", 1, "1," + cutInLead + ",k,01", "1|" + cutInLead.substr(0, 19) + "|k|1"},
      {"kana name cleaned", 0, Cp("1,a\"b<c>d\\e漢f,,01"), "1||a b c d e  f|1"},
      {"kana name ended by a byte outside it", 0, "1,ab\x01" "cd,,01", "1||ab|1"},
      {"kana name cut at 20", 0, "1," + std::string(25, 'k') + ",,01", "1||" + std::string(20, 'k') + "|1"},
      {"half-width kana kept", 0, Cp("1,ﾔﾏﾀﾞ ﾀﾛｳ,,01"), Cp("1||ﾔﾏﾀﾞ ﾀﾛｳ|1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_CsvKanjiFirst = c.kanjiFirst;
    // The column line is kana first in every case, even when the setting is kanji first: the order
    // of the fields comes from g_CsvKanjiFirst and not from the file's own headings.
    Parse(kKanaFirstColumns + "000," + c.fields + "\r\n");
    EXPECT_EQ(SystemEntry(0), c.entry);
    EXPECT_EQ(SystemEntry(1), Old(1));
  }
}

TEST_F(SystemListParse, LinesAndTheirEnds) {
  // The filler before this text brings the line to exactly 80 bytes, so a reader that gave up at
  // 80 and went on from there would take it for a line of entry 2.
  const std::string longTail = "002,2,,,01";
  // A line counts only if CR LF ends it within 80 bytes: 4 + 69 + 5 + 2 = 80 is read, and one more
  // digit drops it. Entries passed over by a later number are blanked, so after the over-long line
  // for 001 the line for 003 empties both 1 and 2. Going back from 003 to 001 stores entry 1 and
  // leaves 2 and 3 alone.
  const struct {
    const char* name;
    std::string body;
    std::vector<std::string> entries;  // entries 0, 1, 2, 3
  } cases[] = {
      {"last line without CR LF", "000,1,,,01\r\n001,2,,,01", {"1|||1", Old(1), Old(2), Old(3)}},
      {"CR alone belongs to the line", "000,1,,,01\r001,2,,,01\r\n", {"1|||0", Old(1), Old(2), Old(3)}},
      {"empty line changes nothing", "000,1,,,01\r\n\r\n001,2,,,02\r\n", {"1|||1", "2|||2", Old(2), Old(3)}},
      {"line of 80 bytes with CR LF is read",
       "000," + std::string(69, '5') + ",,,01\r\n",
       {std::string(24, '5') + "|||1", Old(1), Old(2), Old(3)}},
      {"line of 81 bytes is dropped", "000," + std::string(70, '5') + ",,,01\r\n", {Old(0), Old(1), Old(2), Old(3)}},
      {"over-long line skipped to its CR LF, its tail never read",
       "000,1,,,01\r\n001," + std::string(76, ' ') + longTail + "\r\n003,3,,,03\r\n",
       {"1|||1", "|||1", "|||1", "3|||3"}},
      {"over-long last line without CR LF", "000,1,,,01\r\n001," + std::string(100, '7'),
       {"1|||1", Old(1), Old(2), Old(3)}},
      {"entry number of four digits", "000,1,,,01\r\n0002,2,,,02\r\n", {"1|||1", "|||1", "2|||2", Old(3)}},
      {"numbers going back", "000,1,,,01\r\n003,3,,,03\r\n001,9,,,04\r\n",
       {"1|||1", "9|||4", "|||1", "3|||3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines blank entries as well as fill them, so the marks have to be stored again before each
    // case.
    Fresh();
    Parse(kKanaFirstColumns + c.body);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(SystemEntry(n), c.entries[n]) << n;
  }
}

TEST_F(SystemListParse, HundredLinesThenAnEmptyLine) {
  std::string body = kKanaFirstColumns;
  for (int n = 0; n < 100; ++n) body += ThreeDigits(n) + ",1" + std::to_string(n) + ",,,02\r\n";
  // The final empty line must not be taken as another entry, so entry 100 keeps its mark.
  Parse(body + "\r\n");
  EXPECT_EQ(SystemEntry(0), "10|||2");
  EXPECT_EQ(SystemEntry(99), "199|||2");
  EXPECT_EQ(SystemEntry(100), Old(100));
}

TEST_F(SystemListParse, SizeOneReadsNoLineFrom600) {
  std::string body = kKanaFirstColumns;
  // The list has all 990 lines a saved file would have, but only the first 600 fit at this size.
  // Entry 600 reads as empty with group 1, not as the 3 on its line.
  for (int n = 0; n < 990; ++n) body += ThreeDigits(n) + ",1,,,03\r\n";
  Parse(body);
  EXPECT_EQ(SystemEntry(599), "1|||3");
  EXPECT_EQ(SystemEntry(600), "|||1");
}

TEST_F(SystemListParse, NothingStoredWithoutTheFirstDataLine) {
  const std::string pool = PoolBytes();
  // The line after the column line has to start with entry number 000 exactly; "1" and "00" are
  // refused even though "0002" is accepted further down a list. The first line is skipped whatever
  // it says.
  const std::string bodies[] = {
      "",
      kKanaFirstColumns,
      kKanaFirstColumns + "1,2,,,01\r\n",
      kKanaFirstColumns + "00,2,,,01\r\n",
      "000,1,,,01\r\n001,2,,,01\r\n",  // no column line: the first data line is skipped as one
      kPortColumns + "101,980,1,,\r\n",
      std::string(300, '\xFF') + "\r\n000,1,,,01\r\n",  // over-long column line skipped, then read
  };
  // The loop stops before the last body, the one that does store an entry and is checked on its
  // own below.
  for (std::size_t i = 0; i + 1 < std::size(bodies); ++i) {
    SCOPED_TRACE(i);
    Parse(bodies[i]);
    EXPECT_EQ(PoolDifference(pool), "");
  }
  Parse(bodies[std::size(bodies) - 1]);
  EXPECT_EQ(SystemEntry(0), "1|||1");
}

// ---------------------------------------------------------------------------
// Reading the phone books

class PhoneBookParse : public DataFilesTest {
 protected:
  void Fresh() override {
    DataFilesTest::Fresh();
    for (int p = 101; p <= 128; ++p) {
      for (int k = 980; k <= 999; ++k) StorePort(p, k, "9", "old", "OLD");
    }
  }
  static void Parse(const std::string& body) { EXPECT_EQ(ParsePortSpeedDialCsv(body.data(), body.size()), 0); }

  static std::string Book(int firstPosition, int lastPosition, int firstNumber) {
    std::string lines;
    for (int p = firstPosition; p <= lastPosition; ++p) {
      // The dial number repeats the entry number and the name carries the position, so an entry
      // shows which line it was filled from.
      for (int k = firstNumber; k <= 999; ++k) lines += std::to_string(p) + "," + std::to_string(k) + "," +
                                                        std::to_string(k) + ",N" + std::to_string(p) + ",K\r\n";
    }
    return lines;
  }
};

TEST_F(PhoneBookParse, LinesFillEachBookInOrder) {
  Parse(kPortColumns + Book(101, 128, 980));
  EXPECT_EQ(PortEntry(101, 980), "980|N101|K");
  EXPECT_EQ(PortEntry(117, 985), "985|N117|K");
  EXPECT_EQ(PortEntry(128, 999), "999|N128|K");
}

TEST_F(PhoneBookParse, NineteenLinesForTheFirstPosition) {
  std::string lines = Book(101, 128, 980);
  const std::size_t at = lines.find("101,981,");
  // Removes the line together with its CR LF; leaving those would make an empty line, which takes
  // a place in the book and hides the shift this test is about.
  lines.erase(at, lines.find("\r\n", at) + 2 - at);  // position 101 has 19 lines
  Parse(kPortColumns + lines);
  EXPECT_EQ(PortEntry(101, 980), "980|N101|K");
  // Books are filled by counting lines, 20 to a book, and not by the entry number in the line.
  // With one line gone, everything after it moves up by one: 981 gets the line of 982, and 999
  // gets the first line of position 102.
  EXPECT_EQ(PortEntry(101, 981), "982|N101|K");
  EXPECT_EQ(PortEntry(101, 998), "999|N101|K");
  EXPECT_EQ(PortEntry(101, 999), "|N102|K");  // position 102's first line, without its number
  EXPECT_EQ(PortEntry(102, 980), "981|N102|K");
  EXPECT_EQ(PortEntry(128, 998), "999|N128|K");
  EXPECT_EQ(PortEntry(128, 999), "9|old|OLD");  // the file ran out one line early
}

// The file keeps 20 lines a book although only 10 entries exist at this size, so the first ten of
// each must be read past to stay in step with the next book.
TEST_F(PhoneBookParse, AtSizeTwoTheSecondTenLinesFillTheBook) {
  SetSizeCode(2);
  std::string body = kPortColumns;
  for (int p = 101; p <= 128; ++p) {
    for (int k = 980; k <= 999; ++k) body += std::to_string(p) + "," + std::to_string(k) + "," + std::to_string(k) + ",,\r\n";
  }
  Parse(body);
  EXPECT_EQ(PortEntry(101, 990), "990||");
  EXPECT_EQ(PortEntry(128, 999), "999||");
}

TEST_F(PhoneBookParse, FieldsAndFaultyLines) {
  const std::string cutInLead = "A" + Cp("一二三四五六七八九十");
  // Unlike the system list, each line here uses up an entry. An over-long one leaves its entry as
  // it was, an empty one stores an empty entry, and one with another position stores its names
  // without the number. A lead byte alone at the end of a short name becomes a blank, whereas one
  // left by the 20-byte cut is dropped.
  const struct {
    const char* name;
    std::string lines;
    std::vector<std::string> entries;  // entries 980, 981, 982 of 101
  } cases[] = {
      {"names cleaned and cut", "101,980,1-2(3)," + cutInLead + ",ab<" + std::string(30, 'c') + "\r\n",
       {"1-23|" + cutInLead.substr(0, 19) + "|ab " + std::string(17, 'c'), "9|old|OLD", "9|old|OLD"}},
      {"position other than the book's", "101,980,1,A,B\r\n102,981,2,C,D\r\n",
       {"1|A|B", "|C|D", "9|old|OLD"}},
      {"over-long line takes its place", "101,980,1,A,B\r\n101,981," + std::string(95, '5') + "\r\n101,982,3,E,F\r\n",
       {"1|A|B", "9|old|OLD", "3|E|F"}},
      {"empty line stores an empty entry", "101,980,1,A,B\r\n\r\n101,982,3,E,F\r\n", {"1|A|B", "||", "3|E|F"}},
      {"last line without CR LF", "101,980,1,A,B\r\n101,981,2,C,D", {"1|A|B", "9|old|OLD", "9|old|OLD"}},
      {"lone lead byte at a short name's end", "101,980,1,A\x88,B\x88\r\n", {"1|A |B ", "9|old|OLD", "9|old|OLD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Parse(kPortColumns + c.lines);
    EXPECT_EQ(PortEntry(101, 980), c.entries[0]);
    EXPECT_EQ(PortEntry(101, 981), c.entries[1]);
    EXPECT_EQ(PortEntry(101, 982), c.entries[2]);
  }
}

TEST_F(PhoneBookParse, NothingStoredWithoutPosition101First) {
  // The first data line must carry position 101 exactly: 102 is refused, and so is 1010, which
  // merely starts with the same digits.
  const std::string pool = PoolBytes();
  for (const std::string& body : {std::string(), kPortColumns + "102,980,1,,\r\n", kPortColumns + "1010,980,1,,\r\n",
                                  kKanaFirstColumns + "000,1,,,01\r\n"}) {
    SCOPED_TRACE(body);
    Parse(body);
    EXPECT_EQ(PoolDifference(pool), "");
  }
}

// ---------------------------------------------------------------------------
// Loading files

TEST_F(DataFilesTest, HeaderLineIsTakenOnlyWhenWholeAndBeginningWithTwo) {
  std::string header = kBlankHeader;
  header.replace(13, 4, "KEEP");
  const std::string body = kKanaFirstColumns + "000,12,,,03\r\n";
  // A header starting with 1 is not taken as one, so it passes as the column line; the real column
  // line is then the first data line, does not start with 000, and nothing is stored. The short
  // file has fewer than 192 bytes, so its 2 is just part of the column line and the entry is read.
  const struct {
    const char* name;
    std::string file;
    std::string entry0;
    bool fieldsTaken;
  } cases[] = {
      {"header line", header + body, "12|||3", true},
      {"no header line", body, "12|||3", false},
      {"header beginning with 1", "1" + header.substr(1) + body, "|||1", false},
      {"short file beginning with 2", "2" + body, "12|||3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    EXPECT_EQ(Load(1, c.file), kDataFileDone);
    EXPECT_EQ(SystemEntry(0), c.entry0);
    DataFileHeaderFields expected;
    // A load without a header line sets the fields to zero bytes; it does not keep the blanks that
    // Fresh put there.
    std::memset(&expected, 0, sizeof expected);
    if (c.fieldsTaken) {
      std::memset(&expected, ' ', sizeof expected);
      std::memcpy(expected.field1, "KEEP", 4);
    }
    EXPECT_EQ(HeaderFieldBytes(), std::string(reinterpret_cast<const char*>(&expected), sizeof expected));
  }
}

// When the file cannot be read, both the lists and the header fields must stay as they were. This
// differs from a readable file without a header line, which zeroes the fields.
TEST_F(DataFilesTest, RefusedLoadChangesNothing) {
  StoreSystem(0, "123", "N", "K", 4);
  std::memcpy(g_FileHeaderFields.field2, "HELD", 4);
  fs::create_directories(folder_ / "folder");
  const std::string pool = PoolBytes();
  const std::string fields = HeaderFieldBytes();
  const FileCase cases[] = {
      {"missing file", folder_, "missing.vxdat"},
      {"missing folder", folder_ / "none", "sys-tan.txt"},
      {"a folder", folder_, "folder"},
      {"no name", folder_, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseFile(c.folder, c.file);
    EXPECT_EQ(LoadDataFile(1), kDataFileFailed);
    EXPECT_EQ(LoadDataFile(2), kDataFileFailed);
    EXPECT_EQ(PoolDifference(pool), "");
    EXPECT_EQ(HeaderFieldBytes(), fields);
  }
}

TEST_F(DataFilesTest, FileOfAnotherLayoutLoadsNothing) {
  StoreSystem(0, "123", "N", "K", 4);
  StorePort(101, 980, "55", "P", "Q");
  const std::string pool = PoolBytes();
  std::string binary;
  // 37 is odd, so the bytes run through all 256 values and repeat 16 times. A CR is always
  // followed by 13 + 37 = 50, never by LF, so the data holds no complete line.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) % 256);
  const struct {
    const char* name;
    int kind;
    std::string file;
  } cases[] = {
      {"phone books as the system list", 1, kBlankHeader + kPortColumns + "101,980,1,,\r\n"},
      {"system list as phone books", 2, kBlankHeader + kKanaFirstColumns + "000,1,,,01\r\n"},
      {"binary as the system list", 1, binary},
      {"binary as phone books", 2, binary},
      {"empty file", 1, ""},
      {"XML document", 1, "<?xml version=\"1.0\"?>\n<root><systan>000,1,,,01</systan></root>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A layout that does not fit still answers done; only the unchanged pool shows that nothing
    // was loaded.
    EXPECT_EQ(Load(c.kind, c.file), kDataFileDone);
    EXPECT_EQ(PoolDifference(pool), "");
  }
}

TEST_F(DataFilesTest, LongFileIsReadToItsCapacity) {
  // 990 lines and then filler past the 1,920,000 bytes the table holds.
  std::string file = kBlankHeader + kKanaFirstColumns;
  for (int n = 0; n < 600; ++n) file += ThreeDigits(n) + ",4,,,04\r\n";
  // The filler has no CR LF, so whatever part of it is read counts as an unfinished line and is
  // dropped, leaving entry 599 as its own line set it.
  file += std::string(2'000'000, 'x');
  EXPECT_EQ(Load(1, file), kDataFileDone);
  EXPECT_EQ(SystemEntry(599), "4|||4");
}

TEST_F(DataFilesTest, FixtureFiles) {
  const struct {
    const char* file;
    int kind;
    int kanjiFirst;
    std::vector<std::pair<int, std::string>> system;
    std::vector<std::pair<std::pair<int, int>, std::string>> books;
  } cases[] = {
      {"ThreeEntrySysTan.txt", 1, 1, {{0, Cp("0312345678|山田|ﾔﾏﾀﾞ|3")}, {1, Cp("1234|表示|ﾋｮｳｼﾞ|1")}, {2, "|||0"}}, {}},
      {"KanaFirstSystemList.csv", 1, 0, {{0, Cp("0312345678|山田|ﾔﾏﾀﾞ|3")}, {3, "|||1"}, {5, Cp("*#P-M|髙橋|ﾀｶﾊｼ|7")}}, {}},
      {"PhoneBookTelTan.txt", 2, 0, {}, {{{101, 980}, Cp("0312345678|山田|ﾔﾏﾀﾞ")}, {{101, 981}, "|A|B"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Fresh resets both the column order and the file location, so it has to come before the two
    // settings below.
    Fresh();
    g_CsvKanjiFirst = c.kanjiFirst;
    UseFile(VX_TEST_DATA, c.file);
    EXPECT_EQ(LoadDataFile(c.kind), kDataFileDone);
    for (const auto& [n, text] : c.system) EXPECT_EQ(SystemEntry(n), text) << n;
    for (const auto& [at, text] : c.books) EXPECT_EQ(PortEntry(at.first, at.second), text);
  }
}

// ---------------------------------------------------------------------------
// Counts and lists

TEST(CountSpeedDialEntries, BySizeCodeAndList) {
  const struct {
    std::uint8_t sizeByte;
    int system, book;
  } cases[] = {{0, 80, 20}, {1, 600, 20}, {2, 990, 10}, {3, 80, 20}, {0xFE, 990, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sizeByte));
    g_SpeedDialMemorySize = c.sizeByte;
    // Argument 0 asks for the system list and 101 for that position's book; the count itself is
    // left in a global, so it has to be read before the next call.
    EXPECT_EQ(CountSpeedDialEntries(0), 1);
    EXPECT_EQ(g_SpeedDialCount, c.system);
    EXPECT_EQ(CountSpeedDialEntries(101), 1);
    EXPECT_EQ(g_SpeedDialCount, c.book);
  }
  // This test runs without the fixture and has to put the changed size code back itself.
  ResetMemoryImage();
}

TEST_F(DataFilesTest, ListBuildersRefuseOutOfRangeStarts) {
  // The table is filled first so that the blank checks below have something to clear.
  ASSERT_EQ(ListSystemSpeedDial(0), 1);
  EXPECT_EQ(ListSystemSpeedDial(991), 0);
  EXPECT_EQ(ListSystemSpeedDial(990), 1);
  EXPECT_EQ(g_DisplayLineTable[0].number[0], ' ');
  ASSERT_EQ(ListPortSpeedDial(101, 980), 1);
  // 979 is one below a book's first number and 1000 one above its last. A refused start still
  // blanks the table, so rows of the earlier list do not remain.
  EXPECT_EQ(ListPortSpeedDial(101, 979), 0);
  EXPECT_EQ(g_DisplayLineTable[0].number[0], ' ');
  EXPECT_EQ(ListPortSpeedDial(101, 1000), 0);
}

TEST_F(DataFilesTest, ListRecordLayout) {
  StoreSystem(7, "0312345678", Cp("山田"), Cp("ﾔﾏﾀﾞ"), 3);
  ASSERT_EQ(ListSystemSpeedDial(0), 1);
  const DisplayLineRecord& entry = g_DisplayLineTable[7];
  std::string bytes(reinterpret_cast<const char*>(&entry), sizeof entry);
  // Every byte of the 192-byte record is compared, so unused columns must be blanks. Each text
  // field ends in a NUL and then continues with blanks, which is why the strings are built with
  // explicit lengths.
  std::string expected(192, ' ');
  expected.replace(0, 3, "007");
  expected.replace(16, 11, std::string("0312345678\0", 11));
  expected.replace(48, 5, Cp("ﾔﾏﾀﾞ") + '\0');
  expected.replace(72, 5, Cp("山田") + '\0');
  expected[96] = '3';
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(g_DisplayLineTable[990].number[0], ' ');

  StorePort(102, 999, "1", "", "");
  ASSERT_EQ(ListPortSpeedDial(101, 980), 1);
  // Rows run through the books in order: (102 - 101) x 20 + (999 - 980) = 39.
  bytes.assign(reinterpret_cast<const char*>(&g_DisplayLineTable[39]), sizeof entry);
  expected.assign(192, ' ');
  expected.replace(0, 3, "102");
  expected.replace(8, 4, "0999");
  expected.replace(16, 2, std::string("1\0", 2));
  // An empty name is a NUL followed by blanks, not blanks alone. The group byte at 96 stays blank
  // because phone books have no groups.
  expected[48] = '\0';
  expected[72] = '\0';
  EXPECT_EQ(bytes, expected);
  // 28 books of 20 entries fill rows 0 to 559, so this is the first row after the list.
  EXPECT_EQ(g_DisplayLineTable[560].number[0], ' ');
}

}  // namespace
