/*
 * Checks the converters between the unit's phone book documents and CP932 text files, in both
 * directions and both dialects: firmware 1.00 separates fields with the letter s, the other with
 * commas. Small helpers run a converter on string streams and return its output as bytes, which
 * tables of cases compare whole, so line ends and separators count as much as the fields. Expected
 * documents are put together from a shared head and tail with the records between them. The last
 * tests run the system list split on real files in a folder of their own.
 */
#include "directory/unit_xml.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"

namespace {

namespace fs = std::filesystem;

// The source literals are UTF-8 while the converters are tested on CP932 bytes. Cases made of
// plain letters and digits go without this call, since those have the same bytes in both
// encodings.
std::string Cp(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// The converters to text put this line first, and the converters to documents skip it as the
// second line of the file. The two lists order their columns differently.
const std::string kSysTanColumns = Cp("短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n");
const std::string kTelTanColumns = Cp("収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n");

// 192 bytes, as the data-file writer puts at the top of sys-tan.txt and tel-tan.txt.
const std::string kHeaderLine = "202403030905" + std::string(178, ' ') + "\r\n";

// A document without records is exactly head plus tail, which is what the tests of empty or
// missing input compare with.
const std::string kSysTanHead = "<root>\n\n<systan>\n\n";
const std::string kSysTanTail = "</systan>\n\n</root>\n";
const std::string kTelTanHead = "<root>\n\n<teltan>\n\n";
const std::string kTelTanTail = "</teltan>\n\n</root>\n";

// Pads with zeros so that entry 7 reads 007. The largest number the tests pass is 999, the last
// line of a 1000-line list.
std::string ThreeDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

std::string SysTanXml(const std::vector<std::string>& elements, int firmware100) {
  std::ostringstream out;
  SysTanXmlToText(elements, out, firmware100);
  return out.str();
}

std::string TelTanXml(const std::vector<std::string>& elements, int firmware100) {
  std::ostringstream out;
  TelTanXmlToText(elements, out, firmware100);
  return out.str();
}

// ---------------------------------------------------------------------------
// The unit's documents to text

struct XmlCase {
  const char* name;
  std::vector<std::string> elements;
  int firmware100;
  // Does not include the closing CR LF that the converter may add, so a case has to spell that out
  // itself.
  std::string body;  // what follows the column line
};

// In firmware 1.00 a single-byte s becomes a comma, even inside a name ("Masaskana" gives
// "Ma,a,kana"), commas already there are dropped, and two LF become CR LF. In the other dialect it
// is the comma together with two LF that becomes CR LF, so a record ending in bare LFs keeps them.
// One more CR LF closes the output even when there is no element, and elements after the first are
// ignored.
TEST(SysTanXmlToText, ConvertsBothDialects) {
  const XmlCase cases[] = {
      {"firmware 1.00 record", {Cp("001s1234s山田sﾔﾏﾀﾞs01\n\n")}, 1, Cp("001,1234,山田,ﾔﾏﾀﾞ,01\r\n\r\n")},
      {"other dialect record", {Cp("001,1234,山田,ﾔﾏﾀﾞ,01,\n\n")}, 0, Cp("001,1234,山田,ﾔﾏﾀﾞ,01\r\n\r\n")},
      // 行ピダ表 has the trail bytes "s", "s", "_" and "\".
      {"trail bytes stay", {Cp("002s5678s行ピダ表sｷﾞｮｳs02\n\n")}, 1, Cp("002,5678,行ピダ表,ｷﾞｮｳ,02\r\n\r\n")},
      {"single-byte s in a name", {"003s9sMasaskanas03\n\n"}, 1, "003,9,Ma,a,kana,03\r\n\r\n"},
      {"commas dropped in firmware 1.00", {"004s1,2s,As,Bs04\n\n"}, 1, "004,12,A,B,04\r\n\r\n"},
      {"two records, other dialect",
       {"000,1,A,B,01,\n\n001,2,C,D,02\n\n"},
       0,
       "000,1,A,B,01\r\n001,2,C,D,02\n\n\r\n"},
      {"three LF in a row", {"005s1sAsBs01\n\n\n"}, 1, "005,1,A,B,01\r\n\n\r\n"},
      {"only the first element", {"006s1sAsBs01\n\n", "007s2sCsDs02\n\n"}, 1, "006,1,A,B,01\r\n\r\n"},
      {"no element", {}, 1, "\r\n"},
      {"empty element", {""}, 0, "\r\n"},
  };
  for (const XmlCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SysTanXml(c.elements, c.firmware100), kSysTanColumns + c.body);
  }
}

// In firmware 1.00 the underscore between position and number turns into a comma. In the other
// dialect the record 128,998 marks the end: one more record is taken after it, whether that ends
// in a comma and LFs, in LFs alone or with the text, and the rest is dropped. Before that mark a
// record without its closing comma and LFs is lost, as 102,981 is. Without an element the output
// stops after the column line, with no closing CR LF, unlike the system list.
TEST(TelTanXmlToText, ConvertsBothDialects) {
  // Long enough to take the record past 127 bytes, which must come through uncut.
  const std::string longName(200, 'N');
  const XmlCase cases[] = {
      {"firmware 1.00", {Cp("101_980s1234s山田sﾔﾏﾀﾞ\n\n")}, 1, Cp("101,980,1234,山田,ﾔﾏﾀﾞ\r\n\r\n")},
      {"firmware 1.00 trail bytes",
       {Cp("101_980s1s行ピダ表sﾀﾞｲ\n\n")},
       1,
       Cp("101,980,1,行ピダ表,ﾀﾞｲ\r\n\r\n")},
      {"other dialect ends behind 128/998",
       {"101,980,1,a,b,\n\n128,998,2,c,d,\n\n128,999,3,e,f,\n\n101,980,dropped,\n\n"},
       0,
       "101,980,1,a,b\r\n128,998,2,c,d\r\n128,999,3,e,f\r\n\r\n"},
      {"other dialect, last record at the end of the text",
       {"128,998,2,c,d,\n\n128,999,3,e,f"},
       0,
       "128,998,2,c,d\r\n128,999,3,e,f\r\n\r\n"},
      {"other dialect, last record before trailing LF",
       {"128,998,2,c,d,\n\n128,999,3,e,f\n\n"},
       0,
       "128,998,2,c,d\r\n128,999,3,e,f\r\n\r\n"},
      {"other dialect, nothing behind 128/998", {"128,998,2,c,d,\n\n"}, 0, "128,998,2,c,d\r\n\r\n"},
      {"other dialect, text ends before 128/998",
       {"101,980,1,a,b,\n\n102,981,2,c,d"},
       0,
       "101,980,1,a,b\r\n\r\n"},
      {"other dialect, 128 without 998", {"128,997,1,a,b,\n\n128,999,x\n\n"}, 0, "128,997,1,a,b\r\n\r\n"},
      {"other dialect, record over 127 bytes",
       {"101,980,1," + longName + ",b,\n\n128,998,2,c,d,\n\n128,999,3,e,f,\n\n"},
       0,
       "101,980,1," + longName + ",b\r\n128,998,2,c,d\r\n128,999,3,e,f\r\n\r\n"},
      {"other dialect, record shorter than four characters", {"12,\n\n128,998,,\n\n"}, 0, "12\r\n128,998,\r\n\r\n"},
      {"no element", {}, 0, ""},
      {"no element, firmware 1.00", {}, 1, ""},
  };
  for (const XmlCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TelTanXml(c.elements, c.firmware100), kTelTanColumns + c.body);
  }
}

