/*
 * Checks how a duplicate speed-dial number is reported to the user. MakeBrowserTitle builds the
 * title the browser window should have from the posted page, its kind and the browser version;
 * ReportDuplicates puts a warning box on the window with that title or, when there is none, opens
 * the error dialog. The duplicate list, its count and its port are globals that the fixture
 * resets. Most fixture tests then fill them by hand, while the last one lets a real form post fill
 * them from another thread.
 */
#include "editor/duplicate_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "directory/speed_dial_store.h"
#include "editor/error_dlg.h"
#include "editor/form_post.h"
#include "tests/engine/speed_dial_fixture.h"
#include "ui/scripted/gtest_ui.h"

namespace {

constexpr const char* kNewer = " - Windows Internet Explorer";
constexpr const char* kOlder = " - Microsoft Internet Explorer";

TEST(MakeBrowserTitle, PageIndexRangeAndSuffix) {
  // A page is named by its first entry. System-list pages start at multiples of 50, so 900 gives
  // 900 / 50 + 1 = 19; phone-book pages start at odd positions from 101, so 127 gives (127 - 101)
  // / 2 + 1 = 14. A number that starts no page, such as 25 or 102, gives PAGE0 with an empty
  // range. The last system page ends at 989, and of the versions listed just those with major
  // number 7 take the newer suffix.
  struct Case {
    int page;
    int kind;
    std::optional<std::string_view> version;
    std::string title;
  } cases[] = {
      {0, kPageKindSystemList, "7.0.5730.13", std::string("共通電話帳[PAGE1(短縮番号000～049)]") + kNewer},
      {50, kPageKindSystemList, "7", std::string("共通電話帳[PAGE2(短縮番号050～099)]") + kNewer},
      {900, kPageKindSystemList, "6.0.2900.2180", std::string("共通電話帳[PAGE19(短縮番号900～949)]") + kOlder},
      {950, kPageKindSystemList, "8.0.6001.18702", std::string("共通電話帳[PAGE20(短縮番号950～989)]") + kOlder},
      {950, kPageKindSystemList, std::nullopt, std::string("共通電話帳[PAGE20(短縮番号950～989)]") + kOlder},
      {950, kPageKindSystemList, "", std::string("共通電話帳[PAGE20(短縮番号950～989)]") + kOlder},
      {25, kPageKindSystemList, "7", std::string("共通電話帳[PAGE0(短縮番号)]") + kNewer},
      {1000, kPageKindSystemList, "7", std::string("共通電話帳[PAGE0(短縮番号)]") + kNewer},
      {-50, kPageKindSystemList, "7", std::string("共通電話帳[PAGE0(短縮番号)]") + kNewer},
      {101, kPageKindPhoneBooks, "7.0", std::string("マイ電話帳[PAGE1(収容位置101,102)]") + kNewer},
      {103, kPageKindPhoneBooks, std::nullopt, std::string("マイ電話帳[PAGE2(収容位置103,104)]") + kOlder},
      {127, kPageKindPhoneBooks, "7.0", std::string("マイ電話帳[PAGE14(収容位置127,128)]") + kNewer},
      {102, kPageKindPhoneBooks, "7.0", std::string("マイ電話帳[PAGE0(収容位置)]") + kNewer},
      {129, kPageKindPhoneBooks, "7.0", std::string("マイ電話帳[PAGE0(収容位置)]") + kNewer},
      {0, kPageKindPhoneBooks, "7.0", std::string("マイ電話帳[PAGE0(収容位置)]") + kNewer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(MakeBrowserTitle(c.page, c.kind, c.version), c.title);
  }
}

class DuplicateReport : public ::testing::Test {
 protected:
  void SetUp() override {
    speed_dial_test::ResetPool();
    std::memset(g_SpeedDialEditCopy, 0, sizeof g_SpeedDialEditCopy);
    std::memset(g_DuplicateList, 0, sizeof g_DuplicateList);
    g_DuplicateCount = 0;
    g_DuplicatePort = 0;
    g_DuplicateCheck = 1;
  }
  // The flag is shared by the whole process; left on, it would send entries of later form posts to
  // the edit copy instead of the live pool.
  void TearDown() override { g_DuplicateCheck = 0; }

  // Stands in for a post that found a single pair, held in row 0. Port 0 goes with the system
  // list; a phone-book pair carries its position, such as 102.
  static void SetPair(int lower, int higher, int port = 0) {
    g_DuplicateList[0][0] = lower;
    g_DuplicateList[0][1] = higher;
    g_DuplicatePort = port;
    g_DuplicateCount = 1;
  }
};

const char* const kSystemMessage = "短縮番号050番と075番が重複して登録されています。";
const char* const kBookMessage = "収容位置102の短縮番号980番と985番が重複して登録されています。";

TEST_F(DuplicateReport, BoxOnTheBrowserWindowWithTheFirstPair) {
  struct Case {
    const char* what;
    int page;
    int kind;
    std::optional<std::string_view> version;
    const char* window;  // the browser window's title
    const char* message;
  } cases[] = {
      {"system list", 50, kPageKindSystemList, "7.0.5730.13",
       "共通電話帳[PAGE2(短縮番号050～099)] - Windows Internet Explorer", kSystemMessage},
      {"phone books", 101, kPageKindPhoneBooks, std::nullopt,
       "マイ電話帳[PAGE1(収容位置101,102)] - Microsoft Internet Explorer", kBookMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.kind == kPageKindSystemList) SetPair(50, 75); else SetPair(980, 985, 102);
    ui::TestUi ui;
    ui.AddOtherProgramWindow("共通電話帳[PAGE2(短縮番号050～099)]");  // a title without the suffix
    ui.AddOtherProgramWindow(c.window);
    // Naming the full title as owner shows that the box went to the exact match, although the
    // window added first differs only by the lacking suffix.
    ui.ExpectMessageBox({.text = c.message,
                         .caption = "エラー",
                         .icon = ui::Icon::Warning,
                         .buttons = ui::Buttons::Ok,
                         .owner = c.window,
                         .topmost = true},
                        ui::Answer::Ok);
    ReportDuplicates(c.page, c.kind, c.version);
  }
}

TEST_F(DuplicateReport, ErrorDialogWhenNoWindowHasTheTitle) {
  struct Case {
    const char* what;
    int page;
    std::optional<std::string_view> version;
    // Null adds no window. The other windows differ from the title built in suffix, page or range:
    // page 75, for instance, builds PAGE0 without a range.
    const char* window;
  } cases[] = {
      {"no browser window", 50, "7.0", nullptr},
      {"another suffix", 50, std::nullopt, "共通電話帳[PAGE2(短縮番号050～099)] - Windows Internet Explorer"},
      {"another page", 100, "7.0", "共通電話帳[PAGE2(短縮番号050～099)] - Windows Internet Explorer"},
      {"a page outside the table", 75, "7.0", "共通電話帳[PAGE2(短縮番号050～099)] - Windows Internet Explorer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPair(50, 75);
    ui::TestUi ui;
    if (c.window) ui.AddOtherProgramWindow(c.window);
    std::string shown;
    // The text is copied by the script while the dialog is open and compared after the call has
    // returned.
    ui.ExpectDialog("エラー")
        .Run([&](ui::DialogView& view) { shown = view.Text(IDC_ERROR_MESSAGE); })
        .Press(ui::kIdOk);
    ReportDuplicates(c.page, kPageKindSystemList, c.version);
    EXPECT_EQ(shown, kSystemMessage);
  }
}

TEST_F(DuplicateReport, NothingWithoutADuplicate) {
  ui::TestUi ui;  // fails on any box or dialog shown
  ui.AddOtherProgramWindow("共通電話帳[PAGE2(短縮番号050～099)] - Microsoft Internet Explorer");
  // The count stays 0 from SetUp although row 0 holds a pair, and the window has the very title
  // built for an absent version. So the silence comes from the count and not from an empty list or
  // a missing window.
  g_DuplicateList[0][0] = 50;
  g_DuplicateList[0][1] = 75;
  ReportDuplicates(50, kPageKindSystemList, std::nullopt);
}

// A post of the second system-list page whose entries 50 and 75 carry the
// same number, reported from the request's thread while the UI thread pumps.
TEST_F(DuplicateReport, PostedPairIsReportedFromTheRequestThread) {
  const std::string title = "共通電話帳[PAGE2(短縮番号050～099)] - Windows Internet Explorer";
  ui::TestUi ui;
  ui.AddOtherProgramWindow(title);
  ui.ExpectMessageBox({.text = kSystemMessage,
                       .caption = "エラー",
                       .icon = ui::Icon::Warning,
                       .owner = title,
                       .topmost = true},
                      ui::Answer::Ok);
  std::atomic<bool> done{false};
  std::thread request([&] {
    ApplyFormPost("s050n1=0311112222&s050n2=&s050n3=&s050n4=00&s060n1=0322223333&s075n1=0311112222");
    ReportDuplicates(50, kPageKindSystemList, "7.0.5730.13");
    done = true;
  });
  // The wait is bounded, so a report that never returns is noted as a failure here. The count is
  // read after the join, when the request thread can no longer write it.
  EXPECT_TRUE(ui.PumpUntil([&] { return done.load(); }, std::chrono::milliseconds(5000)));
  request.join();
  EXPECT_EQ(g_DuplicateCount, 1);
}

TEST(ReadBrowserVersion, NotReadableHere) { EXPECT_EQ(ReadBrowserVersion(), std::nullopt); }

}  // namespace
