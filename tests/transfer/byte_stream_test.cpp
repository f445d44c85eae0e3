// Line and body input and output of a connection, on a stream in memory.

#include "transfer/byte_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "tests/transfer/memory_stream.h"
#include "ui/progress_messages.h"
#include "ui/scripted/gtest_ui.h"

namespace {

using std::chrono::milliseconds;
using Lines = std::vector<std::pair<int, std::string>>;

// Every answer of ReadLine with a buffer of size bytes, up to the first 0 or
// -1 after the stream is used up.
Lines ReadAllLines(MemoryStream& stream, int size) {
  Lines lines;
  // Filled with X and not with zeros, so the terminator that ends each recorded text has to come
  // from ReadLine.
  std::vector<char> buffer(static_cast<std::size_t>(size), 'X');
  // The bound ends the case with a buffer of one byte, where ReadLine answers 0 each time and the
  // stream never runs empty.
  for (int guard = 0; guard < 20; ++guard) {
    const int n = stream.ReadLine(buffer.data(), size);
    lines.emplace_back(n, std::string(buffer.data()));
    // An empty line also answers 0, so 0 alone doesn't mean the end; the stream must have nothing
    // left as well.
    if (n <= 0 && stream.Unread().empty()) break;
  }
  return lines;
}

TEST(ReadLine, SplitsAtCrLfOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    // Includes the terminator, so a size of 4 takes three characters at a time. "ab\r\ncd\r\n"
    // then comes as "ab\r" and "\ncd", because a CR LF divided by the cut no longer counts as a
    // line end, and the last CR LF gives 0.
    int size;
    Lines lines;
  };
  const Case cases[] = {
      {"plain", {"abc\r\n"}, 1024, {{3, "abc"}, {0, ""}}},
      {"empty line", {"\r\n"}, 1024, {{0, ""}}},
      {"lone LF", {"a\nb\r\n"}, 1024, {{3, "a\nb"}, {0, ""}}},
      {"lone CR", {"a\rb\r\n"}, 1024, {{3, "a\rb"}, {0, ""}}},
      {"CR CR LF", {"a\r\r\n"}, 1024, {{2, "a\r"}, {0, ""}}},
      {"two lines", {"GET / HTTP/1.1\r\nHost: x\r\n\r\n"}, 1024,
       {{14, "GET / HTTP/1.1"}, {7, "Host: x"}, {0, ""}}},
      {"CR LF across chunks", {"ab\r", "\ncd\r\n"}, 1024, {{2, "ab"}, {2, "cd"}, {0, ""}}},
      {"cut into pieces", {"abcdefg\r\n"}, 4, {{3, "abc"}, {3, "def"}, {1, "g"}, {0, ""}}},
      {"cut between CR and LF", {"ab\r\ncd\r\n"}, 4, {{3, "ab\r"}, {3, "\ncd"}, {0, ""}}},
      {"peer closes in mid-line", {"ab"}, 1024, {{2, "ab"}, {0, ""}}},
      {"buffer of one byte", {"ab\r\n"}, 1, {{0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream stream;
    for (const std::string& chunk : c.chunks) stream.Arrive(chunk);
    Lines lines = ReadAllLines(stream, c.size);
    // The other answers are repeats, collected until the guard ran out.
    if (c.size == 1) lines.resize(1);  // it never takes a byte
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(ReadLine, ReadsOneBytePerReceiveAndStopsAtTheLineEnd) {
  MemoryStream stream;
  stream.Arrive("ab\r\nrest");
  char buffer[16];
  EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), 2);
  // One wait each for a, b, CR and LF. Reading byte by byte is what leaves "rest" in the stream
  // for whoever reads the body.
  EXPECT_EQ(stream.waits.size(), 4u);
  EXPECT_EQ(stream.Unread(), "rest");
}

TEST(ReadLine, AnswersMinusOneOnAReadError) {
  MemoryStream stream;
  stream.Arrive("ab").ReadFails();
  char buffer[16];
  EXPECT_EQ(stream.ReadLine(buffer, sizeof buffer), -1);
  // The answer gives no count, but the bytes read before the error are in the buffer and
  // terminated.
  EXPECT_STREQ(buffer, "ab");
}

TEST(ReadLineWithTimeout, WaitsAtMostTheSecondsBeforeEveryByte) {
  MemoryStream stream;
  stream.Arrive("ok\r\n");
  char buffer[16];
  int seconds = 3;
  EXPECT_EQ(stream.ReadLineWithTimeout(buffer, sizeof buffer, seconds), 2);
  EXPECT_EQ(seconds, 3);
  // The three seconds apply afresh to each of the four bytes, so a slow line may take longer than
  // that in all.
  EXPECT_EQ(stream.waits, std::vector<milliseconds>(4, milliseconds(3000)));
}

TEST(ReadLineWithTimeout, ARunOutWaitSetsSecondsToMinusOne) {
  MemoryStream stream;
  stream.Arrive("ab").WaitRunsOut().Arrive("c\r\n");
  char buffer[16];
  int seconds = 3;
  EXPECT_EQ(stream.ReadLineWithTimeout(buffer, sizeof buffer, seconds), -1);
  // The argument is changed by the call: -1 here marks a wait that ran out. Since -1 passed in
  // means no limit, a caller has to set the seconds again before the next read.
  EXPECT_EQ(seconds, -1);
  // What arrives after the timeout stays in the stream; "ab" has already been taken.
  EXPECT_EQ(stream.Unread(), "c\r\n");
}

TEST(ReadLineWithTimeout, ZeroOrLessWaitsWithoutLimit) {
  for (int limit : {0, -1}) {
    MemoryStream stream;
    stream.Arrive("a\r\n");
    char buffer[16];
    int seconds = limit;
    EXPECT_EQ(stream.ReadLineWithTimeout(buffer, sizeof buffer, seconds), 1);
    EXPECT_EQ(seconds, limit);
    // No limit reaches the stream as a wait of 0 milliseconds, for 0 and for -1 alike.
    EXPECT_EQ(stream.waits, std::vector<milliseconds>(3, milliseconds(0)));
  }
}

TEST(SendLine, SendsTheTextAndCrLfInOneWrite) {
  MemoryStream stream;
  // The text has 30 bytes including its own CR LF, and the added pair makes 32. The second CR LF
  // is the empty line that ends an HTTP header.
  EXPECT_EQ(stream.SendLine("GET /connection.xml HTTP/1.1\r\n"), 32);
  EXPECT_EQ(stream.written, "GET /connection.xml HTTP/1.1\r\n\r\n");
  EXPECT_EQ(stream.writes, std::vector<int>{32});
  MemoryStream cut;
  // Ten bytes are due, eight letters and CR LF. A send that breaks off answers the five that went
  // out and not -1.
  cut.failAfter = 5;
  EXPECT_EQ(cut.SendLine("abcdefgh"), 5);
}

// The transfer progress window, recording the WM_PRG_STEP values posted to it.
class ProgressWindow : public ui::DialogLogic {
 public:
  const ui::DialogTemplate& Template() const override {
    // Static because a reference to it is returned.
    static const ui::DialogTemplate t{.id = 339, .caption = ui::kTransferProgressCaption, .cx = 159, .cy = 75};
    return t;
  }
  void OnMessage(unsigned message, std::intptr_t wParam) override {
    if (message == ui::WM_PRG_STEP) steps.push_back(static_cast<int>(wParam));
  }
  std::vector<int> steps;
};

class BodyTest : public ::testing::Test {
 protected:
  std::vector<int> Posted() {
    // Posted messages wait in the queue until they are pumped, so steps would be out of date
    // without this. It gathers values until a test clears it.
    ui_.PumpMessages(1000);
    return window_.steps;
  }

  // The order of the members matters: the scope needs the clock, and the handle needs the
  // interface and the window, which must be constructed before it and destroyed after it.
  platform::ManualClock clock_;
  platform::ScopedClock scoped_{clock_};
  ui::TestUi ui_;
  ProgressWindow window_;
  ui::Window handle_ = ui_.CreateModeless(window_);
};

TEST_F(BodyTest, ReceiveAllPausesThenTakesWhatComesUpToTheCount) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    bool runsOut;
    int count;
    int answer;
    std::string received;
  };
  const Case cases[] = {
      {"whole", {"ab", "cde"}, false, 5, 5, "abcde"},
      {"more than asked", {"abcdefg"}, false, 5, 5, "abcde"},
      {"peer closes", {"ab"}, false, 5, 2, "ab"},
      {"wait runs out", {"abc"}, true, 5, 3, "abc"},
      {"nothing asked", {"ab"}, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream stream;
    for (const std::string& chunk : c.chunks) stream.Arrive(chunk);
    // Data behind the timeout must not be taken, so the call ends with the three bytes it has.
    if (c.runsOut) stream.WaitRunsOut().Arrive("late");
    std::string buffer(8, '\0');
    // The clock is shared by all cases, so the sleeps are counted from here.
    const auto before = clock_.Sleeps().size();
    EXPECT_EQ(stream.ReceiveAll(buffer.data(), c.count, 10), c.answer);
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(c.answer)), c.received);
    // Exactly one pause of a second per call, even when no bytes are asked for.
    EXPECT_EQ(clock_.Sleeps().size(), before + 1);
    EXPECT_EQ(clock_.Sleeps().back(), milliseconds(1000));
    for (milliseconds wait : stream.waits) EXPECT_EQ(wait, milliseconds(10000));
  }
  EXPECT_EQ(Posted(), std::vector<int>());
}