// Positions 101 to 128 with numbers 980 to 999 make 28 * 20 = 560 records. The end mark 128,998 is
// the last but one, so all of them must come out.
TEST(TelTanXmlToText, FullBookInOtherDialect) {
  std::string text, expected;
  for (int position = 101; position <= 128; ++position) {
    for (int number = 980; number <= 999; ++number) {
      // The position is repeated as the third field, so a record's content also shows which
      // position it belongs to.
      std::string fields = std::to_string(number) + "," + std::to_string(position) + Cp(",山田,ﾔﾏﾀﾞ");
      text += std::to_string(position) + "," + fields + ",\n\n";
      expected += std::to_string(position) + "," + fields + "\r\n";
    }
  }
  EXPECT_EQ(TelTanXml({text}, 0), kTelTanColumns + expected + "\r\n");
}

// ---------------------------------------------------------------------------
// Text files to documents

std::string DataFile(const std::string& columns, const std::vector<std::string>& lines) {
  // Header and column line come first because the converters skip two lines. The data lines bring
  // their own line ends, which lets a case leave out the CR or the LF.
  std::string file = kHeaderLine + columns;
  for (const std::string& line : lines) file += line;
  return file;
}

// The system list as the data-file writer puts it: one line per entry from 000.
std::vector<std::string> SysTanLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(ThreeDigits(i) + ",,,,01\r\n");
  return lines;
}

