/*
 * Turns the duplicate pair noted by the checked speed-dial stores into a warning for the user. The
 * page number and kind are rebuilt into the title of the browser window showing that page; if a
 * window with it is found, the warning box is given that window, otherwise an error dialog carries
 * the same text. The globals are only read here, so the count stays set and another call reports
 * the same pair again.
 */
#include "editor/duplicate_report.h"

#include <cstdio>

#include "directory/speed_dial_store.h"
#include "editor/error_dlg.h"
#include "ui/ui.h"

namespace {

constexpr int kSystemPageEntries = 50;
constexpr int kLastSystemPage = 950;
constexpr int kLastSystemEntry = 989;
constexpr int kFirstBookPosition = 101;
constexpr int kLastBookPage = 127;

// The title's page index and range text; 0 and empty outside the pages.
struct PageRange {
  int index = 0;
  std::string range;
};

std::string Format(const char* format, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

PageRange RangeOf(int pageNumber, int kind) {
  if (kind == kPageKindSystemList) {
    if (pageNumber < 0 || pageNumber > kLastSystemPage || pageNumber % kSystemPageEntries != 0) return {};
    // The last page is short: 900 runs to 949, but 950 stops at 989 instead of 999.
    const int last = pageNumber == kLastSystemPage ? kLastSystemEntry : pageNumber + kSystemPageEntries - 1;
    return {pageNumber / kSystemPageEntries + 1, Format("%03d～%03d", pageNumber, last)};
  }
  // Every other kind counts as phone books, two positions a page, so only odd numbers from 101 to
  // 127 pass: 101 gives index 1 and "101,102", 127 gives index 14 and "127,128".
  if (pageNumber < kFirstBookPosition || pageNumber > kLastBookPage ||
      (pageNumber - kFirstBookPosition) % 2 != 0) {
    return {};
  }
  return {(pageNumber - kFirstBookPosition) / 2 + 1, Format("%03d,%03d", pageNumber, pageNumber + 1)};
}

}  // namespace

// chosen: this desktop keeps no record of the browser's version, so the
// version is never readable and the older browser's suffix is used.
std::optional<std::string> ReadBrowserVersion() { return std::nullopt; }

std::string MakeBrowserTitle(int pageNumber, int kind, std::optional<std::string_view> browserVersion) {
  const PageRange page = RangeOf(pageNumber, kind);
  std::string title = kind == kPageKindSystemList ? "共通電話帳[PAGE" : "マイ電話帳[PAGE";
  title += std::to_string(page.index);
  title += kind == kPageKindSystemList ? "(短縮番号" : "(収容位置";
  title += page.range;
  title += ")]";
  // An absent or empty version takes the second suffix.
  title += browserVersion && browserVersion->starts_with('7') ? " - Windows Internet Explorer"
                                                              : " - Microsoft Internet Explorer";
  return title;
}

// Reads pair 0 without looking at the count, so the caller must first know that a duplicate was
// met.
std::string DuplicateMessage(int kind) {
  char text[256];
  if (kind == kPageKindSystemList) {
    std::snprintf(text, sizeof text, "短縮番号%03d番と%03d番が重複して登録されています。",
                  g_DuplicateList[0][0], g_DuplicateList[0][1]);
  } else {
    std::snprintf(text, sizeof text, "収容位置%03dの短縮番号%03d番と%03d番が重複して登録されています。",
                  g_DuplicatePort, g_DuplicateList[0][0], g_DuplicateList[0][1]);
  }
  return text;
}

void ReportDuplicates(int pageNumber, int kind, std::optional<std::string_view> browserVersion) {
  if (g_DuplicateCount <= 0) return;
  const std::string message = DuplicateMessage(kind);
  ui::Ui& ui = ui::Current();
  if (const ui::Window browser = ui.FindWindow(MakeBrowserTitle(pageNumber, kind, browserVersion))) {
    ui::MessageBox box = ui::WarningBox(message, browser);
    box.topmost = true;
    ui.ShowMessageBox(box);
    return;
  }
  CErrorDlg dialog;
  dialog.SetMessage(message);
  dialog.DoModal();
}
