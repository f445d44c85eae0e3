#include "engine/keypad.h"

#include <array>
#include <cstring>
#include <iterator>

#include "engine/dispatch.h"
#include "engine/entry_modes.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

constexpr std::uint8_t kValueShown = 0xFF;
constexpr unsigned kPortCount = 132;

bool IsSeparator(char c) { return c == ',' || c == '-' || c == '='; }

void BlankFrom(PortRecord& r, unsigned position) {
  for (unsigned p = position; p < PortRecord::kLineCells; ++p) r.line[p] = ' ';
}

// After a read or write that left entry open, the first key retypes the line
// from the resume position on.
void ResumeIfShown(PortRecord& r) {
  if (r.valueShown != 0) {
    r.length = r.resumePosition;
    r.valueShown = 0;
    BlankFrom(r, r.length);
  }
}

// Backspace at the start of the first field: erase the number's last digit
// and leave the "=" in place.
void BackToProgramNumber(PortRecord& r) {
  r.field = 0;
  r.length = r.length >= 2 ? r.length - 2 : 0;
  PutLineChar(r, r.length, ' ');
  r.state = r.line[0] == '9' ? StateLongProgramNumber : StateProgramNumber;
}

// Backspace at the start of a later field: erase the separator and the last
// digit of the previous field, unless that field was left empty.
void EraseSeparator(PortRecord& r) {
  EraseLastChar(r);
  if (r.length > 0 && !IsSeparator(r.line[r.length - 1])) EraseLastChar(r);
  r.digitCount = static_cast<std::uint8_t>(CountTrailingDigits(r));
}

// Backspace at the start of a field: back to the program number from the
// first field, else to the end of the previous one (a key field again when
// it is the last key field).
void BackToPreviousField(PortRecord& r) {
  if (r.field <= 1) {
    BackToProgramNumber(r);
    return;
  }
  --r.field;
  EraseSeparator(r);
  if (r.field == LineProgramRecord(r).KeyFieldCount()) r.state = StateKeyField;
}

// The WRITE: on success "P", and g_KeyResult 2 unless a handler set its own.
void WriteEntry(PortRecord& r) {
  if (!Succeeded(r, DispatchWrite(r))) return;
  AppendLineChar(r, 'P');
  if (g_KeyResult == 1) g_KeyResult = 2;
  ResumeOrEnd(r, CurrentProgramRecord(), StateIdle);
}

// ---- StateIdle --------------------------------------------------------------
// Only "*" (StartProgramEntry) is taken.

// ---- StateProgramNumber, StateLongProgramNumber ------------------------------
// Three digits, or four after a leading "9" ("=" then moves to position 4).
// The number's record then chooses the state of its first field.

void EnterFirstField(PortRecord& r) {
  ++r.length;  // past the "="
  r.field = 1;
  const ProgramNumberRecord& rec = LineProgramRecord(r);
  switch (rec.type) {
    case kRecordSystemClear:
      r.state = StateClearCode;
      return;
    case kRecordMemoryDump:
    case kRecordMemoryPatch:
      r.resumePosition = r.length;
      r.state = StateMemoryAddressFirst;
      return;
    default:
      break;
  }
  if (rec.KeyFieldCount() > 0) {
    r.state = StateKeyField;
  } else if (rec.DataFieldCount() == 0) {
    r.state = StateReadOnly;
  } else {
    r.resumePosition = r.length;
    r.state = rec.type == kRecordText ? StateTextFirstKey : StateDataField;
  }
}

void ProgramNumberDigit(PortRecord& r) {
  bool first = r.length == 0;
  AppendLineChar(r, KeyChar());
  if (first && KeyChar() == '9') {
    r.line[3] = ' ';
    r.line[4] = '=';
    r.state = StateLongProgramNumber;
  } else if (r.length == 3) {
    EnterFirstField(r);
  }
}

void LongProgramNumberDigit(PortRecord& r) {
  AppendLineChar(r, KeyChar());
  if (r.length == 4) EnterFirstField(r);
}

