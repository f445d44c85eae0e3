// Command-string execution and the fix-ups of form-built commands.
//
// Command positions count from 0 at the "*": a three-digit program number at
// 1-3 with its first key field from 4, a four-digit one at 1-4 with its first
// key field from 5. Fields built from a form carry their full width, the
// digits not given as blanks.

#include "directory/command.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/fields.h"
#include "engine/handlers/key_assignment.h"
#include "engine/image.h"
#include "engine/keypad.h"
#include "engine/port_keys.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::string_view kRefusedLine = "--P";

}  // namespace

std::optional<std::string_view> ExecuteCommand(unsigned port, std::string_view command) {
  if (port < 1 || port > std::size(g_PortRecords)) return std::nullopt;

  const std::uint8_t savedPort = g_CurrentPort;
  const std::uint8_t savedSource = g_KeySourcePort;
  for (char key : command) {
    g_CurrentPort = static_cast<std::uint8_t>(port);
    g_KeySourcePort = static_cast<std::uint8_t>(port);
    g_KeyCode = static_cast<unsigned char>(key);
    ProcessProgrammingKey();
  }
  g_CurrentPort = savedPort;
  g_KeySourcePort = savedSource;

  const PortRecord& record = g_PortRecords[port - 1];
  std::string_view line(record.line, PortRecord::kLineCells);
  line = line.substr(0, line.find('\0'));
  // A refusal leaves the error line: "--P" in cells 0-2 and no character
  // after it. "--P" elsewhere is data, a text that holds it for example.
  if (record.length == 0 && line.starts_with(kRefusedLine)) return std::nullopt;
  return line;
}

namespace {

// The work copy of a command. Every test looks only at positions inside it.
class WorkCommand {
 public:
  explicit WorkCommand(std::string_view text) : text_(text) {}

  const std::string& Text() const { return text_; }

  // The program number: the three digits after the "*", four when the first
  // is "9"; empty when the command does not begin with "*".
  std::string_view ProgramNumber() const {
    if (text_.empty() || text_[0] != '*') return {};
    return std::string_view(text_).substr(1, At(1) == '9' ? 4 : 3);
  }

  // The character at p; '\0' past the end, which matches no test.
  char At(std::size_t p) const { return p < text_.size() ? text_[p] : '\0'; }

  // Whether the characters from p are `expected`.
  bool Holds(std::size_t p, std::string_view expected) const {
    return p <= text_.size() && std::string_view(text_).substr(p, expected.size()) == expected;
  }

  // Overwrites from p on (p inside the command or right after it).
  void Put(std::size_t p, std::string_view characters) {
    text_.resize(std::max(text_.size(), p + characters.size()));
    text_.replace(p, characters.size(), characters);
  }

  // Drops everything after position p and ends the entry with "#".
  void EndAfter(std::size_t p) {
    text_.resize(p + 1);
    text_ += '#';
  }

