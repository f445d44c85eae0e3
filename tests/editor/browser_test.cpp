// The server with a real browser: headless Chromium loads the pages of a copy
// of HTMLFiles from the running server. Skipped where chromium is not on PATH.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "directory/speed_dial_store.h"
#include "editor/http_server.h"
#include "editor/page_field_table.h"
#include "engine/image.h"
#include "engine/name_index.h"
#include "engine/port_keys.h"
#include "engine/port_numbers.h"
#include "engine/startup.h"
#include "platform/clock.h"
#include "tests/editor/headless_browser.h"
#include "tests/editor/page_test_support.h"
#include "tests/engine/speed_dial_fixture.h"
#include "tests/transfer/temp_folder.h"
#include "tools/page_templates.h"
#include "ui/scripted/gtest_ui.h"

namespace {

namespace fs = std::filesystem;
using speed_dial_test::Cp;

const fs::path kTemplates = fs::path(VX_TEST_DATA).parent_path().parent_path().parent_path() / "HTMLFiles";

// Shows the fields of the page in its frame as "name=value" lines, the values
// as the page's scripts set them.
constexpr const char* kFieldsPage = R"(<!DOCTYPE html>
<html><body><pre id="fields"></pre>
<iframe src="16tansyuku_01m.html" onload="
  var fields = this.contentDocument.querySelectorAll('input[name]');
  var text = '';
  for (var i = 0; i < fields.length; i++) text += fields[i].name + '=' + fields[i].value + '\n';
  document.getElementById('fields').textContent = text;"></iframe>
</body></html>
)";

// Loads the page of every step in a hidden frame of its own, then posts the
// steps in turn as the user does: sets the step's fields, submits the form (its
// onsubmit runs) and lists the fields of the page shown after the post as
// "page:name=value" lines. "done" ends the list. steps: a JSON array of
// {"page": ..., "set": {name: value, ...}}.
std::string PostingPage(const std::string& steps) {
  return R"(<!DOCTYPE html>
<html><body><pre id="fields"></pre>
<script>
var steps = )" + steps + R"(;
var lines = [];
var frames = steps.map(function(step) {
  var frame = document.createElement('iframe');
  frame.src = step.page;
  frame.style.display = 'none';
  document.body.appendChild(frame);
  return frame;
});
function post(i) {
  if (i == steps.length) {
    lines.push('done');
    document.getElementById('fields').textContent = lines.join('\n') + '\n';
    return;
  }
  var frame = frames[i];
  var doc = frame.contentDocument;
  for (var name in steps[i].set) {
    doc.querySelector('[name="' + name + '"]').value = steps[i].set[name];
  }
  frame.onload = function() {
    var fields = frame.contentDocument.querySelectorAll('input[name]');
    for (var k = 0; k < fields.length; k++) {
      lines.push(steps[i].page + ':' + fields[k].name + '=' + fields[k].value);
    }
    post(i + 1);
  };
  doc.getElementById('page').requestSubmit();
}
window.onload = function() { post(0); };
</script></body></html>
)";
}

// Loads the page named after the "?" in a frame as wide as a screen and
// lists "name=value" of every input that holds a value, then "clipped ..."
// for every input and label whose text does not fit its box, whether the
// style sheet applied, and "done".
constexpr const char* kWholeValuesPage = R"(<!DOCTYPE html>
<html><body><pre id="report"></pre>
<iframe id="page" style="width: 1280px; height: 900px"></iframe>
<script>
var frame = document.getElementById('page');
frame.onload = function() {
  var doc = frame.contentDocument;
  var lines = [];
  var inputs = doc.querySelectorAll('input');
  for (var i = 0; i < inputs.length; i++) {
    var input = inputs[i];
    var name = input.name || input.type;
    if (input.value) lines.push(name + '=' + input.value);
    if (input.scrollWidth > input.clientWidth) {
      lines.push('clipped ' + name + '=' + input.value + ' (' + input.scrollWidth + ' > ' + input.clientWidth + ')');
    }
  }
  var labels = doc.querySelectorAll('h1, h2, p, th, td');
  for (var j = 0; j < labels.length; j++) {
    var label = labels[j];
    if (label.scrollWidth > label.clientWidth || label.scrollHeight > label.clientHeight + 1) {
      lines.push('clipped label ' + label.textContent);
    }
  }
  var styled = frame.contentWindow.getComputedStyle(doc.body).fontFamily.indexOf('system-ui') >= 0;
  lines.push('styled=' + styled);
  lines.push('done');
  document.getElementById('report').textContent = lines.join('\n') + '\n';
};
frame.src = location.search.substring(1);
</script></body></html>
)";

