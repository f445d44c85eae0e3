// Complete six-key commands through the keypad state machine.

#include <benchmark/benchmark.h>

#include <string_view>

#include "engine/image.h"
#include "engine/keypad.h"

namespace {

void TypeCommand(std::string_view keys) {
  for (char c : keys) {
    g_KeyCode = static_cast<std::uint8_t>(c);
    ProcessProgrammingKey();
  }
}

// A switch written and read back in turn: "*0021#" then "*0020#", port 1.
void BM_SixKeyWrite(benchmark::State& state) {
  ResetMemoryImage();
  g_CurrentPort = 1;
  g_KeySourcePort = 1;
  for (auto _ : state) {
    TypeCommand("*0021#");
    TypeCommand("*0020#");
    benchmark::DoNotOptimize(g_PortRecords[0].line);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SixKeyWrite);

// The same through FeedKey, which also copies the display line per key.
void BM_SixKeyWriteFeedKey(benchmark::State& state) {
  ResetMemoryImage();
  for (auto _ : state) {
    for (char c : std::string_view("*0021#*0020#")) FeedKey(static_cast<std::uint8_t>(c));
    benchmark::DoNotOptimize(g_DisplayCopy);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SixKeyWriteFeedKey);

// Four-digit numbers: a write of seven keys and a read of six ("*9289#").
void BM_FourDigitWriteAndRead(benchmark::State& state) {
  ResetMemoryImage();
  g_CurrentPort = 1;
  g_KeySourcePort = 1;
  for (auto _ : state) {
    TypeCommand("*92891#");
    TypeCommand("*9289#");
    benchmark::DoNotOptimize(g_PortRecords[0].line);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FourDigitWriteAndRead);

}  // namespace
