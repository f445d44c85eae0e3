#pragma once
// Keypad sessions: the state machine that takes one key at a time into a
// port's PortRecord, with the display line as both its input and its output.

#include <cstdint>

#include "engine/port_record.h"
#include "engine/program_table.h"

// PortRecord byte 28.
enum KeypadState : std::uint8_t {
  StateIdle = 0x00,
  StateProgramNumber = 0x10,
  StateLongProgramNumber = 0x11,
  StateKeyField = 0x20,
  StateDataField = 0x30,
  StateDataComplete = 0x31,
  StateTextFirstKey = 0x40,
  StateTextSecondKey = 0x41,
  StateTextComplete = 0x42,
  StateMemoryAddressFirst = 0x50,
  StateMemoryAddress = 0x51,
  StateMemoryValueShown = 0x52,
  StateMemoryValueDigit = 0x53,
  StateMemoryValueComplete = 0x54,
  StateClearCode = 0x70,
  StateClearCodeComplete = 0x71,
  StateClearConfirm = 0x72,
  StateClearConfirmComplete = 0x73,
  StateReadOnly = 0x90,
};

// The column of the state table chosen by the key code.
enum KeyClass : std::uint8_t {
  KeyDigit,      // "0"-"9"
  KeyStar,       // "*"
  KeyHash,       // "#"
  KeyHexLetter,  // "A"-"F"
  KeyBackspace,  // code 8
  KeyOther,
};
inline constexpr int kKeyClassCount = 6;

KeyClass ClassifyKey(std::uint16_t code);

// Feeds g_KeyCode to the record of g_CurrentPort (the caller fills the session
// first). A port code outside 1..132 refuses the key.
void ProcessProgrammingKey();

// Feeds one key as port 1 and copies port 1's display line into g_DisplayCopy
// (48 characters, blank-filled). Answers 0 (refused, or nothing stored), 1 (a
// value was stored or an action is pending) or 2 (any other result).
std::uint8_t FeedKey(std::uint8_t key);

// Ends the entry: the line becomes "--P" for result 1, "--c" for any other.
void ShowEntryError(PortRecord& record, std::uint8_t result);
// The answer of a dispatched read or write: true for 0, else false after
// ShowEntryError.
bool Succeeded(PortRecord& record, std::uint8_t result);

// Hands every entry of g_CharacterTable with its character code (32..255) to
// SendCharacterEntry, the character-generator output, which does nothing here.
void SendCharacterTable();
void SendCharacterEntry(std::uint8_t code, std::uint8_t entry);

// ---- building blocks of the cells, also for the special entries ----------

using KeypadCell = void (*)(PortRecord& record);

// The key being taken, as a character.
char KeyChar();

// "*" in every state: clears the line and starts a program number.
void StartProgramEntry(PortRecord& record);
// A key the state does not take: g_KeyAccepted and g_KeyResult become 0.
void RejectKey(PortRecord& record);
// Takes the last typed character off the line.
void EraseLastChar(PortRecord& record);
// Backspace after a complete field: back into it, its last character erased,
// in the given state.
void BackIntoLastField(PortRecord& record, std::uint8_t state);
// After a read or write: continue at the record's resume field (its value
// shown, so that the next digit retypes the line from there), or go to
// endState when the record has none.
void ResumeOrEnd(PortRecord& record, const ProgramNumberRecord& programRecord,
                 std::uint8_t endState);
// Backspace in a data field (also the system clear's code).
void DataFieldBackspace(PortRecord& record);
// The number of digits ("0"-"9", and "A"-"F" of hexadecimal fields) at the
// end of the typed line.
unsigned CountTrailingDigits(const PortRecord& record);
// The record of the number at the start of the line.
const ProgramNumberRecord& LineProgramRecord(const PortRecord& record);