struct Split {
  std::string out000, out500;
};

Split SysTanDocuments(const std::string& file, int firmware100) {
  std::istringstream in(file);
  std::ostringstream out000, out500;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot be
  // used in a function that returns one.
  EXPECT_EQ(SysTanTextToXml(in, out000, out500, firmware100), 1);
  return {out000.str(), out500.str()};
}

// Records for entries first..last (counted from 1); those in `bare` end with
// the two LF alone.
std::string SysTanRecords(int first, int last, const std::set<int>& bare) {
  std::string records;
  // Entry n carries the number n - 1: entry 500 is 499 and the second document starts with entry
  // 501, number 500.
  for (int n = first; n <= last; ++n) records += ThreeDigits(n - 1) + (bare.count(n) ? ",,,,01\n\n" : ",,,,01,\n\n");
  return records;
}

// The comma is left off at records 500 and 990 by their count, not because they come last. With
// 600 lines the last record keeps its comma, and with 1000 lines record 990 is bare while ten more
// follow it. Up to 500 lines the second document is still written, without records.
TEST(SysTanTextToXml, SplitsAtRecord500) {
  struct Case {
    int lines;
    std::string out000, out500;
  };
  const Case cases[] = {
      {990, SysTanRecords(1, 500, {500}), SysTanRecords(501, 990, {990})},
      {600, SysTanRecords(1, 500, {500}), SysTanRecords(501, 600, {})},
      {1000, SysTanRecords(1, 500, {500}), SysTanRecords(501, 1000, {990})},
      {501, SysTanRecords(1, 500, {500}), SysTanRecords(501, 501, {})},
      {500, SysTanRecords(1, 500, {500}), ""},
      {80, SysTanRecords(1, 80, {}), ""},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Split split = SysTanDocuments(DataFile(kSysTanColumns, SysTanLines(c.lines)), 0);
    EXPECT_EQ(split.out000, kSysTanHead + c.out000 + kSysTanTail);
    EXPECT_EQ(split.out500, kSysTanHead + c.out500 + kSysTanTail);
  }
}

TEST(SysTanTextToXml, Split990LinesBoundaries) {
  Split split = SysTanDocuments(DataFile(kSysTanColumns, SysTanLines(990)), 1);
  // A normal record here is 12 bytes, "000ssss01" plus comma and two LF; a bare one is 11, hence
  // the offsets below.
  EXPECT_EQ(split.out000.substr(kSysTanHead.size(), 12), "000ssss01,\n\n");
  EXPECT_EQ(split.out000.substr(split.out000.size() - kSysTanTail.size() - 11), "499ssss01\n\n" + kSysTanTail);
  EXPECT_EQ(split.out500.substr(kSysTanHead.size(), 12), "500ssss01,\n\n");
  EXPECT_EQ(split.out500.substr(split.out500.size() - kSysTanTail.size() - 11), "989ssss01\n\n" + kSysTanTail);
}