void ProgramNumberBackspace(PortRecord& r) { EraseLastChar(r); }

void LongProgramNumberBackspace(PortRecord& r) {
  EraseLastChar(r);
  if (r.length == 0) {
    r.line[4] = ' ';
    r.line[3] = '=';
    r.state = StateProgramNumber;
  }
}

// ---- StateKeyField ------------------------------------------------------------
// Key fields end at their maximum or at "#" once they have their minimum; ","
// separates them and "-" follows the last one.

void EndKeyField(PortRecord& r) {
  const ProgramNumberRecord& rec = LineProgramRecord(r);
  if (r.field == rec.resumeField) {
    r.resumePosition = r.length >= r.digitCount ? r.length - r.digitCount : 0;
  }
  r.digitCount = 0;
  if (r.field >= rec.KeyFieldCount()) {
    AppendLineChar(r, '-');
    if (rec.DataFieldCount() == 0) {
      r.state = StateReadOnly;
    } else {
      r.state = rec.type == kRecordText ? StateTextFirstKey : StateDataField;
    }
  } else {
    AppendLineChar(r, ',');
  }
  ++r.field;
}

void KeyFieldDigit(PortRecord& r) {
  ResumeIfShown(r);
  AppendLineChar(r, KeyChar());
  ++r.digitCount;
  if (r.digitCount >= LineProgramRecord(r).FieldMaximum(r.field)) EndKeyField(r);
}

void KeyFieldConfirm(PortRecord& r) {
  if (r.digitCount < LineProgramRecord(r).FieldMinimum(r.field)) {
    RejectKey(r);
  } else {
    EndKeyField(r);
  }
}

// The steps of a data field's backspace: in a key field the field number
// stays below the last key field, so the state stays.
void KeyFieldBackspace(PortRecord& r) { DataFieldBackspace(r); }

// ---- StateDataField, StateDataComplete ------------------------------------------
// Data fields end only at their maximum; after the last one only "#" and
// backspace are taken. "#" with nothing typed into the first data field reads,
// "#" after data digits (or on a later field whose minimum is 0) writes.

void DataFieldDigit(PortRecord& r) {
  ResumeIfShown(r);
  AppendLineChar(r, KeyChar());
  ++r.digitCount;
  const ProgramNumberRecord& rec = LineProgramRecord(r);
  if (r.digitCount >= rec.FieldMaximum(r.field)) {
    r.digitCount = 0;
    if (r.field >= rec.FieldCount()) {
      r.state = StateDataComplete;
    } else {
      AppendLineChar(r, ',');
    }
    ++r.field;
  }
}

// "A"-"F" are digits of a hexadecimal number's data fields; elsewhere they are
// taken and ignored.
void DataFieldHexDigit(PortRecord& r) {
  if (LineProgramRecord(r).type == kRecordHexData) DataFieldDigit(r);
}

void ConfirmDataEntry(PortRecord& r) {
  if (r.valueShown != 0) return;
  const ProgramNumberRecord& rec = LineProgramRecord(r);
  if (r.digitCount >= rec.FieldMinimum(r.field)) {
    WriteEntry(r);
    return;
  }
  if (r.digitCount > 0 || r.field != rec.KeyFieldCount() + 1) return;
  unsigned start = r.length;
  if (!Succeeded(r, DispatchRead(r))) return;
  if (r.length - start < PortRecord::kShownCells) {
    AppendLineChar(r, 'c');
  } else {
    PutLineChar(r, r.length, 'c');
  }
  r.valueShown = kValueShown;
  ResumeOrEnd(r, CurrentProgramRecord(), StateDataField);
}

void ConfirmCompleteData(PortRecord& r) { WriteEntry(r); }

void CompleteDataBackspace(PortRecord& r) { BackIntoLastField(r, StateDataField); }

// ---- StateReadOnly ----------------------------------------------------------------
// Numbers without data fields, every blank number among them: "#" reads.

