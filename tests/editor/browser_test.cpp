// The server with a real browser: headless Chromium loads the pages of a copy
// of HTMLFiles from the running server. Skipped where chromium is not on PATH.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "directory/speed_dial_store.h"
#include "editor/http_server.h"
#include "engine/image.h"
#include "engine/port_numbers.h"
#include "tests/editor/headless_browser.h"
#include "tests/engine/speed_dial_fixture.h"
#include "tests/transfer/temp_folder.h"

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

}  // namespace
