#pragma once
// Headless Chromium for the browser tests: loads one page and gives back the
// document as the page's scripts left it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/transfer/temp_folder.h"

namespace headless {

// The chromium program found on PATH; empty when there is none.
inline std::string FindChromium() {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/chromium";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The switch that takes the DOM after ms of virtual time, which stands still
// while a request is open: time for a page's own posts and loads after its
// load event.
inline std::string VirtualTimeBudget(std::chrono::milliseconds ms) {
  return "--virtual-time-budget=" + std::to_string(ms.count());
}

// What chromium wrote to its standard output for url, or nothing when it did
// not end well within limit. profile: a new empty folder; switches: those
// that say what to do with the page (--dump-dom, --screenshot=...).
inline std::optional<std::string> RunChromium(const std::string& chromium, const std::string& url,
                                              const std::filesystem::path& profile, std::chrono::seconds limit,
                                              const std::vector<std::string>& switches) {
  std::vector<std::string> args{chromium,
                                "--headless",
                                "--disable-gpu",
                                "--disable-quic",
                                "--no-first-run",
                                "--disable-background-networking",
                                "--disable-component-update",
                                "--disable-sync",
                                "--user-data-dir=" + profile.string()};
  if (geteuid() == 0) args.push_back("--no-sandbox");  // the sandbox refuses root
  args.insert(args.end(), switches.begin(), switches.end());
  args.push_back(url);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    setpgid(0, 0);  // chromium and its helpers end together
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool ended = false;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{out[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[8192];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) {
      ended = got == 0;
      break;
    }
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  if (!ended) kill(-child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  kill(-child, SIGKILL);  // helpers left behind
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

// The DOM of the page at url after its scripts ran (--dump-dom), or nothing
// when chromium did not end well within limit. profile: a new empty folder;
// extra: further switches.
inline std::optional<std::string> DumpDom(const std::string& chromium, const std::string& url,
                                          const std::filesystem::path& profile,
                                          std::chrono::seconds limit = std::chrono::seconds(90),
                                          const std::vector<std::string>& extra = {}) {
  std::vector<std::string> switches = extra;
  switches.push_back("--dump-dom");
  return RunChromium(chromium, url, profile, limit, switches);
}

// A test with its own folder and chromium, skipped where chromium is not on
// PATH (a derived SetUp returns when IsSkipped()).
class ChromiumTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    chromium_ = FindChromium();
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not on PATH";
  }

  // DumpDom of url in a new profile of the test's folder; empty, and a
  // failure, when chromium did not load it.
  std::string LoadDom(const std::string& url, const std::vector<std::string>& extra = {}) {
    const auto dom = DumpDom(chromium_, url, NewProfile(), std::chrono::seconds(90), extra);
    EXPECT_TRUE(dom.has_value()) << "chromium did not load " << url;
    return dom.value_or("");
  }

  // A PNG of url as a window of width x height shows it, written to file;
  // a failure when chromium did not write it.
  void SaveScreenshot(const std::string& url, const std::filesystem::path& file, int width, int height) {
    std::filesystem::remove(file);
    const auto ran = RunChromium(chromium_, url, NewProfile(), std::chrono::seconds(90),
                                 {"--hide-scrollbars", "--window-size=" + std::to_string(width) + "," +
                                                           std::to_string(height),
                                  "--screenshot=" + file.string()});
    EXPECT_TRUE(ran.has_value() && std::filesystem::exists(file)) << "chromium took no screenshot of " << url;
  }

 private:
  // A new empty profile folder inside the test's folder.
  std::filesystem::path NewProfile() {
    const std::filesystem::path profile = folder_ / ("profile-" + std::to_string(++profiles_));
    std::filesystem::create_directories(profile);
    return profile;
  }

  std::string chromium_;
  int profiles_ = 0;
};

}  // namespace headless
