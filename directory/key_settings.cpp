#include "directory/key_settings.h"

#include <iterator>
#include <optional>

#include "directory/dial_text.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_numbers.h"
#include "engine/speed_dial.h"

namespace {

constexpr std::string_view kLockedText = "\x95\xCF\x8D\x58\x95\x73\x89\xC2\x20\x63";  // 変更不可 c
constexpr unsigned kNameBytes = 15;

// chosen: a record's id is its function byte (prefixes) or its dial code
// (dial texts); the three further names are blank.
constexpr KeyFunctionRecord TextRecord(std::uint8_t id, std::string_view name) {
  KeyFunctionRecord record{};
  record.id = id;
  for (auto& each : record.names) {
    for (char& c : each) c = ' ';
  }
  for (unsigned i = 0; i < name.size(); ++i) record.names[0][i] = name[i];
  return record;
}

}  // namespace

const KeyFunctionRecord g_KeyTextPrefixTable[9] = {
    TextRecord(0x00, "\x93\x6F\x98\x5E\x82\xC8\x82\xB5"),              // 登録なし
    TextRecord(0x0A, "\x93\xE0\x90\xFC\xDC\xDD\xC0\xAF\xC1\x3A"),      // 内線ﾜﾝﾀｯﾁ:
    TextRecord(0x0B, "\x92\x5A\x8F\x6B\x20\x3A"),                      // 短縮 :
    TextRecord(0x0D, "\xCE\xDE\xAF\xB8\xBD\x3A"),                      // ﾎﾞｯｸｽ:
    TextRecord(0x1C, "\xCE\xDE\xB2\xBD\x20\x3A"),                      // ﾎﾞｲｽ :
    TextRecord(0x1E, "\x44\x49\x4C\x49\x4E\x3A"),                      // DILIN:
    TextRecord(0x2E, "\xCA\xDF\xB0\xB8\x3A"),                          // ﾊﾟｰｸ:
    TextRecord(0x3E, "\x92\x85\x90\x4D\x49\x3A"),                      // 着信I:
    TextRecord(0x4E, "\x92\x85\x90\x4D\x44\x3A"),                      // 着信D:
};

