#pragma once
// The report of duplicate speed-dial numbers after a form post of a
// phone-book page: the first pair of the duplicate list is shown in a message
// box owned by the browser window that shows the page, found by its exact
// title, or in the error dialog when that window is not found.

#include <optional>
#include <string>
#include <string_view>

// Page kinds of the posted page.
inline constexpr int kPageKindPhoneBooks = 0;  // the per-extension books
inline constexpr int kPageKindSystemList = 1;  // the system speed-dial list

// The version text of the browser, which decides the title suffix; nothing
// when it cannot be read.
std::optional<std::string> ReadBrowserVersion();

// The title of the browser window showing the page: for the system list
// "共通電話帳[PAGE<n>(短縮番号<range>)]" with pages of 50 entries from 0
// (page 1 "000～049", page 20 "950～989"), for the phone books
// "マイ電話帳[PAGE<n>(収容位置<range>)]" with pages of two positions from 101
// (page 1 "101,102"); another page number gives page 0 and an empty range.
// The suffix: " - Windows Internet Explorer" for a version beginning with
// "7", else " - Microsoft Internet Explorer". pageNumber is the first entry
// or position of the page; any kind but kPageKindSystemList is the books.
std::string MakeBrowserTitle(int pageNumber, int kind, std::optional<std::string_view> browserVersion);

// The message for the first duplicate pair (UTF-8).
std::string DuplicateMessage(int kind);

// When the duplicate count is above 0, shows the first pair and returns when
// the user has closed the box or the dialog. Call it from the request's
// thread inside the critical section; the box is shown on the UI thread.
void ReportDuplicates(int pageNumber, int kind, std::optional<std::string_view> browserVersion);
