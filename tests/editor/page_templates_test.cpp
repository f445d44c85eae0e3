// The page templates under HTMLFiles/: one per value script, each loading
// its script and naming its form fields as the page-field table does.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "editor/page_field_table.h"
#include "editor/page_files.h"
#include "platform/cp932.h"
#include "tests/editor/page_test_support.h"

namespace {

using page_test::ReadAll;

namespace fs = std::filesystem;

fs::path TemplateFolder() {
  return fs::path(VX_TEST_DATA).parent_path().parent_path().parent_path() / "HTMLFiles";
}

struct Field {
  std::string name;
  bool disabled = false;
  bool password = false;
};

// The named input and select elements in document order.
std::vector<Field> FieldsOf(const std::string& page) {
  static const std::regex element(R"(<(input|select)\b([^>]*)>)");
  static const std::regex name(R"(\bname="([^"]*)\")");
  std::vector<Field> fields;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[2];
    std::smatch m;
    if (!std::regex_search(attributes, m, name)) continue;
    fields.push_back({m[1], attributes.find(" disabled") != std::string::npos,
                      attributes.find("type=\"password\"") != std::string::npos});
  }
  return fields;
}

std::vector<std::string> TableNames(const PageFieldList& list) {
  std::vector<std::string> names;
  for (const PageFieldSpec& fieldSpec : list.specs) {
    ExpandFieldSpec(fieldSpec, [&](std::string_view n) { names.emplace_back(n); });
  }
  return names;
}

// A key-page code goes back with its page digit before the key number, as
// the key store reads it: i14_101_05_3n2 is posted as i14_101_305n2.
std::string PostedName(const std::string& name) {
  static const std::regex code(R"(i14_(\d{3})_(\d{2})_(\d)n2)");
  return std::regex_replace(name, code, "i14_$1_$3$2n2");
}

std::string HtmlName(const std::string& script) { return script.substr(0, script.size() - 3) + ".html"; }

TEST(PageTemplates, EveryScriptHasATemplateNamingItsFields) {
  for (const PageFieldList& list : g_PageFieldTable) {
    const std::string html = HtmlName(list.scriptName);
    SCOPED_TRACE(html);
    const fs::path path = TemplateFolder() / html;
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_LT(fs::file_size(path), kPageBufferSize - 1);
    const std::string page = ReadAll(path);
    EXPECT_NE(page.find("<script src=\"common.js\""), std::string::npos);
    EXPECT_NE(page.find("<script src=\"" + list.scriptName + "\""), std::string::npos);
    const bool posts = page.find("method=\"post\"") != std::string::npos;
    if (posts) {
      EXPECT_NE(page.find("action=\"" + html + "\""), std::string::npos);
    }

    std::vector<std::string> expected = TableNames(list);
    std::vector<std::string> names;
    for (const Field& field : FieldsOf(page)) {
      names.push_back(field.name);
      if (posts && !field.disabled) {
        EXPECT_EQ(PostedName(field.name), field.name) << "a key-page code not in the posted layout";
      }
    }
    if (posts) {
      for (std::string& name : expected) name = PostedName(name);
    }
    EXPECT_EQ(names, expected);
  }
}

// The overview pages name entries of several pages: they never post, since a
// stored system page empties the 50 entries that it begins.
TEST(PageTemplates, OverviewAndWebPagesDoNotPost) {
  for (const PageFieldList& list : g_PageFieldTable) {
    const std::string& script = list.scriptName;
    if (script[0] != 'k' && script[0] != 'u' && !script.starts_with("20web") && !script.starts_with("21access")) {
      continue;
    }
    const std::string page = ReadAll(TemplateFolder() / HtmlName(script));
    EXPECT_EQ(page.find("method=\"post\""), std::string::npos) << script;
  }
}

// The worker takes a phone-book page's number from the first posted field;
// one-touch keys post letter and value, key pages their codes, and the
// access codes come back empty unless typed.
TEST(PageTemplates, PostedFieldsOfPhoneBookKeyAndSettingPages) {
  struct Case {
    const char* page;
    const char* firstPosted;
  } cases[] = {
      {"16tansyuku_01m.html", "s000n1"}, {"16tansyuku_20m.html", "s950n1"},
      {"17tel_01m.html", "t101_980n1"},  {"17tel_14m.html", "t127_980n1"},
      {"19one_11m.html", "i92_113_01n2"}, {"18nandemo_02m.html", "i14_101_301n2"},
      {"01hosyu_01m.html", "h000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const std::vector<Field> fields = FieldsOf(ReadAll(TemplateFolder() / c.page));
    auto posted = std::find_if(fields.begin(), fields.end(), [](const Field& f) { return !f.disabled; });
    ASSERT_NE(posted, fields.end());
    EXPECT_EQ(posted->name, c.firstPosted);
  }
  const std::vector<Field> keys = FieldsOf(ReadAll(TemplateFolder() / "19one_01m.html"));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].disabled, i % 3 == 0) << keys[i].name;
  }
  for (const char* page : {"01hosyu_01m.html", "02system_01m.html"}) {
    for (const Field& field : FieldsOf(ReadAll(TemplateFolder() / page))) {
      EXPECT_EQ(field.password, field.name == "h000" || field.name == "h083") << field.name;
    }
  }
}

