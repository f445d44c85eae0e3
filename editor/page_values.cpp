/*
 * Turns the field names of a page into the text of its value script. BuildPageValues expands the
 * page's name patterns and asks a cache for each name; on a miss ReadFieldValues picks a reader by
 * the name's first characters and reads the whole key set at once, from a display command, a
 * speed-dial store or a key description. Each value is appended with a closing comma, so the
 * position in the text alone ties a value to its field. PageScriptText finally wraps that text as
 * a quoted script argument.
 */
#include "editor/page_values.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "directory/command.h"
#include "directory/key_settings.h"
#include "directory/speed_dial_store.h"
#include "editor/page_field_table.h"
#include "engine/program_table.h"
#include "platform/cp932.h"

namespace {

// The decimal value of the digits at text[pos, pos + count); -1 when one is
// not a digit or the text is too short.
int DigitsAt(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return -1;
  int value = 0;
  const char* first = text.data() + pos;
  const auto [end, error] = std::from_chars(first, first + count, value);
  return error == std::errc{} && end == first + count ? value : -1;
}

// strnlen stops at the field's size, so a field filled to its last byte without a closing zero is
// still read within bounds.
std::string FieldText(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// Values beyond kKeySetValueMax are dropped, which keeps count within the array.
int SetValues(KeySetValues& out, const std::vector<std::string>& values) {
  out.count = 0;
  for (const std::string& v : values) {
    if (out.count == kKeySetValueMax) break;
    out.values[out.count++] = v;
  }
  return out.count;
}

int EmptyValues(KeySetValues& out, int count) {
  return SetValues(out, std::vector<std::string>(static_cast<std::size_t>(count)));
}

// The record of a setting name's program number.
const ProgramNumberRecord& RecordOf(std::string_view name) {
  // Needs a name of at least one character; substr(1) drops the "h" so that the text starts with
  // the program number.
  return g_ProgramNumberTable[ProgramIndexFromText(name.substr(1))];
}

// A read that shows several data fields of fixed digit counts as one text
// with no comma between them (160 and 167: flag and value, "116"), cut at
// those counts; nothing when a field's count varies or the text's length is
// not their sum.
std::optional<std::vector<std::string>> SplitJoinedFields(const ProgramNumberRecord& record,
                                                          std::string_view text) {
  const int dataFields = record.DataFieldCount();
  if (dataFields < 2) return std::nullopt;
  std::vector<std::size_t> widths;
  std::size_t total = 0;
  for (int i = 1; i <= dataFields; ++i) {
    const int field = record.KeyFieldCount() + i;
    // Only a field whose minimum equals its maximum has a known cut position. With widths 1 and 2
    // the text "116" becomes "1" and "16".
    if (record.FieldMinimum(field) != record.FieldMaximum(field)) return std::nullopt;
    widths.push_back(static_cast<std::size_t>(record.FieldMaximum(field)));
    total += widths.back();
  }
  if (text.size() != total) return std::nullopt;
  std::vector<std::string> values;
  for (const std::size_t width : widths) {
    values.emplace_back(text.substr(0, width));
    text.remove_prefix(width);
  }
  return values;
}

int ReadSetting(std::string_view name, KeySetValues& out) {
  const ProgramNumberRecord& record = RecordOf(name);
  // The empty results below use this count, so a failed read still yields one empty value per data
  // field.
  const int dataFields = record.DataFieldCount();
  // An empty access code posted back leaves it as it is.
  if (IsAccessCodeNumber(SettingProgramNumber(name))) return EmptyValues(out, dataFields);
  const ReadCommand read = FieldNameToReadCommand(name);
  const auto values = ReadSettingValues(kCommandReadPort, read.command);
  if (!values) return EmptyValues(out, dataFields);
  // dataField is above 0 only for names ending in "n" and a digit; a name without that ending
  // keeps its single value as read.
  if (values->size() == 1 && read.dataField > 0) {
    // A joined text goes to its fields, as a post takes them back; any
    // other single value stands at every index.
    if (const auto fields = SplitJoinedFields(record, values->front())) return SetValues(out, *fields);
    return SetValues(out, std::vector<std::string>(static_cast<std::size_t>(dataFields), values->front()));
  }
  return SetValues(out, *values);
}

int ReadSystemEntry(std::string_view name, KeySetValues& out) {
  SpeedDialTextRecord record{};
  const int entry = DigitsAt(name, 1, 3);
  // With the duplicate check on, the page shows the edit copy, which BuildPageScript has brought
  // up to date just before. A malformed entry number counts as not found.
  const int found = entry < 0 ? 0
                    : g_DuplicateCheck == 1 ? GetSystemSpeedDialEdit(entry, record)
                                            : GetSystemSpeedDial(entry, record);
  if (found == 0) return EmptyValues(out, 4);
  // The fourth value is a two-character text: "0" and then the group character, so group '3' gives
  // "03".
  return SetValues(out, {FieldText(record.number, sizeof record.number),
                         FieldText(record.name, sizeof record.name),
                         FieldText(record.kana, sizeof record.kana), std::string{'0', record.group}});
}

int ReadPhoneBookEntry(std::string_view name, KeySetValues& out) {
  SpeedDialTextRecord record{};
  const int position = DigitsAt(name, 1, 3);
  // In "t101_980n1" the position is 101 and the entry 980; the size test comes first so that
  // name[4] exists.
  const int entry = name.size() > 4 && name[4] == '_' ? DigitsAt(name, 5, 3) : -1;
  const int found = position < 0 || entry < 0 ? 0
                    : g_DuplicateCheck == 1   ? GetPortSpeedDialEdit(position, entry, record)
                                              : GetPortSpeedDial(position, entry, record);
  if (found == 0) return EmptyValues(out, 3);
  return SetValues(out, {FieldText(record.number, sizeof record.number),
                         FieldText(record.name, sizeof record.name),
                         FieldText(record.kana, sizeof record.kana)});
}

std::string WithoutLastCharacter(const std::string& text) {
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

int ReadOneTouchKey(std::string_view name, KeySetValues& out) {
  const KeySettingTexts key = DescribeKeySetting(FieldKeySet(name));
  const std::size_t comma = key.code.find(',');
  // Without a comma, min turns npos into the whole length and the full code is the letter. "B,12"
  // gives "B" and "12", while "A,12" gives an empty letter and "12".
  std::string letter = key.code.substr(0, std::min(comma, key.code.size()));
  if (letter == "A") letter.clear();
  const std::string value = comma == std::string::npos ? std::string() : key.code.substr(comma + 1);
  return SetValues(out, {WithoutLastCharacter(key.text), letter, value});
}

int ReadKeyPageKey(std::string_view name, KeySetValues& out) {
  const KeySettingTexts key = DescribeKeySetting(FieldKeySet(name));
  std::string code = key.code;
  // The page text separates fields by commas, so a comma left here would shift every later value
  // by one field.
  if (const std::size_t comma = code.find(','); comma != std::string::npos) code[comma] = '_';
  return SetValues(out, {WithoutLastCharacter(key.text), code});
}

// The value is padded with zeros to the given digits: 10 with prefix "\x" and 2 digits gives
// "\x0A".
void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%0*X", prefix, digits, value);
  out += text;
}

// The code point of one character of code page 932 (two bytes), U+FFFD when
// it converts to nothing.
unsigned Cp932CodePoint(std::string_view pair) {
  // The bytes 83 5C convert to the UTF-8 bytes E3 82 BD, and the three-byte case below joins their
  // low bits to 30BD. The length must match the lead byte, so a result of several characters falls
  // through to U+FFFD.
  const std::string utf8 = platform::Cp932ToUtf8(pair);
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  if (utf8.size() == 2 && (b(0) & 0xE0) == 0xC0) return (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu);
  if (utf8.size() == 3 && (b(0) & 0xF0) == 0xE0) {
    return (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
  }
  if (utf8.size() == 4 && (b(0) & 0xF8) == 0xF0) {
    return (b(0) & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu);
  }
  return 0xFFFD;
}

void AppendUnicodeEscape(std::string& out, unsigned codePoint) {
  if (codePoint > 0xFFFF) {
    codePoint -= 0x10000;
    AppendHex(out, "\\u", 0xD800 + (codePoint >> 10), 4);
    AppendHex(out, "\\u", 0xDC00 + (codePoint & 0x3FF), 4);
    return;
  }
  AppendHex(out, "\\u", codePoint, 4);
}

}  // namespace

// Names that differ only in their "n" digit share one entry, so h009_101sn1 and h009_101sn2 cost a
// single read and show values of the same moment.
const KeySetValues& PageValueCache::ValuesOf(std::string_view name) {
  const std::string keySet(FieldKeySet(name));
  auto it = sets_.find(keySet);
  if (it == sets_.end()) {
    KeySetValues values;
    ReadFieldValues(name, values);
    it = sets_.emplace(keySet, std::move(values)).first;
  }
  return it->second;
}

// Only a final "n" with one digit is cut: "s000n1" gives "s000", while "h9400_0" stays whole.
std::string_view FieldKeySet(std::string_view name) {
  if (name.size() >= 2 && name[name.size() - 2] == 'n' && name.back() >= '0' && name.back() <= '9') {
    return name.substr(0, name.size() - 2);
  }
  return name;
}

// "n1" gives 0 and "n4" gives 3. "n0" would give -1, which AppendPageValue turns into an empty
// value.
int FieldValueIndex(std::string_view name) {
  if (FieldKeySet(name).size() == name.size()) return 0;
  return name.back() - '0' - 1;
}

// "h009_101sn1" becomes "*009101##" with dataField 1: the underscore is dropped, the "s" turns
// into "#", and a closing "#" is added. "h003_11" becomes "*00311#" and leaves dataField as
// ReadCommand sets it.
ReadCommand FieldNameToReadCommand(std::string_view name) {
  ReadCommand read;
  const std::string_view keySet = FieldKeySet(name);
  read.command.push_back('*');
  for (std::size_t i = 1; i < keySet.size(); ++i) {
    if (keySet[i] == '_') continue;
    read.command += keySet[i] == 's' ? '#' : keySet[i];
  }
  read.command += '#';
  if (keySet.size() != name.size()) read.dataField = name.back() - '0';
  return read;
}

std::optional<std::vector<std::string>> SplitDisplayValues(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::size_t start = equals + 1;
  // A dash counts as the end of a prefix only when it stands before the first "c" or "P"; a later
  // one stays in the value. "=01-2,3c" gives "2" and "3".
  const std::size_t end = line.find_first_of("cP", start);
  const std::size_t dash = line.find('-', start);
  if (dash != std::string_view::npos && dash < end) start = dash + 1;
  const std::size_t c = line.find('c', start);
  if (c == std::string_view::npos) return std::nullopt;
  std::vector<std::string> values;
  std::string_view text = line.substr(start, c - start);
  // Empty parts are kept so that later values hold their index: "1,,3" gives three values, and an
  // empty text gives one empty value.
  for (;;) {
    const std::size_t comma = text.find(',');
    values.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return values;
}

std::optional<std::vector<std::string>> ReadSettingValues(unsigned port, std::string_view command) {
  const std::optional<std::string_view> line = ExecuteCommand(port, command);
  if (!line) return std::nullopt;
  return SplitDisplayValues(*line);
}

int ReadFieldValues(std::string_view name, KeySetValues& values) {
  // Starts from a fresh set, so nothing from an earlier use of the caller's object remains.
  values = KeySetValues{};
  if (name.empty()) return EmptyValues(values, 1);
  switch (name[0]) {
    case 'h':
      return ReadSetting(name, values);
    case 's':
      return ReadSystemEntry(name, values);
    case 't':
      return ReadPhoneBookEntry(name, values);
    default:
      break;
  }
  if (name.starts_with("i92")) return ReadOneTouchKey(name, values);
  if (name.starts_with("i14")) return ReadKeyPageKey(name, values);
  // Other names, such as the web settings, get one empty value and so still hold their place on
  // the page.
  return EmptyValues(values, 1);
}

void AppendPageValue(std::string_view name, PageValueCache& cache, std::string& output) {
  const KeySetValues& values = cache.ValuesOf(name);
  const int index = FieldValueIndex(name);
  if (index >= 0 && index < values.count) output += values.values[index];
  // The comma is added even when the index has no value; leaving it out would move all following
  // fields.
  output += ',';
}

int BuildPageValues(std::string_view scriptName, std::string& output) {
  const PageFieldList* list = FindPageFieldList(scriptName);
  if (list == nullptr) return 0;
  // The cache lasts for one build, so the next page reads current settings again.
  PageValueCache cache;
  for (const PageFieldSpec& fieldSpec : list->specs) {
    ExpandFieldSpec(fieldSpec, [&](std::string_view name) { AppendPageValue(name, cache, output); });
  }
  // The result counts patterns, not names; an unknown script returns 0 and leaves output
  // untouched.
  return static_cast<int>(list->specs.size());
}

std::string PageScriptText(std::string_view values) {
  std::string script = "InitElements(\"";
  script.reserve(script.size() + values.size() + 3);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto c = static_cast<unsigned char>(values[i]);
    if (platform::IsCp932LeadByte(c)) {
      const auto next = i + 1 < values.size() ? static_cast<unsigned char>(values[i + 1]) : 0;
      // Only the lead byte is replaced here. The byte after it goes through the loop on its own,
      // so a quote following a broken character is still escaped.
      if (!platform::IsCp932TrailByte(next)) {
        AppendUnicodeEscape(script, 0xFFFD);
      } else if (next == '\\') {
        // A browser that cannot map the character would take its second byte
        // for a backslash.
        AppendUnicodeEscape(script, Cp932CodePoint(values.substr(i, 2)));
        ++i;
      } else {
        // Both bytes are copied together; the second could otherwise be taken for a character of
        // its own, since trail bytes overlap the ASCII range.
        script.append(values.substr(i++, 2));
      }
      continue;
    }
    // These could end the quoted string, start an escape or be read as markup, so "<" is written
    // as "\x3C". Other single bytes, half-width kana included, pass unchanged.
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>') {
      AppendHex(script, "\\x", c, 2);
      continue;
    }
    script += static_cast<char>(c);
  }
  script += "\");";
  return script;
}