struct RecordCase {
  const char* name;
  std::string line;
  int firmware100;
  std::string record;
};

// The comma and two LF stand in for the CR, so a line without one gets no ending at all, even if
// it has an LF. Each ampersand is escaped in both dialects. The line x00,,,,01 is dropped although
// digits follow its first character.
TEST(SysTanTextToXml, MakesRecordsOfLines) {
  const RecordCase cases[] = {
      {"other dialect", Cp("001,1234,山田,ﾔﾏﾀﾞ,01\r\n"), 0, Cp("001,1234,山田,ﾔﾏﾀﾞ,01,\n\n")},
      {"firmware 1.00", Cp("001,1234,山田,ﾔﾏﾀﾞ,01\r\n"), 1, Cp("001s1234s山田sﾔﾏﾀﾞs01,\n\n")},
      {"trail bytes stay", Cp("002,5,行ピダ表,ｷﾞｮｳ,02\r\n"), 1, Cp("002s5s行ピダ表sｷﾞｮｳs02,\n\n")},
      {"ampersand", Cp("003,5,A&B,ｴｰ&ﾋﾞｰ,03\r\n"), 0, Cp("003,5,A&amp;B,ｴｰ&amp;ﾋﾞｰ,03,\n\n")},
      {"ampersand, firmware 1.00", "003,5,&,&&,03\r\n", 1, "003s5s&amp;s&amp;&amp;s03,\n\n"},
      {"no CR at the end of the input", "004,,,,01", 0, "004,,,,01"},
      {"LF alone", "005,,,,01\n", 0, "005,,,,01"},
      {"long line", "006," + std::string(3000, '9') + ",,,01\r\n", 0, "006," + std::string(3000, '9') + ",,,01,\n\n"},
      {"empty line skipped", "\r\n", 0, ""},
      {"blank line skipped", "    \r\n", 0, ""},
      {"line without a digit skipped", "x00,,,,01\r\n", 0, ""},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Split split = SysTanDocuments(DataFile(kSysTanColumns, {c.line}), c.firmware100);
    EXPECT_EQ(split.out000, kSysTanHead + c.record + kSysTanTail);
    EXPECT_EQ(split.out500, kSysTanHead + kSysTanTail);
  }
}

TEST(SysTanTextToXml, SkipsTwoLinesWhateverTheyHold) {
  // A file without a header line loses its column line and first data line.
  std::string file = kSysTanColumns + "000,1,a,b,01\r\n001,2,c,d,02\r\n";
  EXPECT_EQ(SysTanDocuments(file, 0).out000, kSysTanHead + "001,2,c,d,02,\n\n" + kSysTanTail);
}

std::string TelTanDocument(const std::string& file, int firmware100) {
  std::istringstream in(file);
  std::ostringstream out;
  EXPECT_EQ(TelTanTextToXml(in, out, firmware100), 1);
  return out.str();
}

// The fourth character, the comma after the position, becomes an underscore in both dialects; the
// later commas become s in firmware 1.00. Lines of three characters or fewer have nothing to
// replace and still make a record.
TEST(TelTanTextToXml, MakesRecordsOfLines) {
  const RecordCase cases[] = {
      {"other dialect", Cp("101,980,1234,山田,ﾔﾏﾀﾞ\r\n"), 0, Cp("101_980,1234,山田,ﾔﾏﾀﾞ,\n\n")},
      {"firmware 1.00", Cp("101,980,1234,山田,ﾔﾏﾀﾞ\r\n"), 1, Cp("101_980s1234s山田sﾔﾏﾀﾞ,\n\n")},
      {"trail bytes stay", Cp("117,985,1,行ピダ表,\r\n"), 1, Cp("117_985s1s行ピダ表s,\n\n")},
      {"ampersand", "102,981,,A&B,\r\n", 0, "102_981,,A&amp;B,,\n\n"},
      {"no fourth character", "101\r\n", 0, "101,\n\n"},
      {"short line", "10\r\n", 1, "10,\n\n"},
      {"empty line skipped", "\r\n", 0, ""},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TelTanDocument(DataFile(kTelTanColumns, {c.line}), c.firmware100), kTelTanHead + c.record + kTelTanTail);
  }
}

