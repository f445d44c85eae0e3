/*
 * Answers questions about this PC from /proc and system calls. The functions share no state, so
 * each call asks the system anew, and a failure comes back as an empty text or as nothing.
 */
#include "platform/system_info.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace platform {

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no NUL and cuts a long path without an error, so a result that fills the buffer
  // counts as cut.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  std::string path(buffer.data(), static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return buffer.data();
}

std::optional<DiskSpace> FreeDiskSpace(const std::string& path) {
  struct statvfs fs {};
  if (path.empty() || statvfs(path.c_str(), &fs) != 0) return std::nullopt;
  std::uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  return DiskSpace{static_cast<std::uint64_t>(fs.f_bfree) * unit,
                   static_cast<std::uint64_t>(fs.f_bavail) * unit};
}

std::optional<std::uint64_t> AvailableMemory() {
  // The kernel's own estimate of what can be used without swapping.
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t value = 0;
  std::string unit;
  while (meminfo >> key >> value >> unit) {
    // The file counts in units of 1024 bytes; without this line the loop ends and the free memory
    // from sysinfo stands in.
    if (key == "MemAvailable:") return value * 1024;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
}

}  // namespace platform