// The kana name is stored half-width: every page that shows one says so,
// the view pages too.
TEST(PageTemplates, PagesWithAKanaNameSayItIsHalfWidth) {
  const std::string heading = platform::Utf8ToCp932("<th>フリガナ(半角)</th>");
  int pages = 0;
  for (const PageFieldList& list : g_PageFieldTable) {
    const std::string& script = list.scriptName;
    if (!script.starts_with("16tansyuku_") && !script.starts_with("17tel_") && !script.starts_with("k16tansyuku_") &&
        !script.starts_with("k17tel_") && !script.starts_with("u17tel_")) {
      continue;
    }
    ++pages;
    EXPECT_NE(ReadAll(TemplateFolder() / HtmlName(script)).find(heading), std::string::npos) << script;
  }
  EXPECT_EQ(pages, 20 + 14 + 20 + 14 + 14);
}

// Settings are headed by their number and rows by their key value, with the
// short name beside each where there is one.
TEST(PageTemplates, SettingsShowTheShortNamesBesideTheirNumbersAndKeys) {
  const std::string page = platform::Cp932ToUtf8(ReadAll(TemplateFolder() / "14ip_01m.html"));
  for (const char* text : {"<h2>9400 <span class=\"name\">LAN</span></h2>",
                           "<th>0 <span class=\"name\">IPアドレス</span></th>",
                           "<th>1 <span class=\"name\">サブネットマスク</span></th>",
                           "<th>2 <span class=\"name\">デフォルトゲートウェイ</span></th>",
                           "<h2>9403</h2>", "<th>113</th>"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

// The duplicate report finds the browser window by these titles.
TEST(PageTemplates, PhoneBookTitles) {
  auto title = [](const std::string& page) {
    const std::string text = ReadAll(TemplateFolder() / page);
    const std::size_t open = text.find("<title>") + 7;
    return platform::Cp932ToUtf8(text.substr(open, text.find("</title>") - open));
  };
  EXPECT_EQ(title("16tansyuku_01m.html"), "共通電話帳[PAGE1(短縮番号000&#xFF5E;049)]");
  EXPECT_EQ(title("16tansyuku_02m.html"), "共通電話帳[PAGE2(短縮番号050&#xFF5E;099)]");
  EXPECT_EQ(title("16tansyuku_20m.html"), "共通電話帳[PAGE20(短縮番号950&#xFF5E;989)]");
  EXPECT_EQ(title("17tel_01m.html"), "マイ電話帳[PAGE1(収容位置101,102)]");
  EXPECT_EQ(title("17tel_14m.html"), "マイ電話帳[PAGE14(収容位置127,128)]");
}

TEST(PageTemplates, IndexPageAndSharedScript) {
  const std::string index = ReadAll(TemplateFolder() / "16tansyuku.html");
  EXPECT_NE(index.find("href=\"16tansyuku_01m.html\""), std::string::npos);
  EXPECT_NE(index.find("href=\"17tel_01m.html\""), std::string::npos);
  // The index posts nothing: a post is committed only from a page whose path
  // holds "16tansyuku_" or "17tel_".
  EXPECT_EQ(index.find("<form"), std::string::npos);
  const std::string common = ReadAll(TemplateFolder() / "common.js");
  EXPECT_NE(common.find("function InitElements(text)"), std::string::npos);
}

}  // namespace
