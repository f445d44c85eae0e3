/*
 * Reads and writes whole files through POSIX calls, manages the ".tmp" work files and converts
 * bytes of text. Failures come back as false or an empty path, not as exceptions from the file
 * calls. MakeUniqueWorkFile reserves a name by creating the file, WriteWorkFile can then fill it,
 * and DeleteTmpFiles finds such files again by their ending.
 */
#include "transfer/work_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;  // also EISDIR for a folder
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  // A read that fails midway leaves no partial content behind.
  if (!ok) bytes.clear();
  return ok;
}

bool WriteWorkFile(const fs::path& path, std::string_view bytes) {
  // Lets a caller pass on the empty path of a failed MakeUniqueWorkFile.
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    // May write less than asked; done moves on by what was taken and the loop sends the rest.
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      ok = false;
    } else {
      done += static_cast<std::size_t>(put);
    }
  }
  // Some write errors show up only on closing. After a failure the file stays, perhaps cut short,
  // and the caller removes it.
  if (close(fd) != 0) ok = false;
  return ok;
}

std::string MakeUniqueWorkFile(const fs::path& folder) {
  // mkstemps replaces the six X in this string itself; its 4 is the length of ".tmp".
  std::string pattern = (folder / "vxXXXXXX.tmp").string();
  // mkstemps creates the file new (never an existing one), mode 0600.
  const int fd = mkstemps(pattern.data(), 4);
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

void DeleteTmpFiles(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code kind;
    if (name.ends_with(".tmp") && !it->is_directory(kind)) {
      // Separate from the loop's error, so one file that can't be deleted doesn't end the sweep.
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

std::string WithCrLf(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (const char c : bytes) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}