 private:
  std::string text_;
};

// ---- 030: the key assignment ----------------------------------------------

std::uint16_t FourBcdDigits(unsigned value) {
  return static_cast<std::uint16_t>((value / 1000 % 10) << 12 | (value / 100 % 10) << 8 |
                                    (value / 10 % 10) << 4 | value % 10);
}

// Port number at 4-6, key at 7-8, function at 9-10, or 9-11 when the command
// has 13 characters or more. Only what the 030 handler then accepts is
// assigned, on the key that it names.
void AssignKeyOfCommand(const WorkCommand& command) {
  // chosen: only port numbers "1nn" assign; the 030 handler refuses others,
  // and their last two digits would name a port the command does not.
  if (command.At(4) != '1') return;
  const std::string& text = command.Text();
  const unsigned digits = text.size() >= 13 ? 3 : 2;
  const std::optional<unsigned> position = DigitsAt(text, 5, 2);
  const std::optional<unsigned> key = DigitsAt(text, 7, 2);
  const std::optional<unsigned> function = DigitsAt(text, 9, digits);
  if (!position || !key || !function) return;

  // Second-set positions have no code here.
  const std::uint8_t c = PortCodeFromPosition(static_cast<std::uint8_t>(*position));
  // chosen: the fixed keys, which the handler accepts with function 00
  // without an assignment, are left as they are.
  const KeyAssignmentCheck check = CheckKeyAssignment(c, *key, *function, digits);
  if (!check.accepted || check.key == 0) return;
  AssignKeyFunction(c, check.key, FourBcdDigits(*function));

  // One function never stands on two keys of a port: every other key whose
  // entry equals the new one gets function 00.
  std::uint8_t* keys = g_PortKeyTables[c - 1];
  const std::uint8_t* assigned = &keys[2 * (check.key - 1)];
  for (unsigned k = 1; k <= kKeysPerPort; ++k) {
    std::uint8_t* entry = &keys[2 * (k - 1)];
    if (entry == assigned || entry[0] != assigned[0] || entry[1] != assigned[1]) continue;
    entry[0] = 0x0C;
    entry[1] = 0x00;
  }
}

// ---- terminators: the values that clear a setting end the entry -----------

struct Terminator {
  const char* number;
  std::size_t at;        // the command holds `text` from position `at`
  const char* text;
  std::size_t blankAt;   // and a blank there (0: no second test)
  std::size_t endAfter;  // then it is cut after this position and ends with "#"
};

constexpr Terminator kTerminators[] = {
    {"085", 5, "00", 7, 6},
    {"185", 6, "0", 0, 6},
    {"351", 6, "000", 0, 8},
    {"9309", 7, "00", 0, 8},
    {"9311", 5, "00", 0, 6},
    {"9316", 7, " ", 0, 6},  // no first data value: the command reads
    {"9321", 7, "00", 0, 8},
    {"9323", 7, "00", 0, 8},
    {"9325", 7, "00", 0, 8},
    {"9327", 7, "00", 0, 8},
    {"9337", 5, "000", 0, 7},
};

void EndClearingValue(WorkCommand& command, std::string_view number) {
  if (number == "161") {
    // Type at 6, a number of up to six digits from 7.
    if (command.Holds(6, "0")) {
      command.EndAfter(6);
    } else if (command.Holds(12, " ")) {
      command.Put(6, "0");
      command.EndAfter(6);
    }
    return;
  }
  if (number == "165" || number == "166") {
    if (command.Holds(6, "0")) {
      command.Put(6, "10");
      command.EndAfter(7);
    }
    return;
  }
  for (const Terminator& t : kTerminators) {
    if (number != t.number) continue;
    if (command.Holds(t.at, t.text) && (t.blankAt == 0 || command.Holds(t.blankAt, " "))) {
      command.EndAfter(t.endAfter);
    }
    return;
  }
}

// ---- 619: segment 2 follows a segment posted as the single digit 0 ---------

// Bank at 4-5, index at 6, segment at 7, data from 8.
void LinkBankLongNumberParts(WorkCommand& command) {
  const std::optional<unsigned> bank = DigitsAt(command.Text(), 4, 2);
  const std::optional<unsigned> index = DigitsAt(command.Text(), 6, 1);
  if (!bank || !index || *bank < 1 || *bank > 11 || *index < 1 || *index > 6) return;
  std::uint8_t& zeroFlag = g_BankLongNumberZeroFlags[*bank - 1][*index - 1];
  if (command.At(7) == '2') {
    if (zeroFlag == 1) command.EndAfter(7);  // read segment 2 instead of writing it
  } else {
    zeroFlag = command.Holds(8, "0 ") ? 1 : 0;
  }
}

}  // namespace

int NormalizeCommand(char* command) {
  const std::size_t length = strnlen(command, kCommandBufferSize);
  if (length >= kCommandBufferSize) return 0;

  WorkCommand work(std::string_view(command, length));
  const std::string number(work.ProgramNumber());
  if (number == "030") {
    AssignKeyOfCommand(work);
  } else if (number == "619") {
    LinkBankLongNumberParts(work);
  } else {
    EndClearingValue(work, number);
  }

  // The fix-ups only shorten a command or end it by position 9.
  const std::string& text = work.Text();
  std::memcpy(command, text.c_str(), std::min(text.size() + 1, kCommandBufferSize));
  return 0;
}
