// A phone-book data file opened into the memory image; the entries it left,
// saved and opened again on a fresh image, must come back the same. Loads
// that are refused after it (a file that is missing, a folder that cannot be
// read) must leave the image as it was.
//
// Input: byte 0 bit 0 picks the kind (0: system list, 1: phone books), bit 1
// the speed-dial size code (0: 600 entries, 1: 990), bit 2 the kanji-first
// column order; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "directory/data_file_format.h"
#include "directory/data_files.h"
#include "engine/image.h"
#include "engine/speed_dial.h"
#include "fuzz/fuzz_support.h"

namespace {

void FreshPool(std::uint8_t sizeCode) {
  fuzz::FreshImage();
  g_SpeedDialMemorySize = sizeCode;
  ClearPortPhoneBooks(sizeCode);
  ClearSystemSpeedDial(sizeCode);
}

int Open(int kind, const char* name) {
  g_DataFolderPath = fuzz::ScratchFolder().string() + "/";
  g_DataFileName = name;
  return LoadDataFile(kind);
}

// Loads of both kinds that cannot open or read their file answer the
// failure and change no byte of the image.
void ExpectRefusedLoadsChangeNothing() {
  static const bool folderMade = std::filesystem::create_directory(fuzz::ScratchFolder() / "folder.vxdat");
  (void)folderMade;
  static const auto before = std::make_unique<MemoryImage>();
  std::memcpy(before.get(), &g_Image, sizeof g_Image);
  for (const char* name : {"missing.vxdat", "folder.vxdat"}) {
    for (const int kind : {1, 2}) {
      if (Open(kind, name) != kDataFileFailed) {
        std::fprintf(stderr, "kind %d from %s: not refused\n", kind, name);
        std::abort();
      }
      if (std::memcmp(&g_Image, before.get(), sizeof g_Image) == 0) continue;
      const auto* now = reinterpret_cast<const std::uint8_t*>(&g_Image);
      const auto* then = reinterpret_cast<const std::uint8_t*>(before.get());
      for (std::size_t i = 0; i < sizeof g_Image; ++i) {
        if (now[i] != then[i]) {
          std::fprintf(stderr, "kind %d from %s: refused, but image byte %zu changed\n", kind, name, i);
          std::abort();
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int kind = 1 + (data[0] & 1);
  const auto sizeCode = static_cast<std::uint8_t>(1 + ((data[0] >> 1) & 1));
  g_CsvKanjiFirst = (data[0] >> 2) & 1;
  FreshPool(sizeCode);
  fuzz::WriteFile(fuzz::ScratchFolder() / "opened.vxdat", fuzz::Bytes(data + 1, size - 1));
  if (Open(kind, "opened.vxdat") != kDataFileDone) return 0;
  ExpectRefusedLoadsChangeNothing();

  const auto* pool = reinterpret_cast<const std::uint8_t*>(SpeedDialPool());
  const std::vector<std::uint8_t> opened(pool, pool + sizeof g_SystemSpeedDial);
  g_DataFileName = "saved.vxdat";
  if (SaveDataFile(kind) != kDataFileDone) return 0;
  FreshPool(sizeCode);
  if (Open(kind, "saved.vxdat") != kDataFileDone) return 0;
  if (std::memcmp(opened.data(), pool, opened.size()) == 0) return 0;
  for (std::size_t i = 0; i < opened.size(); ++i) {
    if (opened[i] != pool[i]) {
      std::fprintf(stderr, "entry %zu byte %zu: %02X opened, %02X after saving and opening again\n",
                   i / sizeof(SpeedDialEntry), i % sizeof(SpeedDialEntry), opened[i], pool[i]);
      std::abort();
    }
  }
  return 0;
}
