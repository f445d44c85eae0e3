// Pages of another origin in a real browser: headless Chromium loads a page
// that tries to read a value script of the editor and one that posts a form
// body to it, once from another server of this PC (another site) and once
// from the editor itself, and the reading page by a name that resolves to
// this PC. Skipped where chromium is not on PATH.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "directory/speed_dial_store.h"
#include "editor/http_server.h"
#include "tests/editor/headless_browser.h"
#include "tests/engine/speed_dial_fixture.h"

namespace {

namespace fs = std::filesystem;

// Shows what a value script of the editor hands to InitElements.
constexpr const char* kReadPage = R"(<!DOCTYPE html>
<html><body><pre id="read">nothing</pre>
<script>function InitElements(values) { document.getElementById('read').textContent = values; }</script>
<script src="EDITOR/16tansyuku_01m.js"></script>
</body></html>
)";

// Posts a new number for entry 0 as a form does, and says when the answer
// came. The request blocks the page until then, so that the page is read
// only after it.
constexpr const char* kPostPage = R"(<!DOCTYPE html>
<html><body><pre id="state">waiting</pre>
<script>
var post = new XMLHttpRequest();
post.open('POST', 'EDITOR/16tansyuku_01m.html', false);
post.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
var state = 'answered';
try { post.send('s000n1=0399999999&s000n2=&s000n3=&s000n4=00'); } catch (e) { state = 'answered, not readable'; }
document.getElementById('state').textContent = state;
</script>
</body></html>
)";

class ForeignPageTest : public headless::ChromiumTest {
 protected:
  void SetUp() override {
    ChromiumTest::SetUp();
    if (IsSkipped()) return;
    speed_dial_test::ResetPool();
    g_DuplicateCheck = 0;
    speed_dial_test::SetEntry(0, "0312345678");

    editor_ = Serve(editorServer_, "editor", true);
    other_ = Serve(otherServer_, "other", false);
    // The editor's copies name its files by their paths, the other server's
    // by the editor's address.
    const std::string editor = "http://127.0.0.1:" + std::to_string(editor_);
    for (const auto& [name, address] : {std::pair{"editor", std::string()}, std::pair{"other", editor}}) {
      const fs::path root = folder_ / name;
      for (const auto& [file, text] : {std::pair{"read.html", kReadPage}, std::pair{"post.html", kPostPage}}) {
        std::ofstream(root / file, std::ios::binary) << std::regex_replace(text, std::regex("EDITOR"), address);
      }
    }
  }
  void TearDown() override {
    otherServer_.Stop();
    editorServer_.Stop();
    ResetMemoryImage();
    TempFolderTest::TearDown();
  }

  // Starts server on a free port over folder_/name; answers its port.
  int Serve(CEasyHttpServer& server, const char* name, bool editor) {
    const fs::path root = folder_ / name;
    fs::create_directory(root);
    if (editor) {
      std::ofstream(root / "16tansyuku_01m.html", std::ios::binary) << "<html><body>page</body></html>";
      server.RegisterPage("16tansyuku_01m.html");
    }
    server.SetPort(0);
    server.SetRootDir(root.string() + "/");
    EXPECT_EQ(server.Start(), 1);
    return server.GetListenSocket().GetLocalPort();
  }
  std::string EditorUrl(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(editor_) + path; }
  // The other server under another name of this PC: another site.
  std::string OtherUrl(const std::string& path) const { return "http://localhost:" + std::to_string(other_) + path; }

  ui::CriticalSection editorSection_, otherSection_;
  CEasyHttpServer editorServer_{editorSection_};
  CEasyHttpServer otherServer_{otherSection_};
  int editor_ = 0;
  int other_ = 0;
};

TEST_F(ForeignPageTest, OnlyTheEditorsOwnPageReadsAValueScript) {
  const std::string own = LoadDom(EditorUrl("/read.html"));
  EXPECT_NE(own.find("<pre id=\"read\">0312345678,,,00,"), std::string::npos) << own;
  const std::string foreign = LoadDom(OtherUrl("/read.html"));
  EXPECT_NE(foreign.find("<pre id=\"read\">nothing</pre>"), std::string::npos) << foreign;
  EXPECT_EQ(foreign.find("0312345678"), std::string::npos) << foreign;
}

TEST_F(ForeignPageTest, OnlyTheEditorsOwnPagePostsAForm) {
  const std::string foreign = LoadDom(OtherUrl("/post.html"));
  EXPECT_NE(foreign.find("<pre id=\"state\">answered, not readable</pre>"), std::string::npos) << foreign;
  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[0]), "0312345678");
  const std::string own = LoadDom(EditorUrl("/post.html"));
  EXPECT_NE(own.find("<pre id=\"state\">answered</pre>"), std::string::npos) << own;
  EXPECT_EQ(speed_dial_test::NumberOf(SpeedDialPool()[0]), "0399999999");
}

// The editor's own page by another name that leads to this PC, as a page
// whose name is rebound to this PC would see it.
TEST_F(ForeignPageTest, ANameThatResolvesToThisPcReadsNothing) {
  const std::string rebound = LoadDom("http://rebound.test:" + std::to_string(editor_) + "/read.html",
                                      {"--host-resolver-rules=MAP rebound.test 127.0.0.1"});
  EXPECT_EQ(rebound.find("0312345678"), std::string::npos) << rebound;
}

}  // namespace
