#include "engine/entry_modes.h"

#include <cstdint>
#include <iterator>

#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/keypad.h"

namespace {

constexpr unsigned kLastCell = PortRecord::kLineCells - 1;

void AppendText(PortRecord& r, const char* text) {
  for (; *text != 0; ++text) AppendLineChar(r, *text);
}

// The clear prompt after "007=": "ｸﾘｱ" (CP932) or "CLR", then " Y:1/N:0 ".
constexpr char kClearWordJapanese[] = "\xB8\xD8\xB1";
constexpr char kClearWordEnglish[] = "CLR";
constexpr char kClearChoices[] = " Y:1/N:0 ";
static_assert(std::size(kClearWordJapanese) + std::size(kClearChoices) - 2 == 12);

// Memory entries: eight hexadecimal address digits from the resume position,
// a blank, the byte as two digits ("-" after it for 024), two typed digits.
constexpr unsigned kAddressDigits = 8;
constexpr unsigned kShownByteOffset = kAddressDigits + 1;
constexpr unsigned kTypedByteOffset = kAddressDigits + 4;

}  // namespace

bool IsMaintenancePort(std::uint8_t port) {
  return port != 0 && (port == g_MaintenancePorts[0] || port == g_MaintenancePorts[1]);
}

// ---- StateTextFirstKey, StateTextSecondKey, StateTextComplete -------------------
// Each character is two digit keys: the first waits in the line's last cell,
// the second picks the character from g_TwoKeyCharTable. "#" between pairs
// writes the text (or reads it when none was typed); a full field takes only
// "#". There is no backspace.

namespace {

// The WRITE of a text. A short text leaves the rest of its field blank: the
// "P" goes to the field's end.
void WriteText(PortRecord& r, bool padToWidth) {
  unsigned end = r.length;
  if (padToWidth) end = r.length - r.digitCount + LineProgramRecord(r).FieldMaximum(r.field);
  if (!Succeeded(r, DispatchWrite(r))) return;
  r.length = static_cast<std::uint8_t>(end < PortRecord::kLineCells ? end : PortRecord::kLineCells);
  AppendLineChar(r, 'P');
  g_KeyResult = 2;
  ResumeOrEnd(r, CurrentProgramRecord(), StateIdle);
}

void ReadText(PortRecord& r) {
  unsigned start = r.length;
  if (!Succeeded(r, DispatchRead(r))) return;
  if (r.length - start < PortRecord::kShownCells) AppendLineChar(r, 'c');
  ResumeOrEnd(r, CurrentProgramRecord(), StateIdle);
}

}  // namespace

void TextFirstKey(PortRecord& r) {
  r.line[kLastCell] = KeyChar();
  r.state = StateTextSecondKey;
}

void TextSecondKey(PortRecord& r) {
  int first = r.line[kLastCell] - '0';
  if (first < 0 || first > 9) {
    RejectKey(r);
    return;
  }
  AppendLineChar(r, static_cast<char>(g_TwoKeyCharTable[first][KeyChar() - '0']));
  ++r.digitCount;
  if (r.digitCount >= LineProgramRecord(r).FieldMaximum(r.field)) {
    ++r.field;
    r.digitCount = 0;
    r.state = StateTextComplete;
  } else {
    r.state = StateTextFirstKey;
  }
}

void TextFieldConfirm(PortRecord& r) {
  if (r.digitCount == 0) {
    ReadText(r);
  } else if (r.digitCount >= LineProgramRecord(r).FieldMinimum(r.field)) {
    WriteText(r, true);
  }
}

void TextCompleteConfirm(PortRecord& r) { WriteText(r, false); }

// ---- StateClearCode .. StateClearConfirmComplete ------------------------------------
// A two-digit code; "00" and "#" show the prompt, then "0" or "1" and "#" run
// the clear's handler, which checks the port and acts on the answer.

void ClearCodeDigit(PortRecord& r) {
  AppendLineChar(r, KeyChar());
  ++r.digitCount;
  if (r.digitCount >= LineProgramRecord(r).FieldMaximum(r.field)) {
    ++r.field;
    r.digitCount = 0;
    r.state = StateClearCodeComplete;
  }
}

