// Writes the browser editor's page templates from the page-field table.
//
//   make-page-templates FOLDER          write every file into FOLDER
//   make-page-templates --check FOLDER  compare FOLDER with what would be
//                                       written; 1 when anything differs

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "tools/page_templates.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so under --check it counts as differing
// unless the expected text is empty too.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers 0, 1 when a check found differences, or 2 at the first failure, which leaves the files
// already written in place.
int Run(const fs::path& folder, bool check) {
  int differences = 0;
  std::set<std::string> written;
  for (const auto& [name, utf8] : page_templates::MakePageTemplates(g_PageFieldTable)) {
    const auto bytes = page_templates::ToFileBytes(utf8);
    if (!bytes) {
      std::fprintf(stderr, "%s: text without a CP932 form\n", name.c_str());
      return 2;
    }
    written.insert(name);
    const fs::path path = folder / name;
    if (check) {
      if (!fs::exists(path)) {
        std::printf("missing: %s\n", name.c_str());
        ++differences;
      } else if (ReadFile(path) != *bytes) {
        std::printf("differs: %s\n", name.c_str());
        ++differences;
      }
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << *bytes;
    // Flushing here brings out a failed open or a full disk, which the destructor would swallow.
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return 2;
    }
  }
  std::error_code error;
  // With the error code, a folder that cannot be opened yields no entries and is reported after
  // the loop.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (written.count(name) == 0) {
      std::printf("not generated: %s\n", name.c_str());
      // After a write, a leftover file is only named and the result stays 0.
      if (check) ++differences;
    }
  }
  if (error) {
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
    return 2;
  }
  return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
  // A lone argument starting with '-' is refused, so --check without a folder is not taken for a
  // folder name.
  if (!(argc == 2 && argv[1][0] != '-') && !check) {
    std::fprintf(stderr, "usage: %s [--check] FOLDER\n", argv[0]);
    return 2;
  }
  return Run(argv[argc - 1], check);
}