const KeyFunctionRecord g_KeyDialTextTable[21] = {
    TextRecord(0, "\x3C\x20\x20\x20\x20\x20\x20\x20\x3E"),                              // <       >
    TextRecord(1, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x31\x3E"),                              // <ﾀﾞｲﾔﾙ:1>
    TextRecord(2, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x32\x3E"),                              // <ﾀﾞｲﾔﾙ:2>
    TextRecord(3, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x33\x3E"),                              // <ﾀﾞｲﾔﾙ:3>
    TextRecord(4, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x34\x3E"),                              // <ﾀﾞｲﾔﾙ:4>
    TextRecord(5, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x35\x3E"),                              // <ﾀﾞｲﾔﾙ:5>
    TextRecord(6, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x36\x3E"),                              // <ﾀﾞｲﾔﾙ:6>
    TextRecord(7, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x37\x3E"),                              // <ﾀﾞｲﾔﾙ:7>
    TextRecord(8, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x38\x3E"),                              // <ﾀﾞｲﾔﾙ:8>
    TextRecord(9, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x39\x3E"),                              // <ﾀﾞｲﾔﾙ:9>
    TextRecord(10, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x30\x3E"),                             // <ﾀﾞｲﾔﾙ:0>
    TextRecord(11, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x2A\x3E"),                             // <ﾀﾞｲﾔﾙ:*>
    TextRecord(12, "\x3C\xC0\xDE\xB2\xD4\xD9\x3A\x23\x3E"),                             // <ﾀﾞｲﾔﾙ:#>
    TextRecord(13, "\x3C\x8D\xC4\x94\xAD\x90\x4D\x20\x3E"),                             // <再発信 >
    TextRecord(14, "\x3C\x92\x5A\x8F\x6B\x2F\x93\x64\x98\x62\x92\xA0\x20\x20\x3E"),     // <短縮/電話帳  >
    TextRecord(15, "\x3C\x95\xDB\x97\xAF\x20\x20\x20\x20\x20\x20\x20\x20\x20\x3E"),     // <保留         >
    TextRecord(16, "\x3C\x20\x20\x20\x20\x20\x20\x69\x20\x20\x20\x20\x20\x20\x3E"),     // <      i      >
    TextRecord(17, "\x3C\x91\xE3\x97\x9D\x89\x9E\x93\x9A\x2F\x90\xD8\x91\xD6\x3E"),     // <代理応答/切替>
    TextRecord(18, "\x3C\xCC\xAF\xB8\x2F\xB8\xD8\xB1\x20\x20\x20\x20\x20\x20\x3E"),     // <ﾌｯｸ/ｸﾘｱ      >
    TextRecord(19, "\x3C\xBE\xDD\xC0\xB0\xB7\xB0\x20\x20\x20\x20\x20\x20\x20\x3E"),     // <ｾﾝﾀｰｷｰ       >
    TextRecord(20, "\x3C\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x3E"),     // <             >
};

namespace {

std::string NameText(const KeyFunctionRecord& record) {
  return std::string(record.names[0], kNameBytes);
}

std::string PrefixText(std::uint8_t function) {
  for (const KeyFunctionRecord& record : g_KeyTextPrefixTable) {
    if (record.id == function) return NameText(record);
  }
  return std::string(kNameBytes, ' ');
}

std::string TwoDecimal(unsigned n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string TwoHex(std::uint8_t v) { return {DialHighCodeToHexChar(v), DialCodeToHexCharB(v)}; }

// "1" and the two digits of the code's position, "000" for a code without one.
std::string PortNumberText(std::uint8_t code) {
  const std::uint8_t position = PortCodeToPosition(code);
  const bool known = position >= 1 && position <= 64;
  return (known ? "1" : "0") + TwoDecimal(position);
}

std::string PortOrGroupText(std::uint8_t code) {
  if (code >= kFirstGroupCode && code < kFirstGroupCode + 16) {
    return "8" + TwoDecimal(code - kFirstGroupCode);
  }
  return PortNumberText(code);
}

// The first-set record of function hundreds x 100 plus the BCD value byte;
// nullptr when the byte is no BCD pair or the table has no such function.
const KeyFunctionRecord* FunctionRecordOfBcd(unsigned hundreds, std::uint8_t value) {
  const unsigned tens = value >> 4;
  const unsigned units = value & 0x0F;
  if (tens > 9 || units > 9) return nullptr;
  return FindKeyFunction(0, hundreds * 100 + tens * 10 + units);
}

// Both texts of a stored key. Every code posts back to the key's bytes, or
// to bytes that show the same code (ApplyKeySetting then keeps the key).
//
// chosen: a value that its row cannot show (a dial code above 0x14, a number
// above 99, a function byte 0x0C, 0x8C or 0x9C whose value is no BCD pair or
// names no function of the table) is shown like a key of an unknown function
// byte, "変更不可 c" without a code, so that a post leaves the key alone.
KeySettingTexts KeyTexts(std::uint8_t f, std::uint8_t v) {
  const KeySettingTexts locked{std::string(kLockedText), {}};
  auto over = [](std::string text, unsigned at, std::string_view digits) {
    text.replace(at, digits.size(), digits);
    return text + "c";
  };

  switch (f) {
    case 0x00:
      return {over(PrefixText(f), 0, ""), "A," + TwoHex(v)};
    case 0x0A:
      return {over(PrefixText(f), 10, PortNumberText(v)), "F," + PortNumberText(v)};
    case 0x0B: {
      const std::string digits{DialCodeToChar(v), DialHighCodeToChar(v)};
      return {over(PrefixText(f), 6, digits), "1," + digits};
    }
    case 0x0C:
    case 0x8C:
    case 0x9C: {
      const KeyFunctionRecord* record = FunctionRecordOfBcd(f >> 4, v);
      if (record == nullptr) return locked;
      const std::string letter = f == 0x0C ? "B," : f == 0x8C ? "C,8" : "D,9";
      return {NameText(*record) + "c", letter + TwoHex(v)};
    }
    case 0x0D:
      return {over(PrefixText(f), 6, PortOrGroupText(v)), "H," + PortOrGroupText(v)};
    case 0x0F:
      if (v >= std::size(g_KeyDialTextTable)) return locked;
      return {NameText(g_KeyDialTextTable[v]) + "c", std::string("E,") + ExtDialCodeToChar(v)};
    case 0x1C: {
      const std::string digits{DialHighCodeToChar(v), DialCodeToChar(v)};
      return {over(PrefixText(f), 6, digits), "G," + TwoHex(v)};
    }
    case 0x1E:
    case 0x2E:
    case 0x3E:
    case 0x4E: {
      if (v > 99) return locked;
      static constexpr char kLetters[] = "IJKL";
      const char letter = kLetters[(f >> 4) - 1];
      const unsigned at = f == 0x2E ? 5 : 6;
      return {over(PrefixText(f), at, TwoDecimal(v)), std::string{letter, ','} + TwoDecimal(v)};
    }
    default:
      break;
  }
  const unsigned hundreds = f >> 4;
  if ((f & 0x0F) == 0x0B && hundreds >= 1 && hundreds <= 0xA) {
    const std::string digits{DialHighCodeToChar(f), DialCodeToChar(v), DialHighCodeToChar(v)};
    return {over(PrefixText(0x0B), 6, digits), "1," + digits};
  }
  return locked;
}

// The position of the port number "1nn" at 4-6 of a key name.
// chosen: any other text there names no port.
std::optional<unsigned> PositionInName(std::string_view name) {
  if (name.size() < 7 || name[4] != '1') return std::nullopt;
  return DigitsAt(name, 5, 2);
}

// One key of a port: its two bytes and its lock mark.
struct KeySlot {
  std::uint8_t* entry;
  int* lock;               // a one-touch key
  std::uint8_t* pageLock;  // a page key

  bool Locked() const { return lock != nullptr ? *lock != 0 : *pageLock != 0; }
  void SetLock(bool on) {
    if (lock != nullptr) {
      *lock = on ? 1 : 0;
    } else {
      *pageLock = on ? 1 : 0;
    }
  }
};

// chosen: keys, pages and port codes outside the tables name no key (the
// lock marks cover 32 one-touch keys and 8 pages of 16 keys per port).
std::optional<KeySlot> OneTouchKey(unsigned c, unsigned k) {
  if (c < 1 || c > std::size(g_PortKeyTables) || k < 1 || k > kKeysPerPort) return std::nullopt;
  return KeySlot{&g_PortKeyTables[c - 1][2 * (k - 1)], &g_KeyLocks[c - 1][k - 1], nullptr};
}

std::optional<KeySlot> PageKey(unsigned c, unsigned p, unsigned k) {
  if (c < 1 || c > std::size(g_PortKeyPages) || p < 1 || p > kKeyPages || k < 1 ||
      k > kKeysPerPage) {
    return std::nullopt;
  }
  return KeySlot{&g_PortKeyPages[c - 1][32 * (p - 1) + 2 * (k - 1)], nullptr,
                 &g_KeyPageLocks[c - 1][p - 1][k - 1]};
}

bool IsTakenPosition(unsigned position) {
  return (position >= 1 && position <= 10) || (position >= 13 && position <= 28);
}

bool IsExtensionNumber(unsigned number) {
  return (number >= 101 && number <= 128) || (number >= 137 && number <= 164);
}

}  // namespace

std::string FormatKeyFunctionText(std::uint8_t function, std::uint8_t value) {
  return KeyTexts(function, value).text;
}

KeySettingTexts DescribeKeySetting(std::string_view name) {
  const bool pageKey = name.starts_with("i14_");
  if (!pageKey && !name.starts_with("i92_")) return {};
  const std::optional<unsigned> position = PositionInName(name);
  const std::optional<unsigned> key = DigitsAt(name, 8, 2);
  if (!position || !key) return {};
  const unsigned c = PortCodeFromPosition(static_cast<std::uint8_t>(*position));

  std::optional<KeySlot> slot;
  if (pageKey) {
    const std::optional<unsigned> page = DigitsAt(name, 11, 1);
    if (page) slot = PageKey(c, *page, *key);
  } else {
    slot = OneTouchKey(c, *key);
  }
  if (!slot) return {};
  if (slot->Locked()) return {std::string(kLockedText), {}};
  return KeyTexts(slot->entry[0], slot->entry[1]);
}

void ApplyKeySetting(std::string_view text, int flag) {
  const bool pageKey = text.starts_with("i14_");
  if (!pageKey && !text.starts_with("i92_")) return;
  const std::optional<unsigned> position = PositionInName(text);
  if (!position || !IsTakenPosition(*position)) return;
  const unsigned c = PortCodeFromPosition(static_cast<std::uint8_t>(*position));

  std::size_t letterAt = 11;
  std::optional<KeySlot> slot;
  if (pageKey) {
    const bool oneDigitKey = text.size() > 12 && text[11] == '_';
    letterAt = oneDigitKey ? 10 : 12;
    const std::optional<unsigned> page = DigitsAt(text, 8, 1);
    const std::optional<unsigned> key = DigitsAt(text, 9, oneDigitKey ? 1 : 2);
    if (page && key) slot = PageKey(c, *page, *key);
  } else {
    const std::optional<unsigned> key = DigitsAt(text, 8, 2);
    if (key) slot = OneTouchKey(c, *key);
  }
  if (!slot) return;
  slot->SetLock(false);

  // The value follows the letter and its separator; characters beyond the
  // text read as NUL.
  const std::size_t valueAt = letterAt + 2;
  auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  const char letter = at(letterAt);
  const char v0 = at(valueAt);
  const char v1 = at(valueAt + 1);
  const char v2 = at(valueAt + 2);
  // Short dials and port numbers need all three digits of the value.
  const std::optional<unsigned> number = DigitsAt(text, valueAt, 3);

  std::uint8_t f = 0;
  std::uint8_t v = 0;
  switch (letter) {
    case 'A':
      // chosen: a key without a function keeps its bytes; otherwise a
      // one-touch key takes function 00, a page key no function.
      if (slot->entry[0] == 0x00) return;
      f = pageKey ? 0x00 : 0x0C;
      v = 0x00;
      break;
    case '0':
    case '1': {
      if (!number) return;
      const std::uint8_t size = SpeedDialSizeCode();
      // chosen: size code 3 stores nothing, as size code 0.
      const bool fits = size == 2 || (size == 1 && (*number <= 599 || *number >= 980));
      if (!fits) return;
      f = static_cast<std::uint8_t>(ExtDialCharToCode(v0) << 4 | 0x0B);
      v = static_cast<std::uint8_t>(DialCharToHighCode(v2) | DialCharToCode(v1));
      break;
    }
    case 'B':
      f = 0x0C;
      v = static_cast<std::uint8_t>(DialHexCharToHighCode(v0) | DialHexCharToCode(v1));
      break;
    case 'C':
    case 'D':
      f = letter == 'C' ? 0x8C : 0x9C;
      v = static_cast<std::uint8_t>(DialHexCharToHighCode(v1) | DialHexCharToCode(v2));
      break;
    case 'E':
      f = 0x0F;
      v = ExtDialCharToCode(v0);
      break;
    case 'F':
    case 'H':
      if (!number || !IsExtensionNumber(*number)) return;
      f = letter == 'F' ? 0x0A : 0x0D;
      v = PositionToPortCode(static_cast<std::uint8_t>(*number - 100));
      break;
    case 'G':
      f = 0x1C;
      v = static_cast<std::uint8_t>(DialHexCharToHighCode(v0) | DialHexCharToCode(v1));
      break;
    case 'I':
    case 'J':
    case 'K':
    case 'L':
    case '\0':  // no letter
      slot->SetLock(true);
      return;
    default:
      if (flag == 0 && text.size() < 14) slot->SetLock(true);
      return;
  }
  // chosen: a value that shows as the key already shows keeps the key's
  // bytes: port codes 61-64 and 65-68 show the same numbers, dial codes 0 and
  // 20 the same blank.
  const std::string shown = KeyTexts(slot->entry[0], slot->entry[1]).code;
  if (!shown.empty() && KeyTexts(f, v).code == shown) return;
  slot->entry[0] = f;
  slot->entry[1] = v;
}
