// Saving and loading the whole phone-book data: the system list and all
// per-extension phone books, each entry filled, at both memory sizes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "directory/data_file_format.h"
#include "directory/data_files.h"
#include "directory/speed_dial_store.h"
#include "engine/image.h"
#include "engine/speed_dial.h"
#include "platform/cp932.h"

namespace {

namespace fs = std::filesystem;

SpeedDialTextRecord Record(const std::string& number, const std::string& name, const std::string& kana, char group) {
  SpeedDialTextRecord record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(record.number, number.data(), std::min(number.size(), sizeof record.number - 1));
  std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name - 1));
  std::memcpy(record.kana, kana.data(), std::min(kana.size(), sizeof record.kana - 1));
  record.group = group;
  return record;
}

// Half-width katakana from the byte range 0xB1-0xDD, two per entry, so
// that the names spread over the name-order lists as a real list does.
std::string KanaName(int n) {
  std::string kana;
  kana += static_cast<char>(0xB1 + n % 45);
  kana += static_cast<char>(0xB1 + n / 45 % 45);
  return kana + platform::Utf8ToCp932("ｼｮｳｼﾞ");
}

// Every entry of size code `code` with a 12-digit number and both names;
// with `sameNames` every entry carries the same two names.
void FillImage(std::uint8_t code, bool sameNames) {
  ResetMemoryImage();
  g_SpeedDialMemorySize = code;
  ClearPortPhoneBooks(code);
  ClearSystemSpeedDial(code);
  std::memset(&g_FileHeaderFields, ' ', sizeof g_FileHeaderFields);
  const std::string kanji[] = {platform::Utf8ToCp932("山田商事株式会社"), platform::Utf8ToCp932("髙橋工業"),
                               platform::Utf8ToCp932("表示器製作所"), platform::Utf8ToCp932("鈴木")};
  const int systemEntries = code == 2 ? 990 : 600;
  for (int n = 0; n < systemEntries; ++n) {
    const int v = sameNames ? 0 : n * 7919 % 2025;
    SpeedDialTextRecord record = Record("03" + std::to_string(10000000 + n * 7919), kanji[v % 4], KanaName(v),
                                        static_cast<char>('0' + n % 8));
    StoreSystemSpeedDial(n, record);
  }
  for (int p = 101; p <= 128; ++p) {
    for (int k = code == 2 ? 990 : 980; k <= 999; ++k) {
      SpeedDialTextRecord record =
          Record("090" + std::to_string(10000000 + p * 1000 + k), kanji[k % 4], KanaName(p * k), '0');
      StorePortSpeedDial(p, k, record);
    }
  }
}

class DataFolder {
 public:
  DataFolder() : folder_(fs::temp_directory_path() / ("vx-bench-" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
    g_DataFolderPath = folder_.string() + "/";
  }
  ~DataFolder() { fs::remove_all(folder_); }

 private:
  fs::path folder_;
};

void Save(const char* system, const char* books) {
  g_DataFileName = system;
  SaveDataFile(1);
  g_DataFileName = books;
  SaveDataFile(2);
}

// Argument: the size code (1: 600 entries, 2: 990).
void BM_SaveSystemListAndPhoneBooks(benchmark::State& state) {
  DataFolder folder;
  FillImage(static_cast<std::uint8_t>(state.range(0)), false);
  g_CsvKanjiFirst = 1;
  for (auto _ : state) {
    Save("sys-tan.txt", "tel-tan.txt");
  }
}
BENCHMARK(BM_SaveSystemListAndPhoneBooks)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void Load(benchmark::State& state, bool sameNames) {
  DataFolder folder;
  FillImage(static_cast<std::uint8_t>(state.range(0)), sameNames);
  g_CsvKanjiFirst = 0;
  Save("system.vxdat", "books.vxdat");
  for (auto _ : state) {
    g_DataFileName = "system.vxdat";
    LoadDataFile(1);
    g_DataFileName = "books.vxdat";
    LoadDataFile(2);
    benchmark::DoNotOptimize(g_SystemSpeedDial);
  }
}

void BM_LoadSystemListAndPhoneBooks(benchmark::State& state) { Load(state, false); }
BENCHMARK(BM_LoadSystemListAndPhoneBooks)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every entry with the same names: each store files behind one long run of
// equal names in the name-order lists.
void BM_LoadSystemListAndPhoneBooksSameNames(benchmark::State& state) { Load(state, true); }
BENCHMARK(BM_LoadSystemListAndPhoneBooksSameNames)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
