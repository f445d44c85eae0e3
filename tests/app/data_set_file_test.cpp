// data-set.txt: the header line and its NUL, then the dset files' records in
// their order, each without its leading white space.

#include "app/data_set_file.h"

#include <gtest/gtest.h>

#include <string>

#include "directory/data_file_format.h"
#include "platform/clock.h"
#include "tests/transfer/temp_folder.h"
#include "transfer/work_files.h"

namespace {

// Each test works in its own temporary folder under a manual clock, so the time stamp that the
// code writes and the one that the test computes afterwards are the same.
class DataSetFileTest : public TempFolderTest {
 protected:
  std::string Folder() const { return folder_.string() + "/"; }
  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteWorkFile(folder_ / name, bytes)) << name;
  }
  std::string DataSet() {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(folder_ / kDataSetFileName, bytes));
    return bytes;
  }
  // A dset file: some header line of 192 bytes, then the records.
  void WriteDset(const std::string& name, const std::string& records) {
    // 190 filler bytes and CR LF make the 192 bytes that are skipped before the first record.
    Write(name, std::string(190, 'H') + "\r\n" + records);
  }
  static std::string Header(const platform::ManualClock& clock) {
    return std::string(MakeDataSetHeaderLine(platform::ToLocalTime(clock.Now())).Bytes());
  }

  platform::ManualClock clock_;
  // Declared after the clock it refers to, so that it goes first when the fixture is destroyed.
  platform::ScopedClock scopedClock_{clock_};
};

// A record of 192 bytes ending in CR LF.
std::string RecordOf(const std::string& text) { return text + std::string(190 - text.size(), ' ') + "\r\n"; }

TEST_F(DataSetFileTest, WithoutDsetFilesOnlyTheHeaderLineAndItsNul) {
  AssembleDataSetFile(Folder());
  const std::string bytes = DataSet();
  ASSERT_EQ(bytes.size(), 192u);
  const platform::LocalTime now = platform::ToLocalTime(clock_.Now());
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute);
  // The parts add up to the 192 bytes checked above: 12 for the stamp, 4 times 25, then 73 and 5,
  // the line feed and the NUL.
  std::string expected = stamp;
  for (int i = 0; i < 4; ++i) expected += "," + std::string(24, ' ');
  expected += "," + std::string(72, ' ') + "," + std::string(4, ' ') + "\n";
  expected += '\0';
  EXPECT_EQ(bytes, expected);
}

TEST_F(DataSetFileTest, RecordsComeInFileOrderWithoutTheirLeadingWhiteSpace) {
  WriteDset("dset-9000.txt", RecordOf("9000-record"));
  WriteDset("dset-800.txt", RecordOf("800-record"));
  // This name is not among the files that are read, although dset-9000.txt is; its record must not
  // turn up in the result.
  WriteDset("dset-900.txt", RecordOf("never read"));
  WriteDset("dset-000.txt", RecordOf("   \t000-first") + RecordOf("000-second"));
  WriteDset("dset-100.txt", "\r\n\n  100-short");  // a short last piece
  Write("dset-200.txt", "too short for its header line");
  AssembleDataSetFile(Folder());

  // Three spaces and a tab go, so this record comes out 188 bytes long; it is not filled up to 192
  // again.
  const std::string record000 = RecordOf("   \t000-first");
  EXPECT_EQ(DataSet(), Header(clock_) + record000.substr(4) + RecordOf("000-second") + "100-short" +
                           RecordOf("800-record") + RecordOf("9000-record"));
}

TEST_F(DataSetFileTest, APieceEndsAtItsFirstNul) {
  // The explicit length 12 carries the text past its inner NUL. The padding and CR LF behind that
  // NUL are lost with it, and the piece of 192 NULs adds nothing but does not stop the reading.
  WriteDset("dset-300.txt", RecordOf(std::string("kept\0dropped", 12)) + std::string(192, '\0') +
                                RecordOf("after"));
  AssembleDataSetFile(Folder());
  EXPECT_EQ(DataSet(), Header(clock_) + "kept" + RecordOf("after"));
}

TEST_F(DataSetFileTest, AnExistingDataSetIsReplaced) {
  // Longer than the new content, so old bytes left behind would show.
  Write(kDataSetFileName, std::string(1000, 'x'));
  AssembleDataSetFile(Folder());
  EXPECT_EQ(DataSet(), Header(clock_));
}

TEST_F(DataSetFileTest, AFolderThatCannotHoldItIsPassedOverSilently) {
  AssembleDataSetFile(Folder() + "missing/");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

}  // namespace