void ReadOnlyConfirm(PortRecord& r) {
  if (!Succeeded(r, DispatchRead(r))) return;
  AppendLineChar(r, 'c');
  ResumeOrEnd(r, CurrentProgramRecord(), StateIdle);
}

void ReadOnlyBackspace(PortRecord& r) { BackToPreviousField(r); }

// ---- the state table ----------------------------------------------------------------

struct KeypadRow {
  std::uint8_t state;
  // digit, "*", "#", "A"-"F", backspace, other
  std::array<KeypadCell, kKeyClassCount> cells;
};

constexpr KeypadCell R = RejectKey;
constexpr KeypadCell S = StartProgramEntry;

constexpr KeypadRow kRows[] = {
    {StateIdle, {R, S, R, R, R, R}},
    {StateProgramNumber, {ProgramNumberDigit, S, R, R, ProgramNumberBackspace, R}},
    {StateLongProgramNumber, {LongProgramNumberDigit, S, R, R, LongProgramNumberBackspace, R}},
    {StateKeyField, {KeyFieldDigit, S, KeyFieldConfirm, R, KeyFieldBackspace, R}},
    {StateDataField,
     {DataFieldDigit, S, ConfirmDataEntry, DataFieldHexDigit, DataFieldBackspace, R}},
    {StateDataComplete, {R, S, ConfirmCompleteData, R, CompleteDataBackspace, R}},
    // the special entries (engine/entry_modes.h)
    {StateTextFirstKey, {TextFirstKey, S, TextFieldConfirm, R, R, R}},
    {StateTextSecondKey, {TextSecondKey, S, R, R, R, R}},
    {StateTextComplete, {R, S, TextCompleteConfirm, R, R, R}},
    {StateMemoryAddressFirst, {MemoryAddressFirstDigit, S, R, MemoryAddressFirstDigit, R, R}},
    {StateMemoryAddress, {MemoryAddressDigit, S, R, MemoryAddressDigit, R, R}},
    {StateMemoryValueShown, {MemoryValueFirstDigit, S, R, MemoryValueFirstDigit, R, R}},
    {StateMemoryValueDigit, {MemoryValueSecondDigit, S, R, MemoryValueSecondDigit, R, R}},
    {StateMemoryValueComplete, {R, S, MemoryWriteByte, R, R, R}},
    {StateClearCode, {ClearCodeDigit, S, R, R, DataFieldBackspace, R}},
    {StateClearCodeComplete, {R, S, ClearCodeConfirm, R, ClearCodeBackspace, R}},
    {StateClearConfirm, {ClearAnswerDigit, S, R, R, R, R}},
    {StateClearConfirmComplete, {R, S, ClearAnswerConfirm, R, ClearAnswerBackspace, R}},
    {StateReadOnly, {R, S, ReadOnlyConfirm, R, ReadOnlyBackspace, R}},
};

// Row of each state byte. chosen: a state byte that is no state behaves as
// StateIdle, so "*" always starts a new entry.
constexpr std::array<std::uint8_t, 256> BuildRowIndex() {
  std::array<std::uint8_t, 256> index{};
  for (std::uint8_t row = 0; row < std::size(kRows); ++row) index[kRows[row].state] = row;
  return index;
}
constexpr std::array<std::uint8_t, 256> kRowIndex = BuildRowIndex();
static_assert(kRows[0].state == StateIdle);

}  // namespace

KeyClass ClassifyKey(std::uint16_t code) {
  if (code >= '0' && code <= '9') return KeyDigit;
  if (code >= 'A' && code <= 'F') return KeyHexLetter;
  switch (code) {
    case '*': return KeyStar;
    case '#': return KeyHash;
    case 8: return KeyBackspace;
    default: return KeyOther;
  }
}

void StartProgramEntry(PortRecord& r) {
  std::memset(r.line, ' ', PortRecord::kLineCells);
  r.line[3] = '=';
  r.length = 0;
  r.scroll = 0;
  r.lineEnd = 0;
  r.resumePosition = 0;
  r.valueShown = 0;
  r.digitCount = 0;
  r.field = 0;
  r.state = StateProgramNumber;
}

