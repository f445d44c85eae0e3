#pragma once
// Case runners of the handler-family tests: commands typed into port 1 on a
// fresh (or set-up) image, the line they leave and the image bytes they
// change, listed by engine_test_support.h; and the suites of fixture
// families.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/handler_family.h"
#include "engine/image.h"
#include "engine_test_support.h"

namespace engine_test {

// Every test starts and ends with a zeroed image.
class FreshImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryImage(); }
  void TearDown() override { ResetMemoryImage(); }
};

// A suite that runs with a fixture family installed alone; the program's
// families come back after it.
template <const HandlerFamily& Family, typename Base = ::testing::Test>
class FixtureFamilyTest : public Base {
 protected:
  static void SetUpTestSuite() {
    const HandlerFamily* families[] = {&Family};
    InstallHandlerFamilies(families);
  }
  static void TearDownTestSuite() { InstallHandlerFamilies(AllHandlerFamilies()); }
};

// Each case on a zeroed image that setUp() then prepares: the line its keys
// leave and the bytes they change, as changesOf(before) lists them.
template <typename Case, typename ChangesOf>
void RunCases(std::span<const Case> cases, ChangesOf changesOf,
              const std::function<void()>& setUp = [] {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMemoryImage();
    setUp();
    const std::vector<std::uint8_t> before = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(changesOf(before), c.changes);
  }
}

// A case whose changes are listed in image order.
struct KeyCase {
  const char* keys;
  const char* line;
  std::vector<std::string> changes;
};

// The cases with the given areas named (ChangesNamed).
inline void RunKeyCases(const std::vector<KeyCase>& cases, const std::vector<NamedArea>& areas,
                        const std::function<void()>& setUp = [] {}) {
  const auto changesOf = [&areas](const std::vector<std::uint8_t>& before) {
    return ChangesNamed(before, areas);
  };
  RunCases(std::span(cases), changesOf, setUp);
}

// A case whose changes are compared as a set.
struct KeysCase {
  const char* keys;
  const char* line;
  Changes changes;
};

// A family's ChangesIn with its areas.
using ChangesFunction = Changes (*)(const std::vector<std::uint8_t>& before);

inline void ExpectCases(std::span<const KeysCase> cases, ChangesFunction changes) {
  RunCases(cases, changes);
}

// Types each command on the image that start() sets up (a zeroed one unless
// given): the entry must end in "--P" and leave the image as it was.
inline void ExpectRefused(std::span<const char* const> commands,
                          const std::function<void()>& start = ResetMemoryImage) {
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    start();
    const std::vector<std::uint8_t> before = Snapshot();
    Type(command);
    EXPECT_EQ(Line(), "--P");
    EXPECT_EQ(ChangesSince(before), std::vector<std::string>{});
  }
}

inline void ExpectRefused(std::initializer_list<const char*> commands,
                          const std::function<void()>& start = ResetMemoryImage) {
  ExpectRefused(std::span(commands.begin(), commands.size()), start);
}

// Keys and the line they leave, typed in order on the image as it is.
using ShownLine = std::pair<const char*, const char*>;

inline void ExpectLines(std::span<const ShownLine> shown) {
  for (const auto& [keys, line] : shown) {
    SCOPED_TRACE(keys);
    Type(keys);
    EXPECT_EQ(Line(), line);
  }
}

// A write, the line after it, the bytes it changes, and a read with its line.
struct WriteReadCase {
  const char* write;
  const char* written;
  std::vector<std::string> changes;
  const char* read;
  const char* shown;
};

// Runs each case on the image that start() sets up; changesOf lists the
// changed bytes (RowChangesSince with the family's areas).
template <typename Start, typename ChangesOf>
void ExpectWritesAndReads(std::initializer_list<WriteReadCase> cases, Start start,
                          ChangesOf changesOf) {
  for (const WriteReadCase& c : cases) {
    SCOPED_TRACE(c.write);
    start();
    const std::vector<std::uint8_t> before = Snapshot();
    Type(c.write);
    EXPECT_EQ(Line(), c.written);
    EXPECT_EQ(changesOf(before), c.changes);
    Type(c.read);
    EXPECT_EQ(Line(), c.shown) << c.read;
  }
}

}  // namespace engine_test
