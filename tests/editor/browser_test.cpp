// The server with a real browser: headless Chromium loads the pages of a copy
// of HTMLFiles from the running server. Skipped where chromium is not on PATH.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "directory/speed_dial_store.h"
#include "editor/http_server.h"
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

  std::string DumpDom(const std::string& path) { return LoadDom(base_ + path); }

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

}  // namespace