using PostedFields = std::map<std::string, std::string>;

// The lines of the DOM's <pre> element with this id; none without one.
std::vector<std::string> PreLines(const std::string& dom, const std::string& id) {
  const std::string element = "<pre id=\"" + id + "\">";
  std::vector<std::string> lines;
  const std::size_t start = dom.find(element);
  if (start == std::string::npos) return lines;
  const std::size_t from = start + element.size();
  std::istringstream text(dom.substr(from, dom.find("</pre>", from) - from));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The "page:name=value" lines of a posting page's DOM.
PostedFields FieldsOfPostingPage(const std::string& dom) {
  PostedFields fields;
  for (const std::string& line : PreLines(dom, "fields")) {
    const std::size_t equals = line.find('=');
    fields[line.substr(0, equals)] = equals == std::string::npos ? "" : line.substr(equals + 1);
  }
  return fields;
}

// One step of a posting page: the page, and the fields typed into it before
// it is posted.
std::string PostStep(const std::string& page, const std::vector<std::pair<const char*, const char*>>& typed = {}) {
  std::string set;
  for (const auto& [name, value] : typed) {
    set += (set.empty() ? "\"" : ", \"") + std::string(name) + "\": \"" + value + "\"";
  }
  return R"({"page": ")" + page + R"(", "set": {)" + set + "}}";
}

std::string PostSteps(const std::vector<std::string>& steps) {
  std::string list;
  for (const std::string& step : steps) list += (list.empty() ? "[" : ",\n") + step;
  return list + "]";
}

std::string FieldOf(const PostedFields& fields, const std::string& name) {
  const auto field = fields.find(name);
  return field != fields.end() ? field->second : "(no field)";
}

class BrowserTest : public headless::ChromiumTest {
 protected:
  void SetUp() override {
    ChromiumTest::SetUp();
    if (IsSkipped()) return;
    speed_dial_test::ResetPool();
    g_DuplicateCheck = 0;
    // A copy of the templates, with the test's own page beside them.
    root_ = folder_ / "HTMLFiles";
    fs::copy(kTemplates, root_);
    std::ofstream(root_ / "fields.html", std::ios::binary) << kFieldsPage;
    std::ofstream(root_ / "whole.html", std::ios::binary) << kWholeValuesPage;

    server_.SetPort(0);
    server_.SetRootDir(root_.string() + "/");
    server_.SetIndexFile("16tansyuku.html");
    for (const auto& entry : fs::directory_iterator(root_)) {
      const std::string name = entry.path().filename();
      if (name.ends_with("m.html")) server_.RegisterPage(name);
    }
    ASSERT_EQ(server_.Start(), 1);
    base_ = "http://127.0.0.1:" + std::to_string(server_.GetListenSocket().GetLocalPort()) + "/";
  }
  void TearDown() override {
    server_.Stop();
    ResetMemoryImage();
    TempFolderTest::TearDown();
  }

  // settle above 0: the DOM after that much virtual time (a page's own posts).
  std::string DumpDom(const std::string& path, std::chrono::milliseconds settle = std::chrono::milliseconds(0)) {
    if (settle.count() == 0) return LoadDom(base_ + path);
    return LoadDom(base_ + path, {headless::VirtualTimeBudget(settle)});
  }

  // Runs the steps of a posting page. The test's thread is the UI thread
  // meanwhile and pumps, for the boxes that a post shows.
  PostedFields Post(const std::string& steps, ui::Ui& ui,
                    std::chrono::milliseconds budget = std::chrono::seconds(3)) {
    std::ofstream(root_ / "post.html", std::ios::binary) << PostingPage(steps);
    std::string dom;
    std::atomic<bool> ended{false};
    std::thread browser([&] {
      dom = LoadDom(base_ + "post.html", {headless::VirtualTimeBudget(budget)});
      ended = true;
      ui.Wake();
    });
    ui.PumpUntil([&] { return ended.load(); });
    browser.join();
    PostedFields fields = FieldsOfPostingPage(dom);
    EXPECT_TRUE(fields.contains("done")) << dom;
    return fields;
  }

  // The report of kWholeValuesPage for page, line by line.
  std::vector<std::string> WholeValuesReport(const std::string& page) {
    return PreLines(DumpDom("whole.html?" + page), "report");
  }

  // The server's pauses after a post pass at once.
  platform::ManualClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  fs::path root_;
  ui::CriticalSection section_;
  CEasyHttpServer server_{section_};
  std::string base_;
};

TEST_F(BrowserTest, TheIndexPageLinksThePhoneBookPages) {
  const std::string dom = DumpDom("");
  EXPECT_NE(dom.find("href=\"16tansyuku_01m.html\""), std::string::npos) << dom;
  EXPECT_NE(dom.find("href=\"17tel_14m.html\""), std::string::npos) << dom;
}

TEST_F(BrowserTest, ThePhoneBookPageShowsTheEntriesThroughItsValueScript) {
  speed_dial_test::SetEntry(0, "0312345678", Cp("ﾔﾏﾀﾞ"), 3, Cp("山田"));
  speed_dial_test::SetEntry(49, "*12#P-M", Cp("ｽｽﾞｷ"), 7, Cp("鈴木"));
  const std::string dom = DumpDom("fields.html");
  for (const char* field : {"s000n1=0312345678\n", "s000n2=山田\n", "s000n3=ﾔﾏﾀﾞ\n", "s000n4=03\n",
                            "s001n1=\n", "s049n1=*12#P-M\n", "s049n2=鈴木\n", "s049n3=ｽｽﾞｷ\n", "s049n4=07\n"}) {
    EXPECT_NE(dom.find(field), std::string::npos) << field << "\n" << dom;
  }
  // Every generated file was removed after its answer.
  for (const auto& entry : fs::directory_iterator(root_)) {
    const std::string name = entry.path().filename();
    EXPECT_FALSE(name.starts_with("easy") || name.ends_with("m.js")) << name;
  }
}

// A one-touch key takes the number the user typed: a short number gets zeros
// in front to the digits of its letter, and a key left as the page showed it
// keeps its bytes.
TEST_F(BrowserTest, OneTouchValuesTypedShortAreTakenWithZerosInFront) {
  const std::uint8_t code = PortCodeFromPosition(1);  // extension 101
  std::uint8_t* const keys = g_PortKeyTables[code - 1];
  struct Case {
    const char* key;
    std::pair<unsigned, unsigned> shown;  // the key's bytes before
    const char* letter;                   // typed; null: left as shown
    const char* value;
    std::pair<unsigned, unsigned> stored;
  } cases[] = {
      {"01", {0x0C, 0x12}, "B", "5", {0x0C, 0x05}},    // function 05, not 50
      {"02", {0x0C, 0x12}, "B", "34", {0x0C, 0x34}},
      {"03", {0x0C, 0x12}, "1", "7", {0xAB, 0x7A}},    // short dial 007
      {"04", {0x0C, 0x12}, "C", "12", {0x8C, 0x12}},   // function 812
      {"05", {0x0C, 0x12}, "G", "7", {0x1C, 0x07}},
      {"06", {0x0C, 0x12}, "E", "5", {0x0F, 0x05}},    // a dial key, not a number
      {"07", {0x0C, 0x12}, "C", nullptr, {0x8C, 0x12}},  // only the letter changed
      {"08", {0x0B, 0x21}, nullptr, nullptr, {0x0B, 0x21}},  // two-digit short dial 12
  };
  std::string typing;
  for (const Case& c : cases) {
    const unsigned k = static_cast<unsigned>(std::stoi(c.key));
    keys[2 * (k - 1)] = static_cast<std::uint8_t>(c.shown.first);
    keys[2 * (k - 1) + 1] = static_cast<std::uint8_t>(c.shown.second);
    const std::string field = std::string("form.elements['i92_101_") + c.key;
    if (c.letter != nullptr) typing += field + "n2'].value = '" + c.letter + "';";
    if (c.value != nullptr) typing += field + "n3'].value = '" + c.value + "';";
  }
  // Types into the page in its frame and submits it as the button would;
  // the page that answers the post says so.
  std::ofstream(root_ / "typing.html", std::ios::binary) << R"(<!DOCTYPE html>
<html><body><pre id="state"></pre>
<iframe src="19one_01m.html" onload="
  var form = this.contentDocument.getElementById('page');
  if (this.dataset.typed) { document.getElementById('state').textContent = 'posted'; }
  else { this.dataset.typed = 1; )" + typing + R"( form.requestSubmit(); }"></iframe>
</body></html>
)";
  const std::string dom = DumpDom("typing.html", std::chrono::seconds(10));
  ASSERT_NE(dom.find("<pre id=\"state\">posted</pre>"), std::string::npos) << dom;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const unsigned k = static_cast<unsigned>(std::stoi(c.key));
    EXPECT_EQ(std::make_pair(unsigned{keys[2 * (k - 1)]}, unsigned{keys[2 * (k - 1) + 1]}), c.stored);
  }
}

