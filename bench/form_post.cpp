// Hostile form bodies of 200 KB applied to the memory image, as a browser
// page of another program could post them: every field starts a group whose
// later members never come, a flood of empty pairs, and a page's worth of
// ordinary settings repeated until the body is full. The last benchmark runs
// the first of them as a whole request through the request worker, with its
// pauses taken by a clock that does not wait.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "editor/form_post.h"
#include "editor/http_server.h"
#include "editor/request_worker.h"
#include "engine/image.h"
#include "platform/clock.h"
#include "tests/transfer/memory_stream.h"

namespace {

constexpr std::size_t kBodySize = 200 * 1024;

// The text of make(n) for n = 0, 1, ... until the body is kBodySize long.
template <typename Make>
std::string Fill(Make make) {
  std::string body;
  for (int n = 0; body.size() < kBodySize; ++n) body += make(n);
  body.resize(kBodySize);
  return body;
}

std::string Formatted(const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// Groups of settings, of system entries and of one-touch keys, each with its
// first field only: every search for a second member finds none.
std::string LonelyGroupHeads() {
  return Fill([](int n) {
    switch (n % 3) {
      case 0: return Formatted("h185_%06dn1=1&", n);
      case 1: return Formatted("s%03dn1=0312345678&", n % 1000);
      default: return Formatted("i92_101_%06dn1=B&", n);
    }
  });
}

// The first member of one group, then later members of others.
std::string LaterMembers() {
  return "h185_01n1=1&" + Fill([](int n) { return Formatted("h185_%06dn2=1&", n); });
}

std::string EmptyPairs() { return std::string(kBodySize - 10, '&') + "h001_1=123"; }

// Settings that the engine takes, one after the other.
std::string OrdinarySettings() {
  return Fill([](int n) { return Formatted("h001_%d=123&", 1 + n % 2); });
}

void ApplyBody(benchmark::State& state, const std::string& body) {
  ResetMemoryImage();
  for (auto _ : state) benchmark::DoNotOptimize(ApplyFormPost(body));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

void BM_LonelyGroupHeads(benchmark::State& state) { ApplyBody(state, LonelyGroupHeads()); }
void BM_LaterMembers(benchmark::State& state) { ApplyBody(state, LaterMembers()); }
void BM_EmptyPairs(benchmark::State& state) { ApplyBody(state, EmptyPairs()); }
void BM_OrdinarySettings(benchmark::State& state) { ApplyBody(state, OrdinarySettings()); }

BENCHMARK(BM_LonelyGroupHeads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinarySettings)->Unit(benchmark::kMillisecond);

void BM_HostilePostThroughTheWorker(benchmark::State& state) {
  const std::string body = LonelyGroupHeads();
  const std::string request = "POST /16tansyuku_01m.html HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                              "Origin: http://127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  ResetMemoryImage();
  ui::CriticalSection section;
  CEasyHttpServer server(section);
  server.SetPort(0);
  if (server.Start() != 1) {
    state.SkipWithError("the server did not start");
    return;
  }
  platform::ManualClock clock;
  platform::ScopedClock pausesTakeNoTime(clock);
  std::string answer;
  for (auto _ : state) {
    auto stream = std::make_unique<MemoryStream>();
    MemoryStream* peer = stream.get();
    peer->Arrive(request);
    CEasyHttpWorker worker(server.GetConfig(), std::move(stream), {}, &server, {"127.0.0.1", 80});
    worker.InitInstance();
    answer = peer->written.substr(0, 15);
  }
  if (answer != "HTTP/1.0 404 No") state.SkipWithError(("unexpected answer " + answer).c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(request.size()));
  server.Stop();
}
BENCHMARK(BM_HostilePostThroughTheWorker)->Unit(benchmark::kMillisecond);

}  // namespace
