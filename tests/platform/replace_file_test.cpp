// Replacing a file whole: what the target holds afterwards, what it still
// holds after a failure, and that no temporary file is left either way.

#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/file_size_limit.h"
#include "tests/transfer/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The bytes of a file; empty for anything else (a folder, a link that leads nowhere).
std::string ReadFile(const fs::path& path) {
  std::error_code error;
  // The overload with an error code answers false for a loop of links, where the other one would
  // throw.
  if (!fs::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every name below the folder, sorted, folders with a trailing "/".
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // symlink_status describes the link itself, so a link is listed without a slash wherever it
    // leads.
    const bool isFolder = fs::is_directory(entry.symlink_status());
    // lexically_relative works on the path's text alone and so doesn't resolve links on the way.
    names.push_back(entry.path().lexically_relative(folder).string() + (isFolder ? "/" : ""));
  }
  // Directory iteration has no defined order, and the lists are compared element by element.
  std::sort(names.begin(), names.end());
  return names;
}

using ReplaceFileTest = TempFolderTest;

TEST_F(ReplaceFileTest, TheTargetHoldsTheBytesAndNothingIsLeftBeside) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> arrange;  // in the folder, before
    const char* target;
    const char* holder;  // the file that holds the bytes afterwards
    std::vector<std::string> tree;
  };
  const Case cases[] = {
      {"a new file", [](const fs::path&) {}, "data.txt", "data.txt", {"data.txt"}},
      {"an earlier file", [](const fs::path& f) { WriteFile(f / "data.txt", "earlier and longer"); }, "data.txt",
       "data.txt", {"data.txt"}},
      {"a link into another folder",
       [](const fs::path& f) {
         fs::create_directory(f / "other");
         WriteFile(f / "other" / "real.txt", "earlier");
         // A relative link is resolved from the folder that holds it, here the scratch folder, and
         // not from the working directory.
         fs::create_symlink("other/real.txt", f / "data.txt");
       },
       "data.txt", "other/real.txt", {"data.txt", "other/", "other/real.txt"}},
      {"a chain of links",
       [](const fs::path& f) {
         fs::create_directory(f / "other");
         WriteFile(f / "other" / "real.txt", "earlier");
         // This link is absolute and the next one relative, so following the chain takes both ways
         // of resolving.
         fs::create_symlink(f / "other" / "real.txt", f / "other" / "second");
         fs::create_symlink("other/second", f / "data.txt");
       },
       "data.txt", "other/real.txt", {"data.txt", "other/", "other/real.txt", "other/second"}},
      {"a link to a file not there yet",
       [](const fs::path& f) {
         fs::create_directory(f / "other");
         fs::create_symlink("other/new.txt", f / "data.txt");
       },
       "data.txt", "other/new.txt", {"data.txt", "other/", "other/new.txt"}},
      {"a file of the old temporary name stays",
       [](const fs::path& f) { WriteFile(f / "data.txt.tmp", "unrelated"); }, "data.txt", "data.txt",
       {"data.txt", "data.txt.tmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so the tree afterwards holds what the case arranged
    // and what the call added.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.arrange(folder_);
    EXPECT_TRUE(platform::ReplaceFileContents(folder_ / c.target, "new bytes"));
    // Reading the holder and not the target shows that the link was followed: had the link itself
    // been overwritten, other/real.txt would still say "earlier".
    EXPECT_EQ(ReadFile(folder_ / c.holder), "new bytes");
    // A temporary file left behind would show up here as an extra name.
    EXPECT_EQ(Tree(folder_), c.tree);
  }
  // Depends on the case with data.txt.tmp being the last in the table, since the folder is cleared
  // at the start of a round and not at its end.
  EXPECT_EQ(ReadFile(folder_ / "data.txt.tmp"), "unrelated");
}

TEST_F(ReplaceFileTest, AFailureLeavesTheTargetAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> arrange;
    const char* target;
    rlim_t sizeLimit;  // 0: none
  };
  const Case cases[] = {
      {"the disk fills up", [](const fs::path& f) { WriteFile(f / "data.txt", "earlier"); }, "data.txt", 4},
      {"the disk fills up behind a link",
       [](const fs::path& f) {
         fs::create_directory(f / "other");
         WriteFile(f / "other" / "real.txt", "earlier");
         fs::create_symlink("other/real.txt", f / "data.txt");
       },
       "data.txt", 4},
      {"the target is a folder", [](const fs::path& f) { fs::create_directory(f / "data.txt"); }, "data.txt", 0},
      {"the folder is missing", [](const fs::path&) {}, "missing/data.txt", 0},
      {"a loop of links", [](const fs::path& f) { fs::create_symlink("data.txt", f / "data.txt"); }, "data.txt",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Must run before the size limit is set: "earlier" has seven bytes and could not be written
    // whole under a limit of four.
    c.arrange(folder_);
    const std::vector<std::string> tree = Tree(folder_);
    std::vector<std::string> contents;
    // Folders and links that lead nowhere give an empty string, which keeps contents and tree in
    // step by index.
    for (const std::string& name : tree) contents.push_back(ReadFile(folder_ / name));
    {
      // A pointer, because some cases run without a limit. The block ends the limit right after
      // the call, as it holds for every file the process writes, test output included.
      std::unique_ptr<FileSizeLimit> limit;
      if (c.sizeLimit > 0) limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
      // The new text has 20 bytes, so under a limit of four the write breaks off partway.
      EXPECT_FALSE(platform::ReplaceFileContents(folder_ / c.target, "new and longer bytes"));
    }
    // The same names as before means that no temporary file stayed and, for a missing folder, that
    // none was created.
    EXPECT_EQ(Tree(folder_), tree);
    for (std::size_t i = 0; i < tree.size(); ++i) EXPECT_EQ(ReadFile(folder_ / tree[i]), contents[i]) << tree[i];
  }
}

TEST_F(ReplaceFileTest, TheNewFileKeepsThePermissionsOfTheOneItReplaces) {
  const fs::path target = folder_ / "data.txt";
  WriteFile(target, "earlier");
  // Mode 0640, set explicitly so that the result doesn't depend on the umask of the run.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(platform::ReplaceFileContents(target, "new"));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A file made new takes 0666 less the umask.
  const mode_t mask = umask(027);
  ASSERT_TRUE(platform::ReplaceFileContents(folder_ / "new.txt", "new"));
  umask(mask);
  EXPECT_EQ(fs::status(folder_ / "new.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