using KeyBytes = std::vector<std::uint8_t>;
KeyBytes OneTouchKeys(unsigned code) {
  const std::uint8_t* keys = g_PortKeyTables[code - 1];
  return {keys, keys + 2 * kKeysPerPort};
}
KeyBytes PageKeys(unsigned code) {
  return {std::begin(g_PortKeyPages[code - 1]), std::end(g_PortKeyPages[code - 1])};
}
void PutKey(std::uint8_t* entry, std::uint8_t f, std::uint8_t v) {
  entry[0] = f;
  entry[1] = v;
}

TEST_F(BrowserTest, KeyPagesPostedAsShownKeepEveryKey) {
  InitPortKeyDefaults();
  // Extension 101 is port code 1.
  std::uint8_t* oneTouch = g_PortKeyTables[0];
  PutKey(&oneTouch[0], 0x1C, 0x25);  // key 01, the voice key
  PutKey(&oneTouch[2], 0x0F, 0x14);  // key 02 shows a blank, as code 0 does
  PutKey(&oneTouch[4], 0x0A, 65);    // key 03 shows 149, as code 61 does
  PutKey(&oneTouch[6], 0xAB, 0x21);  // key 04, short dial 012
  std::uint8_t* pages = g_PortKeyPages[0];
  PutKey(&pages[0], 0x1C, 0x99);     // page 1 key 01
  PutKey(&pages[2], 0x00, 0x37);     // page 1 key 02, no function
  PutKey(&pages[32 + 4], 0x0D, 66);  // page 2 key 03
  KeyBytes expectedOneTouch = OneTouchKeys(1);
  expectedOneTouch[10] = 0x1C;  // key 06 as the user types it
  expectedOneTouch[11] = 0x47;
  const KeyBytes pagesBefore = PageKeys(1);

  ui::TestUi ui;
  const auto fields = Post(R"([
      {"page": "19one_01m.html", "set": {"i92_101_06n2": "G", "i92_101_06n3": "47"}},
      {"page": "18nandemo_01m.html", "set": {}}])",
                           ui);
  EXPECT_EQ(OneTouchKeys(1), expectedOneTouch);
  EXPECT_EQ(PageKeys(1), pagesBefore);
  // The pages shown after the posts.
  for (const auto& [field, value] : PostedFields{
           {"19one_01m.html:i92_101_01n3", "25"},
           {"19one_01m.html:i92_101_06n2", "G"},
           {"19one_01m.html:i92_101_06n3", "47"},
           {"18nandemo_01m.html:i14_101_101n2", "G_99"},
       }) {
    EXPECT_EQ(FieldOf(fields, field), value) << field;
  }
}