void ClearCodeConfirm(PortRecord& r) {
  if (r.length < 2 || LineCharAt(r, r.length - 2) != '0' || LineCharAt(r, r.length - 1) != '0') {
    ShowEntryError(r, 1);
    return;
  }
  // The prompt replaces the code: the answer goes right after it.
  r.length = static_cast<std::uint8_t>(r.length - 2);
  AppendText(r, (g_DisplayLanguage & 0x80) != 0 ? kClearWordEnglish : kClearWordJapanese);
  AppendText(r, kClearChoices);
  r.state = StateClearConfirm;
}

void ClearCodeBackspace(PortRecord& r) { BackIntoLastField(r, StateClearCode); }

void ClearAnswerDigit(PortRecord& r) {
  if (KeyChar() != '0' && KeyChar() != '1') return;  // taken and ignored
  AppendLineChar(r, KeyChar());
  ++r.field;
  r.digitCount = 0;
  r.state = StateClearConfirmComplete;
}

void ClearAnswerConfirm(PortRecord& r) {
  if (!Succeeded(r, DispatchWrite(r))) return;
  AppendLineChar(r, 'P');
  r.state = StateIdle;
}

void ClearAnswerBackspace(PortRecord& r) { BackIntoLastField(r, StateClearConfirm); }

// ---- StateMemoryAddressFirst .. StateMemoryValueComplete -------------------------
// Eight hexadecimal digits give an offset into g_MaintenanceWindow, typed
// from a maintenance port; the byte there is shown. 024 then takes two
// hexadecimal digits and "#" to store a byte, as often as wanted.

namespace {

// The address typed from the resume position, most significant digit first.
std::uint32_t TypedAddress(const PortRecord& r) {
  std::uint32_t address = 0;
  for (unsigned i = 0; i < kAddressDigits; ++i) {
    address = address * 16 + (HexCharToValue(LineCharAt(r, r.resumePosition + i)) & 0x0F);
  }
  return address;
}

bool InWindow(std::uint32_t address) { return address < std::size(g_MaintenanceWindow); }

void AppendHexByte(PortRecord& r, std::uint8_t value) {
  AppendLineChar(r, NibbleToHexChar(value >> 4));
  AppendLineChar(r, NibbleToHexChar(value & 0x0F));
}

void ShowMemoryByte(PortRecord& r) {
  AppendLineChar(r, ' ');
  std::uint32_t address = TypedAddress(r);
  if (!IsMaintenancePort(g_KeySourcePort) || !InWindow(address)) {
    ShowEntryError(r, 1);
    return;
  }
  AppendHexByte(r, g_MaintenanceWindow[address]);
  if (LineProgramRecord(r).type == kRecordMemoryPatch) AppendLineChar(r, '-');
  r.state = StateMemoryValueShown;
}

}  // namespace

void MemoryAddressFirstDigit(PortRecord& r) {
  AppendLineChar(r, KeyChar());
  r.digitCount = 1;
  r.state = StateMemoryAddress;
}

void MemoryAddressDigit(PortRecord& r) {
  AppendLineChar(r, KeyChar());
  ++r.digitCount;
  if (r.digitCount >= kAddressDigits) ShowMemoryByte(r);
}

void MemoryValueFirstDigit(PortRecord& r) {
  if (LineProgramRecord(r).type != kRecordMemoryPatch) return;  // 023 only shows
  AppendLineChar(r, KeyChar());
  r.state = StateMemoryValueDigit;
}

void MemoryValueSecondDigit(PortRecord& r) {
  AppendLineChar(r, KeyChar());
  r.state = StateMemoryValueComplete;
}

void MemoryWriteByte(PortRecord& r) {
  std::uint32_t address = TypedAddress(r);
  if (!InWindow(address)) {
    ShowEntryError(r, 1);
    return;
  }
  unsigned typed = r.resumePosition + kTypedByteOffset;
  auto value = static_cast<std::uint8_t>(16 * (HexCharToValue(LineCharAt(r, typed)) & 0x0F) +
                                         (HexCharToValue(LineCharAt(r, typed + 1)) & 0x0F));
  g_MaintenanceWindow[address] = value;
  r.length = static_cast<std::uint8_t>(r.resumePosition + kShownByteOffset);
  AppendHexByte(r, value);
  AppendLineChar(r, '-');
  PutLineChar(r, r.length, ' ');
  PutLineChar(r, r.length + 1, ' ');
  r.state = StateMemoryValueShown;
}
