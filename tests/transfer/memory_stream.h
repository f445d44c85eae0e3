#pragma once
// A byte stream in memory: the peer's side is a script of chunks that arrive,
// waits that run out and read errors; after the script the peer has closed.
// What is written is kept, and writing can be made to fail after n bytes.

#include <algorithm>
#include <chrono>
#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "transfer/byte_stream.h"

class MemoryStream : public CByteStream {
 public:
  // Bytes that arrive together; one Read hands out at most one chunk.
  MemoryStream& Arrive(std::string bytes) {
    script_.push_back({Step::Kind::Data, std::move(bytes)});
    return *this;
  }
  // The next Read's wait runs out.
  MemoryStream& WaitRunsOut() {
    script_.push_back({Step::Kind::TimeOut, {}});
    return *this;
  }
  // The next Read fails.
  MemoryStream& ReadFails() {
    script_.push_back({Step::Kind::Error, {}});
    return *this;
  }

  int Read(char* buffer, int size, std::chrono::milliseconds timeout) override {
    waits.push_back(timeout);
    if (script_.empty()) return 0;
    Step& step = script_.front();
    if (step.kind != Step::Kind::Data) {
      const Step::Kind kind = step.kind;
      script_.pop_front();
      return kind == Step::Kind::TimeOut ? kTimedOut : -1;
    }
    const int n = std::min<int>(size, static_cast<int>(step.bytes.size()));
    std::copy_n(step.bytes.data(), n, buffer);
    step.bytes.erase(0, static_cast<std::size_t>(n));
    if (step.bytes.empty()) script_.pop_front();
    return n;
  }

  int Write(const char* bytes, int length) override {
    writes.push_back(length);
    if (failAfter >= 0 && static_cast<int>(written.size()) >= failAfter) return -1;
    int n = std::min(length, maxPerWrite);
    if (failAfter >= 0) n = std::min(n, failAfter - static_cast<int>(written.size()));
    written.append(bytes, static_cast<std::size_t>(n));
    return n;
  }

  // What is still to arrive, concatenated.
  std::string Unread() const {
    std::string rest;
    for (const Step& step : script_) rest += step.bytes;
    return rest;
  }

  std::string written;
  std::vector<int> writes;                       // length asked of each Write
  std::vector<std::chrono::milliseconds> waits;  // time-out of each Read
  int failAfter = -1;      // writing fails once this many bytes went out
  int maxPerWrite = INT_MAX;  // a Write takes at most this many bytes

 private:
  struct Step {
    enum class Kind { Data, TimeOut, Error } kind;
    std::string bytes;
  };
  std::deque<Step> script_;
};