// The image's bytes after the keypad sessions, which every command changes.
std::vector<std::uint8_t> StoredBytes() {
  const auto* image = reinterpret_cast<const std::uint8_t*>(&g_Image);
  return {image + offsetof(MemoryImage, circuitRows), image + sizeof g_Image};
}

// The stored bytes that differ from before, as "offset: before -> now" (the
// offset in the image), the first ten of them; empty when none does.
std::string StoredChanges(const std::vector<std::uint8_t>& before) {
  const std::vector<std::uint8_t> now = StoredBytes();
  std::string changes;
  int shown = 0;
  for (std::size_t i = 0; i < now.size() && shown < 10; ++i) {
    if (now[i] == before[i]) continue;
    changes += std::to_string(i + offsetof(MemoryImage, circuitRows)) + ": " + std::to_string(before[i]) +
               " -> " + std::to_string(now[i]) + "\n";
    ++shown;
  }
  return changes;
}

// Every settings page posted as it was shown leaves the image as it was:
// the factory values, values of several fields typed in the browser first,
// and 160 and 167, whose flag and value read as one text ("116").
TEST_F(BrowserTest, SettingsPagesPostedAsShownChangeNothing) {
  InitMemoryImage();
  for (auto& entry : g_FlaggedValues160) std::fill(std::begin(entry), std::end(entry), 0x90);  // flag 1, 16
  for (auto& entry : g_FlaggedValues167) std::fill(std::begin(entry), std::end(entry), 0x90);
  // What any store of 082, 9300 and 9241 leaves, changed or not: the ports'
  // copies of their numbers and their number order, and the notices.
  for (unsigned c = 1; c <= 128; ++c) {
    if (g_PortDialNumbers[c - 1][0] == 0) continue;
    std::copy_n(g_PortDialNumbers[c - 1], 2, g_PortGroupRows[c - 1]);
    UpdatePortNumberOrder(c);
  }
  g_UpdateNoticeBytes[5] |= 0x01;
  g_NumberCodeNotice |= 0x01;
  g_FollowUpFlags[1] = 1;

  struct Typed {
    const char* page;
    std::vector<std::pair<const char*, const char*>> fields;
  } typed[] = {
      {"02system_03m.html", {{"h085_1n1", "0830"}, {"h085_1n2", "1715"}, {"h085_1n3", "2"}}},
      {"03gaisen_10m.html",
       {{"h161_01n1", "5"}, {"h161_01n2", "123456"}, {"h161_02n1", "7"}, {"h161_02n2", "12"}}},
      {"03gaisen_11m.html", {{"h165_01n1", "2"}, {"h165_01n2", "123456"}}},
      {"03gaisen_15m.html", {{"h185_01n1", "3"}, {"h185_01n2", "0312345678"}}},
      {"04gaisen_13m.html", {{"h334_01sn1", "101"}, {"h334_01sn2", "102"}}},
      {"04gaisen_28m.html", {{"h422_2n1", "1"}, {"h422_2n2", "07"}}},
      {"06gaisen_01m.html", {{"h601_01n1", "02"}, {"h601_01n2", "5"}, {"h601_01n3", "6"}}},
      {"06gaisen_14m.html", {{"h698_01_0_1n1", "0900"}, {"h698_01_0_1n2", "1800"}}},
      {"12isdn_01m.html", {{"h9284_01sn1", "1"}, {"h9284_01sn2", "12345678901"}}},
      {"13kakin_02m.html",
       {{"h9309_01n1", "12"}, {"h9309_01n2", "31"}, {"h9309_01n3", "1"}, {"h9309_02n1", "01"},
        {"h9309_02n2", "05"}, {"h9309_02n3", "0"}, {"h9311n1", "05"}, {"h9311n2", "10"}, {"h9311n3", "30"}}},
      {"13kakin_04m.html", {{"h9316_01n1", "100"}, {"h9316_01n2", "0312345678"}}},
      {"13kakin_09m.html",
       {{"h9321_01n1", "15"}, {"h9321_01n2", "123456"}, {"h9321_02n1", "03"}, {"h9321_02n2", "12"}}},
      {"13kakin_16m.html", {{"h9337n1", "999"}, {"h9337n2", "1"}, {"h9337n3", "2"}}},
  };
  std::vector<std::string> typing;
  for (const Typed& t : typed) typing.push_back(PostStep(t.page, t.fields));
  ui::TestUi ui;
  const auto shown = Post(PostSteps(typing), ui);
  for (const Typed& t : typed) {
    for (const auto& [name, value] : t.fields) {
      const std::string field = t.page + std::string(":") + name;
      EXPECT_EQ(FieldOf(shown, field), value) << field;
    }
  }

  std::vector<std::string> steps;
  for (const PageFieldList& list : g_PageFieldTable) {
    const bool settings = std::any_of(list.specs.begin(), list.specs.end(),
                                      [](const PageFieldSpec& s) { return s.nameFormat.starts_with('h'); });
    if (settings) steps.push_back(PostStep(list.scriptName.substr(0, list.scriptName.size() - 3) + ".html"));
  }
  const std::vector<std::uint8_t> before = StoredBytes();
  const auto fields = Post(PostSteps(steps), ui, std::chrono::seconds(60));
  EXPECT_EQ(StoredChanges(before), "");
  EXPECT_EQ(FieldOf(fields, "03gaisen_09m.html:h160_12s_8n1"), "1");
  EXPECT_EQ(FieldOf(fields, "03gaisen_09m.html:h160_12s_8n2"), "16");
  EXPECT_EQ(FieldOf(fields, "03gaisen_12m.html:h167_12s_4n1"), "1");
  EXPECT_EQ(FieldOf(fields, "03gaisen_12m.html:h167_12s_4n2"), "16");
}

