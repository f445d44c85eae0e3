// Engine start-up: the whole memory image brought to its factory state.
// Goal: under 5 ms.

#include <benchmark/benchmark.h>

#include "engine/image.h"
#include "engine/startup.h"

namespace {

void BM_InitMemoryImage(benchmark::State& state) {
  ResetMemoryImage();
  for (auto _ : state) {
    InitMemoryImage();
    benchmark::DoNotOptimize(&g_Image);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InitMemoryImage)->Unit(benchmark::kMicrosecond);

}  // namespace