char KeyChar() { return static_cast<char>(g_KeyCode); }

void RejectKey(PortRecord&) {
  g_KeyAccepted = 0;
  g_KeyResult = 0;
}

void EraseLastChar(PortRecord& r) {
  if (r.length > 0) {
    --r.length;
    PutLineChar(r, r.length, ' ');
  }
}

void BackIntoLastField(PortRecord& r, std::uint8_t state) {
  --r.field;
  EraseLastChar(r);
  r.digitCount = static_cast<std::uint8_t>(CountTrailingDigits(r));
  r.state = state;
}

void ResumeOrEnd(PortRecord& r, const ProgramNumberRecord& rec, std::uint8_t endState) {
  if (rec.resumeField != 0) {
    r.field = rec.resumeField;
    r.valueShown = kValueShown;
    r.digitCount = 0;
    r.state = StateKeyField;
  } else {
    r.state = endState;
  }
}

void DataFieldBackspace(PortRecord& r) {
  if (r.valueShown != 0) return;
  if (r.digitCount > 0) {
    --r.digitCount;
    EraseLastChar(r);
    return;
  }
  BackToPreviousField(r);
}

unsigned CountTrailingDigits(const PortRecord& r) {
  unsigned count = 0;
  for (unsigned p = r.length; p > 0 && count < PortRecord::kLineCells; --p, ++count) {
    char c = LineCharAt(r, p - 1);
    if (!IsDigit(c) && !(c >= 'A' && c <= 'F')) break;
  }
  return count;
}

const ProgramNumberRecord& LineProgramRecord(const PortRecord& r) {
  return g_ProgramNumberTable[ProgramIndexFromLine(r)];
}

void ShowEntryError(PortRecord& r, std::uint8_t result) {
  std::memset(r.line, ' ', PortRecord::kLineCells);
  std::memcpy(r.line, result == 1 ? "--P" : "--c", 3);
  r.length = 0;
  r.state = StateIdle;
}

bool Succeeded(PortRecord& r, std::uint8_t result) {
  if (result == 0) return true;
  ShowEntryError(r, result);
  return false;
}

void ProcessProgrammingKey() {
  if (g_CurrentPort < 1 || g_CurrentPort > kPortCount) {
    g_KeyAccepted = 0;
    g_KeyResult = 0;
    return;
  }
  PortRecord& r = g_PortRecords[g_CurrentPort - 1];
  KeypadCell cell = kRows[kRowIndex[r.state]].cells[ClassifyKey(g_KeyCode)];
  g_KeyAccepted = 1;
  g_KeyResult = 1;
  cell(r);
  r.scroll = r.length > PortRecord::kShownCells ? r.length - PortRecord::kShownCells : 0;
}

std::uint8_t FeedKey(std::uint8_t key) {
  g_CurrentPort = 1;
  g_KeySourcePort = 1;
  g_KeyCode = key;
  ProcessProgrammingKey();

  std::uint8_t outcome = 0;
  if (g_KeyAccepted == 1) {
    switch (g_KeyResult) {
      case 1: outcome = 0; break;
      case 2:
      case 5:
      case 6:
      case 7: outcome = 1; break;
      default: outcome = 2; break;
    }
  }

  // chosen: the copy reads the 27 line cells only; cell 59 after them is
  // always 0, so this is the copy up to the first zero byte.
  const PortRecord& source = g_PortRecords[g_KeySourcePort - 1];
  std::memset(g_DisplayCopy, ' ', sizeof g_DisplayCopy);
  for (unsigned p = 0; p < PortRecord::kLineCells && source.line[p] != 0; ++p) {
    g_DisplayCopy[p] = source.line[p];
  }
  return outcome;
}

void SendCharacterTable() {
  for (unsigned i = 0; i < std::size(g_CharacterTable); ++i) {
    SendCharacterEntry(static_cast<std::uint8_t>(32 + i), g_CharacterTable[i]);
  }
}

void SendCharacterEntry(std::uint8_t, std::uint8_t) {}