TEST_F(BodyTest, ReceiveAllAnswersMinusOneOnAReadError) {
  MemoryStream stream;
  stream.Arrive("ab").ReadFails();
  char buffer[8];
  // The two bytes received before the error are not reported, unlike after a close or a timeout,
  // where the count so far is the answer.
  EXPECT_EQ(stream.ReceiveAll(buffer, 5, 10), -1);
}

TEST_F(BodyTest, ReceiveWithProgressPostsTheCountAfterEveryBlock) {
  MemoryStream stream;
  stream.Arrive(std::string(1024, 'a')).Arrive(std::string(1024, 'b')).Arrive(std::string(452, 'c'));
  std::string buffer(2500, '\0');
  EXPECT_EQ(stream.ReceiveWithProgress(buffer.data(), 2500, 200, 1), 2500);
  EXPECT_EQ(buffer, std::string(1024, 'a') + std::string(1024, 'b') + std::string(452, 'c'));
  // The values are running totals and not block sizes: 1024, then 2048, then 2500 with the last
  // 452 bytes.
  EXPECT_EQ(Posted(), (std::vector<int>{1024, 2048, 2500}));
  EXPECT_EQ(clock_.Sleeps(), std::vector<milliseconds>{milliseconds(1000)});
}

TEST_F(BodyTest, ReceiveWithProgressTakesAtMostOneBlockPerReceive) {
  MemoryStream stream;
  stream.Arrive(std::string(3000, 'x'));
  std::string buffer(2500, '\0');
  EXPECT_EQ(stream.ReceiveWithProgress(buffer.data(), 2500, 200, 1), 2500);
  EXPECT_EQ(Posted(), (std::vector<int>{1024, 2048, 2500}));
  // The third receive asks for the missing 452 bytes and not for a full block, so 500 of the 3000
  // bytes stay for the next reader.
  EXPECT_EQ(stream.Unread(), std::string(500, 'x'));
}

