/*
 * Checks what the program learns about its surroundings: folders, disk space, memory and network
 * addresses. The values differ from machine to machine, so most checks compare them with another
 * source, such as /proc or sysconf, or test only their form and bounds.
 */
#include "platform/local_address.h"
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ProgramFolder, IsTheFolderOfTheRunningProgramWithATrailingSlash) {
  std::string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The trailing slash makes parent_path strip just the slash, which leaves the folder itself for
  // the comparison.
  EXPECT_EQ(fs::path(folder).parent_path(), fs::canonical("/proc/self/exe").parent_path());
}

TEST(CurrentFolder, FollowsAChangeOfDirectory) {
  std::string before = platform::CurrentFolder();
  ASSERT_FALSE(before.empty());
  // The system reports the working directory with links resolved, so the expected path must be
  // resolved as well.
  fs::path temp = fs::canonical(fs::temp_directory_path());
  ASSERT_EQ(chdir(temp.c_str()), 0);
  EXPECT_EQ(platform::CurrentFolder(), temp.string());
  // The working directory is shared by the whole process, so later tests need it back.
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_EQ(platform::CurrentFolder(), before);
}

TEST(FreeDiskSpace, AnswersForAnExistingFolderOrFileAndNothingElse) {
  auto folder = platform::FreeDiskSpace(fs::temp_directory_path().string());
  ASSERT_TRUE(folder.has_value());
  EXPECT_GT(folder->freeBytes, 0u);
  EXPECT_GE(folder->freeBytes, folder->availableBytes);
  // Leads to the test program, a file and not a folder.
  EXPECT_TRUE(platform::FreeDiskSpace("/proc/self/exe").has_value());
  EXPECT_FALSE(platform::FreeDiskSpace("/no/such/folder/anywhere").has_value());
  EXPECT_FALSE(platform::FreeDiskSpace("").has_value());
}

TEST(AvailableMemory, IsKnownAndBelowTheTotal) {
  auto available = platform::AvailableMemory();
  ASSERT_TRUE(available.has_value());
  // Widened before multiplying, so the product can't overflow a 32-bit long.
  auto total = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) *
               static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  EXPECT_GT(*available, 0u);
  EXPECT_LE(*available, total);
}

TEST(LocalIpv4Addresses, IncludeLoopbackOnceAndAreDotted) {
  auto addresses = platform::LocalIpv4Addresses();
  EXPECT_EQ(std::count(addresses.begin(), addresses.end(), "127.0.0.1"), 1);
  for (const std::string& a : addresses) {
    EXPECT_EQ(std::count(a.begin(), a.end(), '.'), 3) << a;
  }
}

TEST(HostNameIpv4Address, IsEmptyOrDotted) {
  std::string address = platform::HostNameIpv4Address();
  // Empty is accepted, as a machine's host name need not resolve.
  if (!address.empty()) {
    EXPECT_EQ(std::count(address.begin(), address.end(), '.'), 3) << address;
  }
}

}  // namespace
