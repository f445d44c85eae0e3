#pragma once
// Folders, disk space and memory of this PC.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The folder of the program file, ending in "/"; chosen: empty when it cannot
// be read.
std::string ProgramFolder();

// The current working folder, without a trailing "/" (except for "/" itself);
// empty when it cannot be read.
std::string CurrentFolder();

struct DiskSpace {
  std::uint64_t freeBytes = 0;       // every free byte of the file system
  std::uint64_t availableBytes = 0;  // the free bytes this user may write
};

// The free space of the file system that holds path (a file or a folder);
// nothing when the path does not exist or cannot be asked.
std::optional<DiskSpace> FreeDiskSpace(const std::string& path);

// Physical memory available for new work, in bytes; nothing when unknown.
std::optional<std::uint64_t> AvailableMemory();

}  // namespace platform
