/*
 * Produces page files on disk. A value script goes through the speed-dial edit exchange (when
 * g_DuplicateCheck is 1), value collection, escaping and a write into the work folder; a template
 * is read, line-converted and written to the temporary page. Both outputs get their path from
 * PageFilePath and end in WriteFile, which removes a partly written file. The exchange has to run
 * before the values are read, because the speed-dial readers then use the edit copy.
 */
#include "editor/page_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "directory/speed_dial_store.h"
#include "editor/page_values.h"
#include "ui/ui.h"

namespace {

// chosen: the message names the error by its errno value.
void ShowFileError(ui::Window owner, int error) {
  ui::ShowWarning("THMLファイルCloseERR。: " + std::to_string(error), owner);
}

// The decimal value of the two characters after the first "_", up to the
// first that is not a digit (0 when there is none).
int PageNumberOf(std::string_view scriptName) {
  const std::size_t underscore = scriptName.find('_');
  if (underscore == std::string_view::npos) return 0;
  int page = 0;
  // "16tansyuku_01m.js" gives 1: substr takes "01" and the leading zero adds nothing. A name
  // ending at the underscore gives 0.
  for (char c : scriptName.substr(underscore + 1, 2)) {
    if (c < '0' || c > '9') break;
    page = page * 10 + (c - '0');
  }
  return page;
}

// Writes the bytes to path, replacing any file there. A failed write or close
// shows the error box and removes what was written: the worker then answers
// 404 instead of sending a cut page or script.
bool WriteFile(const std::string& path, std::string_view bytes, ui::Window owner) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  int error = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) error = errno;
  // Buffered bytes may reach the disk only here, so the close is checked too. An earlier write
  // error is kept, since it is the first cause.
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  ShowFileError(owner, error);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return false;
}

}  // namespace

std::string PageFilePath(std::string_view rootFolder, std::string_view urlPath) {
  std::string path;
  path.reserve(rootFolder.size() + urlPath.size());
  // Both parts run through one loop so that the seam is reduced as well: "/www/" and "\a.js" give
  // "/www/a.js". No separator is added where both parts lack one.
  for (std::string_view part : {rootFolder, urlPath}) {
    for (char c : part) {
      if (c == '\\') c = '/';
      if (c == '/' && !path.empty() && path.back() == '/') continue;
      path += c;
    }
  }
  return path;
}

std::string MakePrivateRunFolder() {
  std::vector<std::filesystem::path> bases;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    bases.emplace_back(runtime);
  }
  std::error_code error;
  if (std::filesystem::path temp = std::filesystem::temp_directory_path(error); !error) bases.push_back(temp);
  for (const std::filesystem::path& base : bases) {
    // mkdtemp replaces the six X in place, so name holds the real folder afterwards. On failure
    // the next base is tried.
    std::string name = (base / "phonebook-setup-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr) return name;  // made with mode 0700
  }
  return {};
}

int BuildPageScript(const PageFolder& folder, std::string_view urlPath, int& dataPosted,
                    std::string& fileName) {
  std::string scriptName;
  for (char c : urlPath) {
    if (c != '\\') scriptName += c;
  }
  // This runs before the early returns below, so the exchange happens and dataPosted is cleared
  // even when no script gets written.
  if (g_DuplicateCheck == 1) {
    if (dataPosted != 0) {
      const int kind = urlPath.find("16tansyuku_") != std::string_view::npos ? 1 : 0;
      CommitSpeedDialEdits(1, PageNumberOf(scriptName), kind);
      dataPosted = 0;
    } else {
      CommitSpeedDialEdits(0, 0, 2);
    }
  }
  if (folder.workFolder.empty()) return 0;
  std::string values;
  BuildPageValues(scriptName, values);
  // Each expanded field adds at least a comma, so empty text means that the script name gave no
  // fields at all.
  if (values.empty()) return 0;
  const std::string path = PageFilePath(folder.workFolder, urlPath);
  if (!WriteFile(path, PageScriptText(values), folder.owner)) return 0;
  fileName = path;
  return 1;
}

int BuildPageFromTemplate(const PageFolder& folder, std::string_view urlPath,
                          std::string_view tempPageName) {
  const std::string source = PageFilePath(folder.rootFolder, urlPath);
  std::error_code status;
  // Opening a folder for reading can succeed on POSIX systems, so anything but a regular file is
  // turned away first.
  if (!std::filesystem::is_regular_file(source, status)) return 0;
  std::FILE* file = std::fopen(source.c_str(), "rb");
  if (file == nullptr) return 0;
  std::string text(kPageBufferSize - 1, '\0');
  const std::size_t read = std::fread(text.data(), 1, text.size(), file);
  int error = std::ferror(file) ? errno : 0;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error != 0) ShowFileError(folder.owner, error);
  text.resize(read);
  // Without a zero byte find gives npos, and min then keeps the full length.
  text.resize(std::min(text.size(), text.find('\0')));

  std::string page;
  page.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') page += '\r';
    page += c;
  }
  return WriteFile(PageFilePath({}, tempPageName), page, folder.owner) ? 1 : 0;
}
