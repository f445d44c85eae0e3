#pragma once
// The per-port keypad session record and its display line.

#include <cstddef>
#include <cstdint>

// PortRecord: 80 bytes per port code (codes 1..132, record n - 1).
//
// OFFSET SIZE DESCRIPTION
//      0    1 terminal status (0xA3 for ports 1..128 at start-up)
//      1    1 status byte of the handlers of slots 176 and 177
//      2    1 status bits (012, 017, 018, 831)
//      3    2 not used
//      5    1 flag bits (019)
//      6    1 not used
//      7    1 port code byte (015)
//      8   20 not used
//     28    1 KeypadState
//     29    1 not used
//     30    1 scroll position: line length - kShownCells when the line is longer, else 0
//     31    1 line length: the cell the next character goes to
//     32   27 display line, cells 0..26
//     59    1 0, cleared by "*"
//     60    1 resume position
//     61    1 value-shown flag (0xFF after a read or write that leaves entry open)
//     62    1 digits typed in the current field
//     63    1 current field number (0 while the program number is typed)
//     64   16 not used
struct PortRecord {
  static constexpr std::size_t kLineCells = 27;
  // The cells the display shows at a time.
  static constexpr std::size_t kShownCells = 20;

  std::uint8_t terminalStatus;         // 0
  std::uint8_t status;                 // 1
  std::uint8_t statusBits;             // 2
  std::uint8_t unused3[2];             // 3
  std::uint8_t flagBits;               // 5
  std::uint8_t unused6;                // 6
  std::uint8_t portCode;               // 7
  std::uint8_t unused8[20];            // 8
  std::uint8_t state;                  // 28
  std::uint8_t unused29;               // 29
  std::uint8_t scroll;                 // 30
  std::uint8_t length;                 // 31
  char line[kLineCells];               // 32
  std::uint8_t lineEnd;                // 59
  std::uint8_t resumePosition;         // 60
  std::uint8_t valueShown;             // 61
  std::uint8_t digitCount;             // 62
  std::uint8_t field;                  // 63
  std::uint8_t unused64[16];           // 64
};
static_assert(sizeof(PortRecord) == 80);
static_assert(offsetof(PortRecord, state) == 28);
static_assert(offsetof(PortRecord, line) == 32);
static_assert(offsetof(PortRecord, field) == 63);

// Every write to the display line goes through these: nothing is written past
// the 27th cell. An append at a full line is dropped and the length stays 27.
inline void AppendLineChar(PortRecord& record, char c) {
  if (record.length < PortRecord::kLineCells) {
    record.line[record.length] = c;
    ++record.length;
  }
}

// Writes one cell; a position past the last cell is dropped.
inline void PutLineChar(PortRecord& record, std::size_t position, char c) {
  if (position < PortRecord::kLineCells) record.line[position] = c;
}

// The character at a line position; a blank past the last cell.
inline char LineCharAt(const PortRecord& record, std::size_t position) {
  return position < PortRecord::kLineCells ? record.line[position] : ' ';
}
