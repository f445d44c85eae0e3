#include "platform/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The lookup of the system follows at most this many links.
constexpr int kMaxLinks = 40;

// The file that the path names once its links are followed; empty when the
// chain does not end or a link cannot be read.
fs::path FollowLinks(fs::path path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path link = fs::read_symlink(path, error);
    if (error) return {};
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return {};
}

// The umask of the process, read without changing it; 022 when the system
// does not tell.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  }
  return 022;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;  // also EFBIG beyond the file-size limit
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// The folder's own entry to the disk, so that the rename lasts; a failure
// changes nothing of what the caller already has.
void SyncFolder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool ReplaceFileContents(const fs::path& target, std::string_view bytes) {
  const fs::path file = FollowLinks(target);
  if (file.empty() || !file.has_filename()) return false;
  struct stat old {};
  const bool exists = stat(file.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return false;

  const fs::path folder = file.parent_path();
  std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(pattern.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(pattern.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace platform
