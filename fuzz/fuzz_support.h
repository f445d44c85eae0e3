#pragma once
// Shared parts of the fuzz targets: the memory image as start-up leaves it,
// restored before every input, and a scratch folder for the inputs that the
// code reads from files.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "directory/speed_dial_store.h"
#include "engine/image.h"
#include "engine/startup.h"

namespace fuzz {

// The input as bytes of text.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The image, the browser's edit copy and the duplicate report as start-up
// leaves them; the first call runs the start-up.
inline void FreshImage() {
  struct Snapshot {
    MemoryImage image;
    SpeedDialEntry editCopy[kSpeedDialPoolEntries];
  };
  static const std::unique_ptr<Snapshot> start = [] {
    InitMemoryImage();
    auto snapshot = std::make_unique<Snapshot>();
    std::memcpy(&snapshot->image, &g_Image, sizeof g_Image);
    std::memcpy(snapshot->editCopy, g_SpeedDialEditCopy, sizeof g_SpeedDialEditCopy);
    return snapshot;
  }();
  std::memcpy(&g_Image, &start->image, sizeof g_Image);
  std::memcpy(g_SpeedDialEditCopy, start->editCopy, sizeof g_SpeedDialEditCopy);
  std::memset(g_DuplicateList, 0, sizeof g_DuplicateList);
  g_DuplicateCheck = 0;
  g_DuplicateCount = 0;
  g_DuplicatePort = 0;
  g_PhoneBookDataLoaded = 0;
}

// A folder of this process under the system's temporary folder, removed
// when the process ends normally.
inline const std::filesystem::path& ScratchFolder() {
  // Never destroyed, so that the removal at exit can still read it.
  static const std::filesystem::path* const folder = [] {
    auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("vx-fuzz-" + std::to_string(getpid())));
    std::filesystem::remove_all(*path);
    std::filesystem::create_directories(*path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return path;
  }();
  return *folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
