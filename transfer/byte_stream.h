#pragma once
// The byte stream under every exchange of the transfer and of the browser
// editor's server: the socket implements it, tests implement it in memory.
// The line and block input and output of the connections are built on its two
// operations, so that they behave alike on both.

#include <chrono>
#include <string_view>

class CByteStream {
 public:
  // Read's answer when the wait ran out before a byte came.
  static constexpr int kTimedOut = -2;
  // The largest block that the body input and output move per call.
  static constexpr int kBlockSize = 1024;
  // Pause before a body is received.
  static constexpr std::chrono::milliseconds kBodyPause{1000};

  virtual ~CByteStream() = default;

  // Waits up to timeout for bytes (zero or less: without limit), then receives
  // at most size of them. Answers the count received, 0 when the peer has
  // closed, kTimedOut, or -1 on error.
  virtual int Read(char* buffer, int size, std::chrono::milliseconds timeout) = 0;
  // Sends up to length bytes; answers the count sent, or -1 on error.
  virtual int Write(const char* bytes, int length) = 0;

  // ---- lines ------------------------------------------------------------------
  // One line, one byte per receive: the line end CR LF is dropped, a lone CR or
  // LF is an ordinary character. Stops after size - 1 characters (the rest of
  // the line comes with the next call) and when the peer closes (what came is
  // the line). The buffer always ends with a NUL. Answers the length, 0 for an
  // empty line, -1 on error.
  int ReadLine(char* buffer, int size);
  // The same with a wait of at most seconds before every byte (0 or less: no
  // limit). When a wait runs out, seconds becomes -1 and the answer is -1.
  int ReadLineWithTimeout(char* buffer, int size, int& seconds);
  // The same with a wait of at most timeout (zero or less: no limit); when a
  // wait runs out, timedOut becomes true and the answer is -1.
  int ReadLineWithTimeout(char* buffer, int size, std::chrono::milliseconds timeout, bool& timedOut);
  // The text and CR LF in one send; answers its result (length + 2 when whole).
  int SendLine(std::string_view text);

  // ---- bodies -----------------------------------------------------------------
  // Pauses kBodyPause, then receives until count bytes have come, the peer has
  // closed, or a wait of seconds (0 or less: no limit) runs out. Answers the
  // bytes received, -1 on error.
  int ReceiveAll(char* buffer, int count, int seconds);
  // ReceiveAll in blocks of at most kBlockSize; with progress 1, after every
  // block the transfer progress window, when it exists, is posted WM_PRG_STEP
  // with the bytes received so far.
  int ReceiveWithProgress(char* buffer, int count, int seconds, int progress);
  // Sends in blocks of at most kBlockSize while the last send succeeded; with
  // progress 1, every block after the first posts WM_PRG_STEP with the bytes
  // sent so far. Answers the total sent, or the negative result of the send
  // that failed.
  int SendWithProgress(const char* bytes, int length, int progress);

 private:
  int ReceiveBlocks(char* buffer, int count, int seconds, int blockSize, bool progress);
};
