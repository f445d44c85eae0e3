/*
 * Checks how page files are built on disk: value scripts made from the stored entries, and HTML
 * pages copied from templates. BuildPageScript looks up the script, reads the values and writes an
 * InitElements call into the work folder, while BuildPageFromTemplate reads from the root folder
 * and writes to the path it is given. Both answer 1 or 0. The entries and g_DuplicateCheck are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include "editor/page_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "directory/speed_dial_store.h"
#include "editor/page_values.h"
#include "engine/image.h"
#include "platform/cp932.h"
#include "tests/editor/page_test_support.h"
#include "tests/engine/speed_dial_fixture.h"
#include "tests/transfer/temp_folder.h"
#include "ui/scripted/gtest_ui.h"

namespace {

using page_test::Repeat;
using page_test::ReadAll;

namespace fs = std::filesystem;
using speed_dial_test::Cp;

// Binary mode keeps the line ends as given. The temporary stream closes at the end of the
// statement, so the bytes are in the file before the next call reads it.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Backslashes become slashes and a run of separators becomes one: a root ending in a backslash
// plus a path starting with two gives a single slash. Blanks in a name stay.
TEST(PageFilePath, RootAndUrlPathWithSlashes) {
  struct Case {
    const char* root;
    const char* path;
    const char* file;
  } cases[] = {
      {"/opt/vx/HTMLFiles/", "\\16tansyuku_01m.js", "/opt/vx/HTMLFiles/16tansyuku_01m.js"},
      {"/opt/vx/HTMLFiles\\", "\\\\16tansyuku_01m.js", "/opt/vx/HTMLFiles/16tansyuku_01m.js"},
      {"/opt/vx/HTMLFiles", "\\sub\\a b.html", "/opt/vx/HTMLFiles/sub/a b.html"},
      {".\\", "\\index.html", "./index.html"},
      {"", "/tmp\\\\x\\easy00001.html", "/tmp/x/easy00001.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(PageFilePath(c.root, c.path), c.file) << c.root << c.path;
}

// Keeps templates and written scripts in separate folders, so a test can tell which one was
// touched. The base SetUp must run first because it provides folder_, and the base TearDown runs
// last.
class PageFilesTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    speed_dial_test::ResetPool();
    g_DuplicateCheck = 0;
    folder.rootFolder = folder_.string() + "/";
    run_ = folder_ / "run";
    fs::create_directory(run_);
    folder.workFolder = run_.string();
  }
  void TearDown() override {
    g_DuplicateCheck = 0;
    ResetMemoryImage();
    TempFolderTest::TearDown();
  }

  PageFolder folder;
  fs::path run_;  // the work folder
  // Passed by reference: BuildPageScript sets it back to 0 once it has committed a post, but
  // leaves it alone while the duplicate check is off.
  int dataPosted = 0;
};

// ---- value scripts ---------------------------------------------------------------

TEST_F(PageFilesTest, ScriptFileHoldsTheCallByteForByte) {
  speed_dial_test::SetEntry(0, "0312345678", Cp("ﾔﾏﾀﾞ"), 3, Cp("山田"));
  // Far longer than the new script, so a file that was overwritten without being truncated would
  // show leftover x's.
  WriteAll(run_ / "16tansyuku_01m.js", std::string(5000, 'x'));     // replaced
  WriteAll(folder_ / "16tansyuku_01m.js", std::string(5000, 'x'));  // beside the templates: left alone
  std::string file;
  EXPECT_EQ(BuildPageScript(folder, "\\16tansyuku_01m.js", dataPosted, file), 1);
  EXPECT_EQ(file, (run_ / "16tansyuku_01m.js").string());
  // The values come out as number, name, kana and a two-digit value, though SetEntry takes the
  // kana before the name. Each value has a comma after it, the last one too. The 49 repeats are
  // the page's other entries, which are empty but still show 01.
  EXPECT_EQ(ReadAll(file), "InitElements(\"" + Cp("0312345678,山田,ﾔﾏﾀﾞ,03,") + Repeat(",,,01,", 49) + "\");");
  EXPECT_EQ(ReadAll(folder_ / "16tansyuku_01m.js"), std::string(5000, 'x'));

  EXPECT_EQ(BuildPageScript(folder, "\\20web_01m.js", dataPosted, file), 1);
  EXPECT_EQ(ReadAll(run_ / "20web_01m.js"), "InitElements(\",,,,,,,\");");
}

TEST_F(PageFilesTest, StoredTextIsEscapedInTheFile) {
  SpeedDialTextRecord record{};
  std::strcpy(record.number, "1");
  std::strcpy(record.name, Cp("ソ").c_str());  // second byte 0x5C; the store keeps it
  StoreSystemSpeedDial(0, record);
  std::memcpy(SpeedDialPool()[1].name, "\"</script>", 10);  // written past the store
  std::string file;
  ASSERT_EQ(BuildPageScript(folder, "\\16tansyuku_01m.js", dataPosted, file), 1);
  const std::string script = ReadAll(file);
  const std::string expected = "InitElements(\"1,\\u30BD,,00,,\\x22\\x3C/script\\x3E,,01,,,,01,";
  EXPECT_EQ(script.substr(0, expected.size()), expected);
}

TEST_F(PageFilesTest, NothingIsWrittenForAnUnknownScriptOrFolder) {
  std::string file = "unchanged";
  EXPECT_EQ(BuildPageScript(folder, "\\99none_01m.js", dataPosted, file), 0);
  EXPECT_EQ(BuildPageScript(folder, "\\16tansyuku_01m.html", dataPosted, file), 0);
  EXPECT_EQ(file, "unchanged");
  EXPECT_TRUE(fs::is_empty(run_));
  for (const std::string& work : {folder_.string() + "/missing/", std::string()}) {
    const PageFolder other{folder.rootFolder, work, {}};
    EXPECT_EQ(BuildPageScript(other, "\\16tansyuku_01m.js", dataPosted, file), 0) << work;
  }
  EXPECT_TRUE(fs::is_empty(run_));
  // The script name drops every backslash; a path into a folder that does not
  // exist writes nothing.
  EXPECT_EQ(BuildPageScript(folder, "\\16tansyuku\\_01m.js", dataPosted, file), 0);
  EXPECT_EQ(file, "unchanged");
}

TEST_F(PageFilesTest, AFailedWriteIsReportedAndSendsNothing) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Writes to this device fail with ENOSPC. The link puts it where the script would go, so the
  // open succeeds and the error comes later.
  fs::create_symlink("/dev/full", run_ / "16tansyuku_01m.js");
  ui::TestUi ui;
  ui.ExpectMessageBox({.text = "THMLファイルCloseERR。: " + std::to_string(ENOSPC),
                       .caption = "エラー",
                       .icon = ui::Icon::Warning},
                      ui::Answer::Ok);
  std::string file = "unchanged";
  EXPECT_EQ(BuildPageScript(folder, "\\16tansyuku_01m.js", dataPosted, file), 0);
  EXPECT_EQ(file, "unchanged");
  // symlink_status looks at the link itself and not at its target, so this proves that the failed
  // script was removed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(run_ / "16tansyuku_01m.js")));
}

// With the duplicate check on, the script after a phone-book post commits the
// posted page; any other script request takes the live entries into the copy.
TEST_F(PageFilesTest, DuplicateCheckCommitsThePostedPageFirst) {
  g_DuplicateCheck = 1;
  speed_dial_test::SetEntry(200, "111");
  std::string file;
  ASSERT_EQ(BuildPageScript(folder, "\\16tansyuku_05m.js", dataPosted, file), 1);
  // Page 5 starts at entry 200, which is 4 times 50. The 24 characters are the 14 of the call's
  // opening and the 10 of "111,,,00,,".
  EXPECT_EQ(ReadAll(file).substr(0, 24), "InitElements(\"111,,,00,,");

  SpeedDialTextRecord record{};
  std::strcpy(record.number, "222");
  // Changes only the edit copy; the live entry stays 111 until the next script request finds
  // dataPosted set.
  StoreSystemSpeedDialChecked(200, record, 0);  // a post of page 5
  dataPosted = 1;
  ASSERT_EQ(BuildPageScript(folder, "\\16tansyuku_05m.js", dataPosted, file), 1);
  EXPECT_EQ(dataPosted, 0);
  EXPECT_EQ(ReadAll(file).substr(0, 24), "InitElements(\"222,,,00,,");
  SpeedDialTextRecord live{};
  GetSystemSpeedDial(200, live);
  EXPECT_STREQ(live.number, "222");

  // Without a post the edit copy takes the live entries back.
  StoreSystemSpeedDialChecked(200, record = {}, 0);
  ASSERT_EQ(BuildPageScript(folder, "\\16tansyuku_05m.js", dataPosted, file), 1);
  EXPECT_EQ(ReadAll(file).substr(0, 24), "InitElements(\"222,,,00,,");
}

TEST_F(PageFilesTest, DuplicateCheckOffLeavesTheFlagAndTheCopy) {
  // Must come before SetEntry: the last check tells an untouched copy by its lack of 111.
  CommitSpeedDialEdits(0, 0, 2);
  speed_dial_test::SetEntry(0, "111");
  dataPosted = 1;
  std::string file;
  ASSERT_EQ(BuildPageScript(folder, "\\16tansyuku_01m.js", dataPosted, file), 1);
  EXPECT_EQ(dataPosted, 1);
  SpeedDialTextRecord copy{};
  GetSystemSpeedDialEdit(0, copy);
  EXPECT_STREQ(copy.number, "");
}

// ---- template pages --------------------------------------------------------------

TEST_F(PageFilesTest, TemplateIsCopiedWithCrLfLineEnds) {
  WriteAll(folder_ / "16tansyuku_01m.html", "<html>\n<p>a\r\nb</p>\n\n");
  const std::string temp = folder_.string() + "/\\easy00000.html";
  EXPECT_EQ(BuildPageFromTemplate(folder, "\\16tansyuku_01m.html", temp), 1);
  // Only the line feed is converted, so a line that already ends in CR LF gets a second CR.
  EXPECT_EQ(ReadAll(folder_ / "easy00000.html"), "<html>\r\n<p>a\r\r\nb</p>\r\n\r\n");

  WriteAll(folder_ / "empty.html", "");
  EXPECT_EQ(BuildPageFromTemplate(folder, "\\empty.html", temp), 1);
  EXPECT_EQ(ReadAll(folder_ / "easy00000.html"), "");

  // The length is given because the text holds a zero byte. The copy stops there and drops "cd".
  WriteAll(folder_ / "nul.html", std::string("ab\0cd", 5));
  EXPECT_EQ(BuildPageFromTemplate(folder, "\\nul.html", temp), 1);
  EXPECT_EQ(ReadAll(folder_ / "easy00000.html"), "ab");
}

TEST_F(PageFilesTest, TemplateLongerThanTheBufferIsCut) {
  // One byte of the buffer is kept back, so the page ends at kPageBufferSize - 1. The text has no
  // line feeds, since added CRs would change the size.
  WriteAll(folder_ / "long.html", std::string(kPageBufferSize + 100, 'x'));
  const std::string temp = folder_.string() + "/easy00001.html";
  EXPECT_EQ(BuildPageFromTemplate(folder, "\\long.html", temp), 1);
  EXPECT_EQ(fs::file_size(temp), kPageBufferSize - 1);
}

TEST_F(PageFilesTest, MissingTemplateOrUnwritablePageAnswersZero) {
  const std::string temp = folder_.string() + "/easy00002.html";
  EXPECT_EQ(BuildPageFromTemplate(folder, "\\absent.html", temp), 0);
  // On Linux a folder can be opened for reading and fails only at the read, so this covers a later
  // failure than the absent file. Neither may leave a page behind.
  fs::create_directory(folder_ / "folder.html");
  EXPECT_EQ(BuildPageFromTemplate(folder, "\\folder.html", temp), 0);
  EXPECT_FALSE(fs::exists(temp));
  WriteAll(folder_ / "page.html", "x");
  EXPECT_EQ(BuildPageFromTemplate(folder, "\\page.html", folder_.string() + "/missing/easy.html"), 0);
}

}  // namespace
