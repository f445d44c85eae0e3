// Writes the browser editor's page templates (HTMLFiles/): one page per value
// script of the page-field table, the index page and common.js, in CP932.
//
//   make-page-templates FOLDER          write every file into FOLDER
//   make-page-templates --check FOLDER  compare FOLDER with what would be
//                                       written; 1 when anything differs

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "editor/page_field_table.h"
#include "engine/dispatch.h"
#include "engine/program_table.h"
#include "platform/cp932.h"

namespace {

namespace fs = std::filesystem;

// Files as UTF-8 text, by name.
using Files = std::map<std::string, std::string>;

// ---- names ---------------------------------------------------------------------

std::vector<std::string> NamesOf(const PageFieldSpec& fieldSpec) {
  std::vector<std::string> names;
  ExpandFieldSpec(fieldSpec, [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

// The spec's set s alone.
PageFieldSpec SetOf(const PageFieldSpec& fieldSpec, int s) {
  PageFieldSpec one = fieldSpec;
  if (fieldSpec.setCount == 0) return one;
  const auto first = fieldSpec.ranges.begin() + s * fieldSpec.argumentCount;
  one.setCount = 1;
  one.ranges.assign(first, first + fieldSpec.argumentCount);
  return one;
}

// A name up to its "n" index, and the index digit (0 without one).
std::string KeySet(const std::string& name) {
  const std::size_t n = name.rfind('n');
  return n == std::string::npos ? name : name.substr(0, n);
}
int IndexOf(const std::string& name) {
  const std::size_t n = name.rfind('n');
  return n == std::string::npos ? 0 : name[n + 1] - '0';
}

// The page family of a script name ("16tansyuku_01m.js" -> "16tansyuku") and
// its page number.
std::string FamilyOf(const std::string& script) { return script.substr(0, script.rfind('_')); }
int PageOf(const std::string& script) { return std::stoi(script.substr(script.rfind('_') + 1)); }
std::string HtmlOf(const std::string& script) { return script.substr(0, script.size() - 3) + ".html"; }

std::string Digits(int value, int width) {
  std::string text = std::to_string(value);
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), '0');
  return text;
}

// The first value of argument a in the list's first spec (the extension
// position of a phone-book or key page, the first entry of a system page).
int FirstArgument(const PageFieldList& list, int a) { return list.specs.front().ranges[a].first; }

// A key page's code goes back with its page digit before the key number, as
// the key store reads it: i14_101_05_3n2 is posted as i14_101_305n2.
std::string PostedCodeName(const std::string& name) {
  return name.substr(0, 8) + name.substr(11, 1) + name.substr(8, 2) + name.substr(12);
}

// ---- page frame ----------------------------------------------------------------

struct Family {
  const char* name;   // "01hosyu"
  const char* title;  // "保守"
};

// The settings families, in the order of the index page.
constexpr Family kSettingsFamilies[] = {
    {"01hosyu", "保守"},    {"02system", "システム"}, {"03gaisen", "外線"},   {"04gaisen", "外線"},
    {"05gaisen", "外線"},   {"06gaisen", "外線"},     {"07naisen", "内線"},   {"08tel", "電話機"},
    {"09naisen", "内線"},   {"10gaibu", "外部"},      {"11other", "その他"},  {"12isdn", "ISDN"},
    {"13kakin", "課金"},    {"14ip", "IP"},           {"15digital", "デジタル"},
};

const Family* SettingsFamily(const std::string& family) {
  for (const Family& f : kSettingsFamilies) {
    if (family == f.name) return &f;
  }
  return nullptr;
}

// Pages that post their form back; the overview and web pages only show.
bool Posts(const std::string& family) {
  return SettingsFamily(family) != nullptr || family == "16tansyuku" || family == "17tel" ||
         family == "18nandemo" || family == "19one";
}

struct Frame {
  std::string title;
  std::string formExtra;  // attributes after accept-charset
};

std::string PageText(const PageFieldList& list, const Frame& frame, const std::string& body) {
  const std::string family = FamilyOf(list.scriptName);
  const int page = PageOf(list.scriptName);
  auto neighbour = [&](int p) {
    const std::string name = family + "_" + Digits(p, 2) + "m.js";
    return FindPageFieldList(name) != nullptr ? HtmlOf(name) : std::string();
  };
  std::string nav = "<a href=\"16tansyuku.html\">メニュー</a>";
  if (const std::string previous = neighbour(page - 1); !previous.empty()) {
    nav += " | <a href=\"" + previous + "\">前のページ</a>";
  }
  if (const std::string next = neighbour(page + 1); !next.empty()) {
    nav += " | <a href=\"" + next + "\">次のページ</a>";
  }
  const std::string html = HtmlOf(list.scriptName);
  const bool posts = Posts(family);
  std::string text;
  text += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"Shift_JIS\">\n";
  text += "<title>" + frame.title + "</title>\n";
  text += "<script src=\"common.js\" charset=\"Shift_JIS\"></script>\n</head>\n<body>\n";
  text += "<p class=\"nav\">" + nav + "</p>\n";
  text += "<h1>" + frame.title + "</h1>\n";
  if (posts) {
    text += "<form id=\"page\" method=\"post\" action=\"" + html + "\" accept-charset=\"Shift_JIS\"" +
            frame.formExtra + ">\n";
  } else {
    text += "<form id=\"page\">\n";
  }
  text += body;
  if (posts) text += "<p><input type=\"submit\" value=\"設定\"></p>\n";
  text += "</form>\n";
  text += "<script src=\"" + list.scriptName + "\" charset=\"Shift_JIS\"></script>\n";
  text += "</body>\n</html>\n";
  return text;
}

// ---- tables --------------------------------------------------------------------

std::string Input(const std::string& name, const std::string& attributes, bool disabled) {
  return "<input name=\"" + name + "\" " + attributes + (disabled ? " disabled" : "") + ">";
}

std::string HeaderRow(const std::vector<std::string>& headings) {
  std::string row = "<tr>";
  for (const std::string& h : headings) row += "<th>" + h + "</th>";
  return row + "</tr>\n";
}

// One row per run of names with the same row label: the label cell, then a
// cell per name.
template <typename Label, typename Cell>
std::string Rows(const std::vector<std::string>& names, Label label, Cell cell, const char* labelTag = "td") {
  std::string rows;
  for (std::size_t i = 0; i < names.size();) {
    const std::string key = label(names[i]);
    rows += std::string("<tr><") + labelTag + ">" + key + "</" + labelTag + ">";
    for (; i < names.size() && label(names[i]) == key; ++i) rows += "<td>" + cell(names[i]) + "</td>";
    rows += "</tr>\n";
  }
  return rows;
}

std::string Table(const std::string& rows) { return "<table border=\"1\">\n" + rows + "</table>\n"; }

const char* const kGroupList =
    "<datalist id=\"groups\"><option value=\"00\"><option value=\"01\"><option value=\"02\">"
    "<option value=\"03\"><option value=\"04\"><option value=\"05\"><option value=\"06\">"
    "<option value=\"07\"></datalist>\n";

const char* const kLetterList =
    "<datalist id=\"letters\"><option value=\"A\" label=\"A 登録なし\"><option value=\"B\" label=\"B "
    "機能00-99\"><option value=\"C\" label=\"C 機能800-899\"><option value=\"D\" label=\"D 機能900-999\">"
    "<option value=\"E\" label=\"E ダイヤル\"><option value=\"F\" label=\"F 内線\"><option value=\"G\" "
    "label=\"G ボイス\"><option value=\"H\" label=\"H ボックス\"><option value=\"1\" label=\"1 短縮\">"
    "<option value=\"I\" label=\"I\"><option value=\"J\" label=\"J\"><option value=\"K\" label=\"K\">"
    "<option value=\"L\" label=\"L\"></datalist>\n";

// A speed-dial or phone-book field: number, name, kana name, group.
std::string EntryCell(const std::string& name, bool disabled) {
  switch (IndexOf(name)) {
    case 1: return Input(name, "size=\"26\" maxlength=\"24\"", disabled);
    case 4: return Input(name, "list=\"groups\" size=\"3\" maxlength=\"2\"", disabled);
    default: return Input(name, "size=\"22\" maxlength=\"20\"", disabled);
  }
}

std::string SystemListBody(const PageFieldList& list, bool disabled) {
  std::string rows = HeaderRow({"短縮番号", "電話番号", "名前", "フリガナ", "グループ"});
  rows += Rows(NamesOf(list.specs.front()), [](const std::string& n) { return n.substr(1, 3); },
               [&](const std::string& n) { return EntryCell(n, disabled); });
  return Table(rows) + kGroupList;
}

// One table per extension position.
std::string PhoneBookBody(const PageFieldList& list, bool disabled) {
  std::map<std::string, std::vector<std::string>> byPosition;
  for (const std::string& name : NamesOf(list.specs.front())) byPosition[name.substr(1, 3)].push_back(name);
  std::string body;
  for (const auto& [position, names] : byPosition) {
    body += "<h2>収容位置 " + position + "</h2>\n";
    std::string rows = HeaderRow({"短縮番号", "電話番号", "名前", "フリガナ"});
    rows += Rows(names, [](const std::string& n) { return n.substr(5, 3); },
                 [&](const std::string& n) { return EntryCell(n, disabled); });
    body += Table(rows);
  }
  return body;
}

std::string OneTouchBody(const PageFieldList& list, bool disabled) {
  std::string rows = HeaderRow({"キー", "表示", "機能", "値"});
  rows += Rows(NamesOf(list.specs.front()), [](const std::string& n) { return n.substr(8, 2); },
               [&](const std::string& n) {
                 switch (IndexOf(n)) {
                   case 1: return Input(n, "size=\"18\"", true);
                   case 2: return Input(n, "list=\"letters\" size=\"2\" maxlength=\"1\"", disabled);
                   default: return Input(n, "size=\"4\" maxlength=\"3\" class=\"keyvalue\"", disabled);
                 }
               });
  return Table(rows) + kLetterList;
}

// Key pages: per key, the display text and the code of each page in the
// order the spec names them; a posting page names its codes in the posted
// layout.
std::string KeyPageBody(const PageFieldList& list, bool posts) {
  std::string body;
  const PageFieldSpec& fieldSpec = list.specs.front();
  for (int s = 0; s < fieldSpec.setCount; ++s) {
    const std::vector<std::string> names = NamesOf(SetOf(fieldSpec, s));
    std::vector<std::string> headings{"キー"};
    const std::string firstKey = names.front().substr(8, 2);
    for (const std::string& n : names) {
      if (n.substr(8, 2) != firstKey) break;
      headings.push_back(std::string("ページ") + n[11] + (IndexOf(n) == 1 ? " 表示" : " コード"));
    }
    std::string rows = HeaderRow(headings);
    rows += Rows(names, [](const std::string& n) { return n.substr(8, 2); }, [&](const std::string& n) {
      if (IndexOf(n) == 1) return Input(n, "size=\"18\"", true);
      return posts ? Input(PostedCodeName(n), "size=\"6\" maxlength=\"5\"", false) : Input(n, "size=\"6\"", true);
    });
    body += Table(rows);
  }
  return body;
}

std::string WebBody(const PageFieldList& list) {
  std::string rows;
  for (const std::string& name : NamesOf(list.specs.front())) {
    rows += "<tr><td>" + name + "</td><td>" + Input(name, "size=\"20\"", true) + "</td></tr>\n";
  }
  return Table(rows);
}

// ---- settings pages -----------------------------------------------------------

// The program number of an "h" pattern: three digits, four after a "9".
std::string ProgramNumberOf(std::string_view pattern) { return std::string(pattern.substr(1, pattern[1] == '9' ? 4 : 3)); }

// The key fields of a name as the row label: "h110_01s_1" -> "01 1".
std::string KeyLabel(const std::string& name) {
  const std::string keys = KeySet(name).substr(1 + ProgramNumberOf(name).size());
  std::string label;
  for (char c : keys) {
    if (c == '_') {
      if (!label.empty()) label += ' ';
    } else if (c != 's') {
      label += c;
    }
  }
  return label;
}

// chosen: the settings that a page shows but does not post: those whose
// write does nothing or is refused, the port counters (009: a write clears
// them) and the read-out of 9504.
bool ShownOnly(const std::string& number) {
  if (number == "009" || number == "9504") return true;
  const ProgramNumberRecord& record = g_ProgramNumberTable[ProgramIndexFromText(number)];
  const Handler write = g_WriteHandlers[record.slot];
  return write == NoOpHandler || write == RefuseHandler;
}

// The access codes are typed like passwords.
bool IsAccessCode(const std::string& number) { return number == "000" || number == "083"; }

std::string SettingCell(const std::string& name) {
  const std::string number = ProgramNumberOf(name);
  if (IsAccessCode(number)) return Input(name, "type=\"password\" autocomplete=\"off\" size=\"8\"", false);
  return Input(name, "size=\"8\"", ShownOnly(number));
}

// One table per program number: a row per key set, a column per data field
// ("n" index). A spec whose index varies slowest in each set shows each set
// turned round: a column per key set, a row per index.
std::string SettingsSection(const PageFieldSpec& fieldSpec) {
  const std::string number = ProgramNumberOf(fieldSpec.nameFormat);
  const std::vector<std::string> names = NamesOf(fieldSpec);
  const bool indexed = IndexOf(names.front()) != 0;
  std::string rows;
  const int count = fieldSpec.argumentCount;
  if (indexed && count > 1 && fieldSpec.order[count - 1] == count - 1) {
    for (int s = 0; s < fieldSpec.setCount; ++s) {
      const std::vector<std::string> set = NamesOf(SetOf(fieldSpec, s));
      std::vector<std::string> headings{""};
      for (const std::string& n : set) {
        if (IndexOf(n) != IndexOf(set.front())) break;
        headings.push_back(KeyLabel(n));
      }
      rows += HeaderRow(headings);
      rows += Rows(set, [](const std::string& n) { return std::to_string(IndexOf(n)); }, SettingCell, "th");
    }
  } else {
    if (indexed) {
      std::vector<std::string> headings{""};
      for (const std::string& n : names) {
        if (KeySet(n) != KeySet(names.front())) break;
        headings.push_back(std::to_string(IndexOf(n)));
      }
      rows += HeaderRow(headings);
    }
    rows += Rows(names, [](const std::string& n) { return KeyLabel(n); }, SettingCell, "th");
  }
  return "<h2>" + number + "</h2>\n" + Table(rows);
}

// ---- the pages -----------------------------------------------------------------

std::string PageFor(const PageFieldList& list) {
  const std::string family = FamilyOf(list.scriptName);
  const int page = PageOf(list.scriptName);
  const std::string p = std::to_string(page);
  const bool view = family[0] == 'k' || family[0] == 'u';
  const std::string seen = view ? " 参照" : "";
  const std::string pageName = family.substr(view ? 1 : 0);
  if (const Family* f = SettingsFamily(family)) {
    std::string body;
    for (const PageFieldSpec& fieldSpec : list.specs) body += SettingsSection(fieldSpec);
    return PageText(list, {std::string(f->title) + "[PAGE" + p + "]", ""}, body);
  }
  if (pageName == "16tansyuku") {
    const std::vector<std::string> names = NamesOf(list.specs.front());
    const std::string range = names.front().substr(1, 3) + "&#xFF5E;" + names.back().substr(1, 3);
    return PageText(list, {"共通電話帳" + seen + "[PAGE" + p + "(短縮番号" + range + ")]", ""},
                    SystemListBody(list, view));
  }
  if (pageName == "17tel") {
    const PageFieldRange positions = list.specs.front().ranges[0];
    const std::string where =
        family[0] == 'u' ? "[収容位置" + std::to_string(positions.first)
                         : "[PAGE" + p + "(収容位置" + std::to_string(positions.first) + "," +
                               std::to_string(positions.last) + ")";
    return PageText(list, {"マイ電話帳" + seen + where + "]", ""}, PhoneBookBody(list, view));
  }
  const std::string position = std::to_string(FirstArgument(list, 0));
  if (pageName == "18nandemo") {
    std::string where = "[収容位置" + position;
    if (!view) {
      const PageFieldRange pages = list.specs.front().ranges[2];
      where += " ページ" + std::to_string(pages.first) + "," + std::to_string(pages.last);
    }
    return PageText(list, {"キーページ" + seen + where + "]", ""}, KeyPageBody(list, !view));
  }
  if (pageName == "19one") {
    return PageText(list, {"ワンタッチキー" + seen + "[収容位置" + position + "]",
                           view ? "" : " onsubmit=\"return PadKeyValues(this)\""},
                    OneTouchBody(list, view));
  }
  if (family == "20web") return PageText(list, {"Web設定", ""}, WebBody(list));
  return PageText(list, {"アクセス設定", ""}, WebBody(list));
}

// Links to every page of a family: label(list) for each.
template <typename Label>
std::string Links(const std::string& family, Label label) {
  std::string links;
  for (const PageFieldList& list : g_PageFieldTable) {
    if (FamilyOf(list.scriptName) != family) continue;
    if (!links.empty()) links += ' ';
    links += "<a href=\"" + HtmlOf(list.scriptName) + "\">" + label(list) + "</a>";
  }
  return links;
}

std::string IndexPage() {
  auto page = [](const PageFieldList& list) { return std::to_string(PageOf(list.scriptName)); };
  auto numbered = [](const PageFieldList& list) { return "PAGE" + std::to_string(PageOf(list.scriptName)); };
  auto position = [](const PageFieldList& list) { return std::to_string(FirstArgument(list, 0)); };
  auto keyPages = [](const PageFieldList& list) {
    return std::to_string(FirstArgument(list, 0)) + "-" + std::to_string(FirstArgument(list, 2));
  };
  std::string text = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"Shift_JIS\">\n";
  text += "<title>電話帳設定</title>\n</head>\n<body>\n<h1>電話帳設定</h1>\n";
  text += "<h2>共通電話帳</h2>\n<p>" + Links("16tansyuku", numbered) + "</p>\n";
  text += "<h2>マイ電話帳</h2>\n<p>" + Links("17tel", numbered) + "</p>\n";
  text += "<h2>ワンタッチキー</h2>\n<p>" + Links("19one", position) + "</p>\n";
  text += "<h2>キーページ</h2>\n<p>" + Links("18nandemo", keyPages) + "</p>\n";
  text += "<h2>詳細設定</h2>\n";
  for (const Family& f : kSettingsFamilies) {
    text += std::string("<p>") + f.title + " (" + f.name + "): " + Links(f.name, page) + "</p>\n";
  }
  text += "<p><a href=\"20web_01m.html\">Web設定</a> <a href=\"21access_01m.html\">アクセス設定</a></p>\n";
  text += "<h2>参照</h2>\n";
  text += "<p>共通電話帳: " + Links("k16tansyuku", page) + "</p>\n";
  text += "<p>マイ電話帳: " + Links("k17tel", page) + "</p>\n";
  text += "<p>マイ電話帳(収容位置別): " + Links("u17tel", position) + "</p>\n";
  text += "<p>キーページ: " + Links("k18nandemo", position) + "</p>\n";
  text += "<p>ワンタッチキー: " + Links("k19one", position) + "</p>\n";
  text += "</body>\n</html>\n";
  return text;
}

const char* const kCommonScript = R"(// Scripts shared by the browser editor's pages.

// Called by a page's value script with the page's values, each followed by
// ",", in the order of the page's fields: fills the named fields of the form
// "page" in document order.
function InitElements(text) {
  var form = document.getElementById("page");
  if (!form) {
    return;
  }
  var values = text.split(",");
  var fields = form.querySelectorAll("input[name], select[name]");
  for (var i = 0; i < fields.length && i < values.length; i++) {
    fields[i].value = values[i];
  }
}

// A one-touch key's value is taken with exactly three characters: a shorter
// value goes with blanks after it.
function PadKeyValues(form) {
  var fields = form.querySelectorAll("input.keyvalue");
  for (var i = 0; i < fields.length; i++) {
    var value = fields[i].value;
    if (value.length > 0) {
      while (value.length < 3) {
        value += " ";
      }
      fields[i].value = value;
    }
  }
  return true;
}
)";

Files AllFiles() {
  Files files;
  for (const PageFieldList& list : g_PageFieldTable) files[HtmlOf(list.scriptName)] = PageFor(list);
  files["16tansyuku.html"] = IndexPage();
  files["common.js"] = kCommonScript;
  return files;
}

// ---- writing and checking ------------------------------------------------------

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Run(const fs::path& folder, bool check) {
  int differences = 0;
  std::set<std::string> written;
  for (const auto& [name, utf8] : AllFiles()) {
    const std::string bytes = platform::Utf8ToCp932(utf8);
    if (std::count(bytes.begin(), bytes.end(), '?') != std::count(utf8.begin(), utf8.end(), '?')) {
      std::fprintf(stderr, "%s: text without a CP932 form\n", name.c_str());
      return 2;
    }
    written.insert(name);
    const fs::path path = folder / name;
    if (check) {
      if (!fs::exists(path)) {
        std::printf("missing: %s\n", name.c_str());
        ++differences;
      } else if (ReadFile(path) != bytes) {
        std::printf("differs: %s\n", name.c_str());
        ++differences;
      }
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return 2;
    }
  }
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (written.count(name) == 0) {
      std::printf("not generated: %s\n", name.c_str());
      if (check) ++differences;
    }
  }
  if (error) {
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
    return 2;
  }
  return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
  if (!(argc == 2 && argv[1][0] != '-') && !check) {
    std::fprintf(stderr, "usage: %s [--check] FOLDER\n", argv[0]);
    return 2;
  }
  return Run(argv[argc - 1], check);
}
