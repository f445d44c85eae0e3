/*
 * Runs browser lookup and launching against small shell scripts in a scratch folder, so that no
 * real browser opens. Lookup gets the setting and the search path as arguments; launching takes
 * them from BROWSER and PATH, so those tests change the environment and undo it afterwards. What a
 * launched script did is seen from the files it leaves.
 */
#include "platform/browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A scratch folder holding fake browser programs.
class BrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs and neighbouring tests out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("vx_browser_" + std::to_string(getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "other");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Program(const std::string& folder, const std::string& name, const std::string& body,
                      bool executable = true) {
    fs::path path = dir_ / folder / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), executable ? 0755 : 0644);
    return path.string();
  }

  fs::path dir_;
};

TEST_F(BrowserTest, FindsTheSettingFirstThenTheUsualLaunchers) {
  std::string path = (dir_ / "bin").string() + ":" + (dir_ / "other").string();
  // The launcher sits in the second folder of the path and firefox in the first, so finding
  // xdg-open shows that the kind of program outranks the folder order.
  std::string xdg = Program("other", "xdg-open", "");
  std::string firefox = Program("bin", "firefox", "");
  std::string mine = Program("other", "mybrowser", "");
  std::string notExecutable = Program("bin", "plain", "", false);

  struct Case {
    std::string setting;
    std::string expected;
  } cases[] = {
      {"", xdg},                        // launchers before browsers, whatever folder
      {"mybrowser", mine},              // a name looked up on the path
      {mine, mine},                     // a path
      {"plain", xdg},                   // not executable: ignored
      {"nosuch", xdg},                  // not found: ignored
      {(dir_ / "bin").string(), xdg},   // a folder is no program
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(platform::FindBrowser(c.setting, path), c.expected);
  }
  fs::remove(xdg);
  EXPECT_EQ(platform::FindBrowser("", path), firefox);
  fs::remove(firefox);
  EXPECT_EQ(platform::FindBrowser("", path), "");
  // The program still exists in "other", but an empty search path gives no folder to look in.
  EXPECT_EQ(platform::FindBrowser("mybrowser", ""), "");
}

// Waits (a test's safety bound only) until the file exists.
bool WaitForFile(const fs::path& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fs::exists(path);
}

TEST_F(BrowserTest, PassesTheUrlAsTheOnlyArgumentWithoutAShell) {
  fs::path out = dir_ / "args.txt";
  fs::path marker = dir_ / "pwned";
  // The script writes its argument count and first argument to a temporary name and then renames
  // it, so the awaited file is complete as soon as it exists.
  std::string fake = Program("bin", "fake",
                             "printf '%s\\n' \"$#\" \"$1\" > " + (dir_ / "args.tmp").string() +
                                 "\nmv " + (dir_ / "args.tmp").string() + " " + out.string() + "\n");
  setenv("BROWSER", fake.c_str(), 1);
  // A shell would split this URL at the space and run both touch commands, which would create the
  // marker.
  std::string url = "http://192.168.0.5/a b;$(touch " + marker.string() + ")`touch " +
                    marker.string() + "`";
  ASSERT_TRUE(platform::StartBrowser(url));
  unsetenv("BROWSER");
  ASSERT_TRUE(WaitForFile(out));
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_EQ(text.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(BrowserTest, RefusesAnythingButAWebAddress) {
  fs::path out = dir_ / "started";
  std::string fake = Program("bin", "fake", "touch " + out.string() + "\n");
  setenv("BROWSER", fake.c_str(), 1);
  for (const char* url : {"-new", "file:///etc/passwd", "", "javascript:alert(1)", "HTTP//x"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(platform::StartBrowser(url));
  }
  unsetenv("BROWSER");
  // A program started by mistake would run on its own, so it gets a moment to leave its file
  // before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(BrowserTest, AnswersFalseWhenNoBrowserIsFound) {
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // SetUp has just made this folder and no program was put in it, so the search finds nothing.
  setenv("PATH", (dir_ / "bin").c_str(), 1);
  unsetenv("BROWSER");
  EXPECT_FALSE(platform::StartBrowser("http://127.0.0.1/"));
  setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace
