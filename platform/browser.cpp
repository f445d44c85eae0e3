#include "platform/browser.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// chosen: the BROWSER setting names one program (no arguments, no list); without
// it the launchers come first, as they honour the desktop's choice of browser.
constexpr std::string_view kCandidates[] = {"xdg-open", "x-www-browser", "firefox-esr", "firefox",
                                            "chromium"};

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string SearchPath(std::string_view name, std::string_view searchPath) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    std::string path(name);
    return IsExecutableFile(path) ? path : std::string();
  }
  size_t start = 0;
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    std::string_view folder = searchPath.substr(start, end - start);
    if (!folder.empty()) {
      std::string path(folder);
      path += '/';
      path += name;
      if (IsExecutableFile(path)) return path;
    }
    start = end + 1;
  }
  return {};
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string FindBrowser(std::string_view setting, std::string_view searchPath) {
  if (std::string found = SearchPath(setting, searchPath); !found.empty()) return found;
  for (std::string_view name : kCandidates) {
    if (std::string found = SearchPath(name, searchPath); !found.empty()) return found;
  }
  return {};
}

bool StartBrowser(const std::string& url) {
  // chosen: only web addresses; anything else could be taken for an option or a
  // local file by the browser.
  if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) return false;
  const char* setting = std::getenv("BROWSER");
  const char* searchPath = std::getenv("PATH");
  std::string program = FindBrowser(setting ? setting : "", searchPath ? searchPath : "");
  if (program.empty()) return false;

  // Everything the children need is prepared here: between fork and exec only
  // async-signal-safe calls are made.
  std::string arg0 = program;
  std::string arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  long maxFd = sysconf(_SC_OPEN_MAX);
  if (maxFd < 0) maxFd = 1024;
  sigset_t none;
  sigemptyset(&none);

  // Fork twice so that the browser is not our child: it needs no reaping and
  // keeps running when this program ends.
  pid_t middle = fork();
  if (middle < 0) return false;
  if (middle == 0) {
    setsid();
    pid_t browser = fork();
    if (browser == 0) {
      sigprocmask(SIG_SETMASK, &none, nullptr);
      // No socket or file of ours reaches the browser.
      if (close_range(3, ~0U, 0) != 0) {
        for (long fd = 3; fd < maxFd; ++fd) close(static_cast<int>(fd));
      }
      execv(argv[0], argv);
      _exit(127);
    }
    _exit(browser < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
