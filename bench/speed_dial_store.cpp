// Filling the whole speed-dial pool as the browser editor does with the
// duplicate check on: every page is posted into the edit copy through the
// checked stores and then committed, which files it in the live indexes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "directory/speed_dial_store.h"
#include "engine/image.h"
#include "engine/speed_dial.h"

namespace {

constexpr int kSystemPages = 20;
constexpr int kPhoneBookPages = 14;

SpeedDialTextRecord MakeRecord(unsigned serial, bool withGroup) {
  SpeedDialTextRecord record{};
  std::snprintf(record.number, sizeof record.number, "03-%08u", 10007u * serial % 100000000u);
  // Kana names spread over the collation buckets: half-width katakana and
  // letters, three to eight characters.
  const unsigned length = 3 + serial % 6;
  for (unsigned i = 0; i < length; ++i) {
    const unsigned pick = (serial * 7 + i * 13) % 60;
    record.kana[i] = static_cast<char>(pick < 45 ? 0xB1 + pick : 'A' + (pick - 45));
  }
  // Kanji names of double-byte characters (0x88 0x9F onwards).
  for (unsigned i = 0; i < 8; i += 2) {
    record.name[i] = static_cast<char>(0x88 + serial % 8);
    record.name[i + 1] = static_cast<char>(0x9F + (serial + i) % 90);
  }
  record.group = static_cast<char>(withGroup ? '0' + serial % 8 : '0');
  return record;
}

void BM_FillWholePoolChecked(benchmark::State& state) {
  std::vector<SpeedDialTextRecord> system;
  for (unsigned n = 0; n < 990; ++n) system.push_back(MakeRecord(n, true));
  std::vector<SpeedDialTextRecord> books;
  for (unsigned i = 0; i < 28 * 10; ++i) books.push_back(MakeRecord(5000 + i, false));

  for (auto _ : state) {
    state.PauseTiming();
    ResetMemoryImage();
    g_SpeedDialMemorySize = 1;
    ClearPortPhoneBooks(1);
    ClearSystemSpeedDial(1);
    ChangeSpeedDialMemorySize(2);
    g_DuplicateCheck = 1;
    state.ResumeTiming();

    CommitSpeedDialEdits(0, 0, 2);
    for (int page = 1; page <= kSystemPages; ++page) {
      g_DuplicateCount = 0;
      for (int n = 50 * (page - 1); n < 50 * page && n < 990; ++n) {
        SpeedDialTextRecord record = system[n];
        StoreSystemSpeedDialChecked(n, record, 0);
      }
      CommitSpeedDialEdits(1, page, 1);
    }
    for (int page = 1; page <= kPhoneBookPages; ++page) {
      g_DuplicateCount = 0;
      for (const int position : {99 + 2 * page, 100 + 2 * page}) {
        for (int k = 990; k <= 999; ++k) {
          SpeedDialTextRecord record = books[(position - 101) * 10 + (k - 990)];
          StorePortSpeedDialChecked(position, k, record, 0);
        }
      }
      CommitSpeedDialEdits(1, page, 2);
    }
    CommitSpeedDialEdits(1, 0, 2);
    benchmark::DoNotOptimize(g_SystemSpeedDial);
    if (g_DuplicateCount != 0) state.SkipWithError("the fill met a duplicate number");
  }
}
BENCHMARK(BM_FillWholePoolChecked)->Unit(benchmark::kMillisecond);

}  // namespace