// A key page's code takes the number the user typed, as a one-touch key does.
TEST_F(BrowserTest, KeyPageCodesTypedShortAreTakenWithZerosInFront) {
  const std::uint8_t code = PortCodeFromPosition(1);  // extension 101
  struct Case {
    unsigned page;
    const char* key;
    std::pair<unsigned, unsigned> shown;  // the key's bytes before
    const char* typed;                    // null: left as shown
    std::pair<unsigned, unsigned> stored;
  } cases[] = {
      {1, "01", {0x0C, 0x12}, "B_5", {0x0C, 0x05}},   // function 05, not 50
      {1, "02", {0x0C, 0x12}, "B_34", {0x0C, 0x34}},
      {1, "03", {0x0C, 0x12}, "1_7", {0xAB, 0x7A}},   // short dial 007
      {1, "04", {0x0C, 0x12}, "1_12", {0xAB, 0x21}},  // short dial 012
      {2, "01", {0x0C, 0x12}, "C_12", {0x8C, 0x12}},  // function 812
      {2, "02", {0x0C, 0x12}, "D_5", {0x9C, 0x05}},   // function 905
      {2, "03", {0x0C, 0x12}, "G_7", {0x1C, 0x07}},
      {2, "04", {0x0C, 0x12}, "E_5", {0x0F, 0x05}},   // a dial key, not a number
      {2, "05", {0x0B, 0x21}, nullptr, {0x0B, 0x21}},  // two-digit short dial 12
  };
  auto entry = [&](const Case& c) {
    return &g_PortKeyPages[code - 1][32 * (c.page - 1) + 2 * (std::stoi(c.key) - 1)];
  };
  std::string typing;
  for (const Case& c : cases) {
    PutKey(entry(c), static_cast<std::uint8_t>(c.shown.first), static_cast<std::uint8_t>(c.shown.second));
    if (c.typed == nullptr) continue;
    if (!typing.empty()) typing += ", ";
    typing += "\"i14_101_" + std::to_string(c.page) + c.key + "n2\": \"" + c.typed + "\"";
  }

  ui::TestUi ui;
  Post(R"([{"page": "18nandemo_01m.html", "set": {)" + typing + "}}]", ui);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + c.key);
    EXPECT_EQ(std::make_pair(unsigned{entry(c)[0]}, unsigned{entry(c)[1]}), c.stored);
  }
}

