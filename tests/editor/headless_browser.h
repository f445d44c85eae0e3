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

// The DOM of the page at url after its scripts ran (--dump-dom), or nothing
// when chromium did not end well within limit. profile: a new empty folder.
// With settle above 0 the DOM is taken after that much virtual time, which
// stands still while a request is open: time for a page's own posts and
// loads after its load event.
inline std::optional<std::string> DumpDom(const std::string& chromium, const std::string& url,
                                          const std::filesystem::path& profile,
                                          std::chrono::seconds limit = std::chrono::seconds(90),
                                          std::chrono::milliseconds settle = {}) {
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
  if (settle.count() > 0) args.push_back("--virtual-time-budget=" + std::to_string(settle.count()));
  args.push_back("--dump-dom");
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
  std::string dom;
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
    dom.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  if (!ended) kill(-child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  kill(-child, SIGKILL);  // helpers left behind
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return dom;
}

}  // namespace headless