TEST_F(BodyTest, ReceiveWithProgressOffPostsNothing) {
  MemoryStream stream;
  stream.Arrive(std::string(2500, 'x'));
  std::string buffer(2500, '\0');
  // The last argument switches the posting; the data is received the same way.
  EXPECT_EQ(stream.ReceiveWithProgress(buffer.data(), 2500, 200, 0), 2500);
  EXPECT_EQ(Posted(), std::vector<int>());
}

TEST_F(BodyTest, SendWithProgressPostsAfterEveryBlockButTheFirst) {
  struct Case {
    int length;
    std::vector<int> writes;
    // Running totals from the second block on. A body of 1024 bytes fits in one block and posts
    // nothing, while 1025 bytes post 1025 after the second.
    std::vector<int> posted;
  };
  const Case cases[] = {
      {2500, {1024, 1024, 452}, {2048, 2500}},
      {1024, {1024}, {}},
      {1025, {1024, 1}, {1025}},
      {10, {10}, {}},
      {0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // The window lives through all cases and would still hold the values of the one before.
    window_.steps.clear();
    MemoryStream stream;
    const std::string body(static_cast<std::size_t>(c.length), 'z');
    EXPECT_EQ(stream.SendWithProgress(body.data(), c.length, 1), c.length);
    EXPECT_EQ(stream.written, body);
    EXPECT_EQ(stream.writes, c.writes);
    EXPECT_EQ(Posted(), c.posted);
  }
}

TEST_F(BodyTest, SendWithProgressAnswersTheFailedSendOrWhatWentOut) {
  MemoryStream failing;
  // Two full blocks go out and the third send fails. The answer is then -1 and not 2048, while the
  // total posted after the second block stands.
  failing.failAfter = 2048;
  const std::string body(2500, 'z');
  EXPECT_EQ(failing.SendWithProgress(body.data(), 2500, 1), -1);
  EXPECT_EQ(failing.written.size(), 2048u);
  EXPECT_EQ(Posted(), std::vector<int>{2048});
  window_.steps.clear();

  MemoryStream partial;
  partial.maxPerWrite = 1000;
  EXPECT_EQ(partial.SendWithProgress(body.data(), 2500, 1), 2500);
  // The stream notes the size offered, not the size accepted. Of the first 1024 bytes 1000 are
  // taken, so the next block starts at 1000 and the last one at 2000, with 500 left.
  EXPECT_EQ(partial.writes, (std::vector<int>{1024, 1024, 500}));
  // The totals count accepted bytes, hence 2000 and not 2048.
  EXPECT_EQ(Posted(), (std::vector<int>{2000, 2500}));
}

TEST_F(BodyTest, WithoutTheProgressWindowNothingIsPosted) {
  ui_.DestroyWindow(handle_);
  MemoryStream stream;
  const std::string body(2500, 'z');
  // The progress flag is on, but a missing window neither stops the transfer nor changes its
  // answer.
  EXPECT_EQ(stream.SendWithProgress(body.data(), 2500, 1), 2500);
  EXPECT_EQ(Posted(), std::vector<int>());
}

}  // namespace