TEST_F(BrowserTest, ADuplicateRefusedInTheBrowserStaysOutOfTheLiveList) {
  SpeedDialTextRecord record{};
  std::string("0312345678").copy(record.number, 24);
  Cp("ｱｲ").copy(record.kana, 20);
  StoreSystemSpeedDial(3, record);
  g_DuplicateCheck = 1;
  CommitSpeedDialEdits(0, 0, 2);  // the menu opens

  ui::TestUi ui;
  const std::string window = "共通電話帳[PAGE1(短縮番号000～049)] - Microsoft Internet Explorer";
  ui.AddOtherProgramWindow(window);
  ui.ExpectMessageBox({.text = "短縮番号003番と007番が重複して登録されています。", .caption = "エラー",
                       .icon = ui::Icon::Warning, .owner = window, .topmost = true},
                      ui::Answer::Ok);
  // Page 2 was shown before page 1 was posted, and is posted after it.
  const auto fields = Post(R"([
      {"page": "16tansyuku_01m.html", "set": {"s007n1": "0312345678"}},
      {"page": "16tansyuku_02m.html", "set": {"s050n1": "0222"}}])",
                           ui);
  // Page 1 shown again shows the number refused.
  EXPECT_EQ(FieldOf(fields, "16tansyuku_01m.html:s007n1"), "");
  CommitSpeedDialEdits(1, 0, 2);  // the menu closes

  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[3]), "0312345678");
  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[7]), "");
  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[50]), "0222");
  speed_dial_test::ExpectDialIndexConsistent(600, 600);
  speed_dial_test::ExpectAllConsistent();
}