TEST(TelTanTextToXml, FullBookEndsWithBareRecord560) {
  for (int firmware100 : {0, 1}) {
    SCOPED_TRACE(firmware100);
    const char separator = firmware100 ? 's' : ',';
    std::vector<std::string> lines;
    std::string records;
    for (int position = 101; position <= 128; ++position) {
      for (int number = 980; number <= 999; ++number) {
        std::string p = std::to_string(position), n = std::to_string(number);
        lines.push_back(p + "," + n + ",12,A,B\r\n");
        records += p + "_" + n + separator + "12" + separator + "A" + separator + "B";
        // Only the 560th record, 128_999, goes without the comma.
        records += (position == 128 && number == 999) ? "\n\n" : ",\n\n";
      }
    }
    EXPECT_EQ(TelTanDocument(DataFile(kTelTanColumns, lines), firmware100), kTelTanHead + records + kTelTanTail);
  }
}

// A stream that failed to open is treated like an empty list: the result is still 1 and the
// document is well formed.
TEST(TelTanTextToXml, UnreadableInputGivesDocumentWithoutRecords) {
  std::ifstream missing("/nonexistent/tel-tan.txt", std::ios::binary);
  std::ostringstream out;
  EXPECT_EQ(TelTanTextToXml(missing, out, 0), 1);
  EXPECT_EQ(out.str(), kTelTanHead + kTelTanTail);
}

// ---------------------------------------------------------------------------
// SplitSysTanFile on a data folder

class SplitSysTanFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folder.
    // Removing it first clears what an aborted run may have left under the same name.
    folder_ = fs::temp_directory_path() /
              ("vx-split-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR LF and the CP932 bytes as given. The temporary stream closes at the end
    // of the statement, so the bytes are in the file before the split reads it.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  // A file that does not exist reads as an empty string, which differs from any expected document,
  // so a missing output fails the comparison.
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path folder_;
};

TEST_F(SplitSysTanFileTest, WritesBothDocuments) {
  Write("sys-tan.txt", DataFile(kSysTanColumns, SysTanLines(990)));
  SplitSysTanFile(folder_, 0);
  EXPECT_EQ(Read("sys-tan000.txt"), kSysTanHead + SysTanRecords(1, 500, {500}) + kSysTanTail);
  EXPECT_EQ(Read("sys-tan500.txt"), kSysTanHead + SysTanRecords(501, 990, {990}) + kSysTanTail);
}

// With 80 entries nothing belongs in the second document, yet it must be rewritten, or entries
// from an earlier, longer list would remain in it.
TEST_F(SplitSysTanFileTest, ReplacesStaleSecondDocument) {
  Write("sys-tan000.txt", "stale 000");
  Write("sys-tan500.txt", "stale 500");
  Write("sys-tan.txt", DataFile(kSysTanColumns, SysTanLines(80)));
  SplitSysTanFile(folder_, 0);
  EXPECT_EQ(Read("sys-tan000.txt"), kSysTanHead + SysTanRecords(1, 80, {}) + kSysTanTail);
  EXPECT_EQ(Read("sys-tan500.txt"), kSysTanHead + kSysTanTail);
}

// No sys-tan.txt is written here. Both outputs must still appear, and the stale one must lose its
// old content.
TEST_F(SplitSysTanFileTest, MissingInputGivesDocumentsWithoutRecords) {
  Write("sys-tan500.txt", "stale 500");
  SplitSysTanFile(folder_, 1);
  EXPECT_EQ(Read("sys-tan000.txt"), kSysTanHead + kSysTanTail);
  EXPECT_EQ(Read("sys-tan500.txt"), kSysTanHead + kSysTanTail);
}

}  // namespace
