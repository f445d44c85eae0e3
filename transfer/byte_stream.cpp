/*
 * Builds the line and body calls on the virtual Read and Write. The line readers end in one loop
 * that takes a byte per Read, so nothing past the line end is consumed and a body can be read
 * next. Both receiving calls share ReceiveBlocks and differ only in block size and progress. No
 * state is kept between calls.
 */
#include "transfer/byte_stream.h"

#include <string>

#include "platform/clock.h"
#include "ui/progress_messages.h"
#include "ui/ui.h"

namespace {

// Multiplied as long long, so large values do not overflow int; a negative wait becomes 0, which
// Read takes as no limit.
std::chrono::milliseconds Seconds(int seconds) {
  return std::chrono::milliseconds(seconds > 0 ? seconds * 1000LL : 0);
}

// Posts the bytes moved so far to the transfer progress window, when it exists.
void PostProgress(int total) {
  ui::Ui* host = ui::CurrentOrNull();
  if (host == nullptr) return;
  if (ui::Window window = host->FindWindow(ui::kTransferProgressCaption)) {
    host->Post(window, ui::WM_PRG_STEP, total);
  }
}

}  // namespace

int CByteStream::ReadLine(char* buffer, int size) {
  bool timedOut = false;
  return ReadLineWithTimeout(buffer, size, std::chrono::milliseconds(0), timedOut);
}

int CByteStream::ReadLineWithTimeout(char* buffer, int size, int& seconds) {
  bool timedOut = false;
  const int length = ReadLineWithTimeout(buffer, size, Seconds(seconds), timedOut);
  // A caller reusing the variable must set it again, since -1 passed back in means no limit.
  if (timedOut) seconds = -1;
  return length;
}

int CByteStream::ReadLineWithTimeout(char* buffer, int size, std::chrono::milliseconds wait, bool& timedOut) {
  timedOut = false;
  if (buffer == nullptr || size <= 0) return -1;
  int stored = 0;
  bool afterCr = false;
  buffer[0] = '\0';
  while (stored < size - 1) {
    char byte = 0;
    const int got = Read(&byte, 1, wait);
    if (got == kTimedOut) {
      timedOut = true;
      buffer[stored] = '\0';
      return -1;
    }
    if (got < 0) {
      buffer[stored] = '\0';
      return -1;
    }
    if (got == 0) break;  // the peer closed: what came is the line
    // The CR is already stored, so it is taken back: for "AB" CR LF, stored drops from 3 to 2.
    if (byte == '\n' && afterCr) {
      --stored;
      break;
    }
    buffer[stored++] = byte;
    afterCr = byte == '\r';
  }
  buffer[stored] = '\0';
  return stored;
}

int CByteStream::SendLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  return Write(line.data(), static_cast<int>(line.size()));
}

int CByteStream::ReceiveAll(char* buffer, int count, int seconds) {
  return ReceiveBlocks(buffer, count, seconds, count, false);
}

int CByteStream::ReceiveWithProgress(char* buffer, int count, int seconds, int progress) {
  return ReceiveBlocks(buffer, count, seconds, kBlockSize, progress == 1);
}

int CByteStream::ReceiveBlocks(char* buffer, int count, int seconds, int blockSize, bool progress) {
  // Comes before the checks, so even a count of 0 waits.
  platform::CurrentClock().Sleep(kBodyPause);
  if (buffer == nullptr && count > 0) return -1;
  int total = 0;
  while (total < count) {
    const int missing = count - total;
    const int got = Read(buffer + total, missing < blockSize ? missing : blockSize, Seconds(seconds));
    // Tested before the negative case because kTimedOut is -2; the total so far is the answer, so
    // callers must compare it with count.
    if (got == kTimedOut || got == 0) break;
    if (got < 0) return -1;
    total += got;
    if (progress) PostProgress(total);
  }
  return total;
}

int CByteStream::SendWithProgress(const char* bytes, int length, int progress) {
  if (length <= 0) return 0;
  if (bytes == nullptr) return -1;
  int total = 0;
  int sent = 0;
  bool first = true;
  do {
    const int remaining = length - total;
    sent = Write(bytes + total, remaining < kBlockSize ? remaining : kBlockSize);
    if (sent < 0) return sent;
    total += sent;
    // When every block goes out whole, 2500 bytes are sent as 1024, 1024 and 452, and the posts
    // are 2048 and 2500.
    if (!first && progress == 1 && sent > 0) PostProgress(total);
    first = false;
  } while (total < length && sent > 0);
  return total;
}