// The pages a user sees first, filled with the longest values their fields
// take: every value and label shows whole. The screenshots stay in the build
// folder for a look.
TEST_F(BrowserTest, PagesShowWholeValuesAndLabels) {
  InitMemoryImage();
  speed_dial_test::SetEntry(0, "0312345678901234567890*#", Cp("ﾔﾏﾀﾞｼｮｳｼﾞﾎﾝｼｬｿｳﾑｶﾁｮｳ"), 3,
                            Cp("山田商事株式会社本社"));
  speed_dial_test::SetEntry(1, "*#P-M", Cp("ｽｽﾞｷ"), 7, Cp("鈴木"));
  std::uint8_t* keys = g_PortKeyTables[PortCodeFromPosition(1) - 1];  // extension 101
  PutKey(&keys[0], 0x0C, 0x12);  // function 12
  PutKey(&keys[2], 0xAB, 0x21);  // short dial 012
  PutKey(&keys[4], 0x0A, PortCodeFromPosition(28));  // extension 128
  PutKey(&keys[6], 0x1C, 0x25);  // voice 25
  const std::uint8_t address[] = {192, 168, 100, 200}, mask[] = {255, 255, 255, 0}, gateway[] = {192, 168, 100, 254};
  std::copy(std::begin(address), std::end(address), g_LanAddress);
  std::copy(std::begin(mask), std::end(mask), g_LanSubnetMask);
  std::copy(std::begin(gateway), std::end(gateway), g_LanGateway);

  struct Case {
    const char* page;
    int height;  // of the screenshot
    std::vector<const char*> values;
  } cases[] = {
      {"16tansyuku.html", 1000, {}},
      {"16tansyuku_01m.html", 2200,
       {"s000n1=0312345678901234567890*#", "s000n2=山田商事株式会社本社", "s000n3=ﾔﾏﾀﾞｼｮｳｼﾞﾎﾝｼｬｿｳﾑｶﾁｮｳ",
        "s000n4=03", "s001n1=*#P-M", "s001n4=07"}},
      {"19one_01m.html", 1400,
       {"i92_101_01n2=B", "i92_101_01n3=12", "i92_101_02n2=1", "i92_101_02n3=012", "i92_101_03n2=F",
        "i92_101_03n3=128", "i92_101_04n2=G"}},
      {"14ip_01m.html", 1600,
       {"h9400_0=192168100200", "h9400_1=255255255000", "h9400_2=192168100254"}},
  };
  const fs::path shots = fs::path(VX_BUILD_FOLDER) / "screenshots";
  fs::create_directories(shots);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const std::vector<std::string> report = WholeValuesReport(c.page);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), "done");
    EXPECT_NE(std::find(report.begin(), report.end(), "styled=true"), report.end()) << "no style sheet";
    for (const std::string& line : report) EXPECT_FALSE(line.starts_with("clipped")) << line;
    for (const char* value : c.values) {
      EXPECT_NE(std::find(report.begin(), report.end(), value), report.end()) << value;
    }
    const std::string html = c.page;
    SaveScreenshot(base_ + html, shots / (html.substr(0, html.rfind('.')) + ".png"), 1280, c.height);
  }
}

// The served page follows the page-field table: a page written from a table
// with one entry changed is served with that change, and no HTML is touched.
TEST_F(BrowserTest, AChangedTableEntryChangesTheServedPage) {
  page_templates::Table table = g_PageFieldTable;
  const auto ip = std::find_if(table.begin(), table.end(),
                               [](const PageFieldList& list) { return list.scriptName == "14ip_01m.js"; });
  ASSERT_NE(ip, table.end());
  ASSERT_EQ(ip->specs.front().nameFormat, "h9400_%d");
  ip->specs.front().ranges = {{0, 1}};  // keys 0-1 instead of 0-2
  for (const auto& [name, text] : page_templates::MakePageTemplates(table)) {
    std::ofstream(root_ / name, std::ios::binary) << page_templates::ToFileBytes(text).value();
  }
  const std::string dom = DumpDom("14ip_01m.html");
  EXPECT_NE(dom.find("name=\"h9400_1\""), std::string::npos) << dom;
  EXPECT_EQ(dom.find("name=\"h9400_2\""), std::string::npos) << dom;
  EXPECT_NE(dom.find("name=\"h9401_113\""), std::string::npos) << dom;
  // The committed page, written from the table itself, has all three.
  EXPECT_NE(page_test::ReadAll(kTemplates / "14ip_01m.html").find("name=\"h9400_2\""), std::string::npos);
}

}  // namespace
