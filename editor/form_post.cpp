// Applying posted forms: the walk over the body's pairs, the field groups, and
// the commands, entries and key texts built from them.

#include "editor/form_post.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "directory/command.h"
#include "directory/key_settings.h"
#include "directory/speed_dial_store.h"
#include "editor/page_field_table.h"
#include "engine/fields.h"
#include "platform/cp932.h"
#include "platform/half_width.h"
#include "transfer/text_codecs.h"

static_assert(kFormWorkBufferSize == kCommandBufferSize);

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Characters that end an encoded value (besides the end of the body).
constexpr std::string_view kValueEnds = "&=,<>\r\n\t";

constexpr std::size_t kValueDigits = 16;        // a data-field value
constexpr std::size_t kDialNumberLength = 24;   // a speed-dial number
constexpr std::size_t kNameBytes = 20;          // a kanji or kana name
constexpr std::size_t kOneTouchValueLength = 3;
constexpr std::size_t kKeyPageCodeLength = 5;

constexpr int kSystemEntryFields = 4;  // number, kanji name, kana name, group
constexpr int kPhoneBookFields = 3;    // number, kanji name, kana name
constexpr int kOneTouchFields = 2;     // letter, value

// The later members of a group met again are passed over with the pairs
// after them whose names share this many first characters.
constexpr std::size_t kGroupFamilyLength = 5;

// The keys a data field takes: digits, and "A"-"F" in hexadecimal fields.
bool IsDataKey(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// A value is typed only as data keys: any other character becomes a blank,
// which the session refuses like the padding of a field.
std::string AsDataKeys(std::string text) {
  for (char& c : text) {
    if (!IsDataKey(c)) c = ' ';
  }
  return text;
}

// The leading decimal digits after blanks; no digit gives 0.
std::string_view LeadingDigits(std::string_view text) {
  const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  std::size_t end = start;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return text.substr(start, end - start);
}

bool IsZeroValue(std::string_view text) {
  return LeadingDigits(text).find_first_not_of('0') == npos;
}

// The decimal value in 8 bits, so that its low bits are those of the whole
// value however many digits it has.
std::uint8_t DecimalByte(std::string_view text) {
  unsigned value = 0;
  for (char c : LeadingDigits(text)) value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFF;
  return static_cast<std::uint8_t>(value);
}

template <std::size_t N>
void CopyText(std::string_view text, char (&out)[N]) {
  const std::size_t n = text.copy(out, N - 1);
  std::fill(out + n, out + N, '\0');
}

void AppendFormatted(std::string& command, std::string_view value, const FieldFormat& format) {
  value = value.substr(0, static_cast<std::size_t>(std::max(format.precision, 0)));
  const std::size_t width = static_cast<std::size_t>(std::max(format.width, 0));
  if (width > value.size()) command.append(width - value.size(), ' ');
  command += value;
}

// Ends the command with "#", fixes it up and types it at port 1.
// chosen: a command that does not fit the work buffer is not typed at all
// (a part of it could store another value).
void RunWriteCommand(std::string command) {
  command += '#';
  if (command.size() >= kFormWorkBufferSize) return;
  char buffer[kFormWorkBufferSize] = {};
  command.copy(buffer, command.size());
  NormalizeCommand(buffer);
  ExecuteCommand(kCommandWritePort, buffer);
}

// chosen: a key text that does not fit the work buffer is not applied either.
void ApplyKeyText(const std::string& text) {
  if (text.size() < kFormWorkBufferSize) ApplyKeySetting(text, 1);
}

// The name ends in "n" and an index digit.
bool EndsInIndex(std::string_view name) {
  return name.size() >= 2 && name[name.size() - 2] == 'n' && IsDigit(name.back());
}

bool StartsGroupOf(std::string_view name, char digit) {
  return EndsInIndex(name) && name.back() == digit;
}

// One pair of the body: the name runs up to the first "=" or "&", the value
// from the "=" up to the next "&".
struct Pair {
  std::string_view name;
  std::string_view value;  // still encoded
  bool hasValue = false;   // the name ends at an "="
  std::size_t start = 0;   // the position of the name
  std::size_t next = 0;    // the position after the pair's "&", or the end
};

Pair PairAt(std::string_view body, std::size_t pos) {
  Pair pair;
  pos = std::min(pos, body.size());
  pair.start = pos;
  std::size_t nameEnd = pos;
  while (nameEnd < body.size() && body[nameEnd] != '=' && body[nameEnd] != '&') ++nameEnd;
  pair.name = body.substr(pos, nameEnd - pos);
  std::size_t end = nameEnd;
  if (nameEnd < body.size() && body[nameEnd] == '=') {
    pair.hasValue = true;
    end = std::min(body.find('&', nameEnd + 1), body.size());
    pair.value = body.substr(nameEnd + 1, end - nameEnd - 1);
  }
  pair.next = end < body.size() ? end + 1 : body.size();
  return pair;
}

// The walk over one body. It keeps the formats of the last program number and
// the index digit of the last group that started.
class FormWalk {
 public:
  explicit FormWalk(std::string_view body) : body_(body), lastEquals_(body.rfind('=')) { IndexKeySets(); }

  int Run() {
    int steps = 0;
    std::size_t pos = 0;
    while (pos < body_.size() && lastEquals_ != npos && pos <= lastEquals_) {
      if (body_[pos] == '&') ++pos;
      pos = std::max(ApplyPair(pos), pos + 1);
      ++steps;
    }
    return steps;
  }

 private:
  struct Group {
    int found = 0;  // members found, at most the number wanted; 0 when passed over
    std::array<std::string_view, FieldFormats::kMaxDataFields> values{};  // encoded
    std::size_t resume = 0;
  };

  // Answers the position where the walk goes on.
  std::size_t ApplyPair(std::size_t pos) {
    const Pair pair = PairAt(body_, pos);
    const std::string_view name = pair.name;
    // chosen: a name without "=" (up to the next "&") is passed over.
    if (!pair.hasValue) return pair.next;
    if (name.starts_with('h')) return ApplySetting(pair);
    if (name.starts_with('s')) return ApplySystemEntry(pair);
    if (name.starts_with('t')) return ApplyPhoneBookEntry(pair);
    if (name.starts_with("i92")) return ApplyOneTouchKey(pair);
    if (name.starts_with("i14")) return ApplyKeyPageKey(pair);
    return pair.next;
  }

  std::size_t ApplySetting(const Pair& pair) {
    const std::string_view number = SettingProgramNumber(pair.name);
    if (programNumber_ != number) {
      formats_ = BuildFieldFormats(number);
      programNumber_ = std::string(number);
    }
    return EndsInIndex(pair.name) ? ApplyMultiFieldCommand(pair) : ApplySingleFieldCommand(pair);
  }

  // A group of fields with "n" indexes, one per data field; a group with a
  // field missing changes nothing.
  std::size_t ApplyMultiFieldCommand(const Pair& pair) {
    const Group group = FindFieldGroup(pair, formats_.dataFields);
    if (formats_.dataFields > 0 && group.found == formats_.dataFields) {
      std::string command = FieldNameToCommand(pair.name);
      AppendFieldValues(command, formats_,
                        std::span(group.values).first(static_cast<std::size_t>(group.found)));
      RunWriteCommand(std::move(command));
    }
    return group.resume;
  }

  // A field without "n": nothing for an empty value, nor when the next pair
  // repeats the name (the last of a run is applied). A program number with
  // other than one data field gets the command without a value.
  std::size_t ApplySingleFieldCommand(const Pair& pair) {
    const std::string value = UrlDecodeValue(pair.value, kValueDigits);
    if (value.empty()) return pair.next;
    if (pair.next < body_.size() && PairAt(body_, pair.next).name.starts_with(pair.name)) {
      return pair.next;
    }
    std::string command = FieldNameToCommand(pair.name);
    if (formats_.dataFields == 1) AppendFormatted(command, AsDataKeys(value), formats_.data[0]);
    RunWriteCommand(std::move(command));
    return pair.next;
  }

  // "s", the entry number, "n" and 1-4; missing fields count as empty.
  std::size_t ApplySystemEntry(const Pair& pair) {
    if (!EndsInIndex(pair.name)) return pair.next;  // chosen: not a field of a group
    const Group group = FindFieldGroup(pair, kSystemEntryFields);
    const std::optional<unsigned> entry = DigitsAt(pair.name, 1, 3);
    if (group.found > 0 && entry) {
      SpeedDialTextRecord record{};
      FillEntryRecord(group, record);
      record.group = static_cast<char>(DecimalByte(UrlDecodeValue(group.values[3], npos)));
      if (g_DuplicateCheck == 1) {
        StoreSystemSpeedDialChecked(*entry, record, 0);
      } else {
        StoreSystemSpeedDial(*entry, record);
      }
    }
    return group.resume;
  }

  // "t", the position, "_", the entry number, "n" and 1-3.
  std::size_t ApplyPhoneBookEntry(const Pair& pair) {
    if (!EndsInIndex(pair.name)) return pair.next;  // chosen: not a field of a group
    const Group group = FindFieldGroup(pair, kPhoneBookFields);
    const std::optional<unsigned> position = DigitsAt(pair.name, 1, 3);
    const std::optional<unsigned> entry = DigitsAt(pair.name, 5, 3);
    if (group.found > 0 && position && entry && pair.name[4] == '_') {
      SpeedDialTextRecord record{};
      FillEntryRecord(group, record);
      if (g_DuplicateCheck == 1) {
        StorePortSpeedDialChecked(*position, *entry, record, 0);
      } else {
        StorePortSpeedDial(*position, *entry, record);
      }
    }
    return group.resume;
  }

  static void FillEntryRecord(const Group& group, SpeedDialTextRecord& record) {
    CopyText(UrlDecodeValue(group.values[0], kDialNumberLength), record.number);
    CopyText(UrlDecodeShort(group.values[1]), record.name);
    // The page takes 20 characters of kana name: their full-width forms
    // may take twice as many bytes before they are made half-width.
    CopyText(platform::ToHalfWidth(UrlDecodeValue(group.values[2], 2 * kNameBytes), kNameBytes), record.kana);
  }

  // The first posted field of a key gives the letter, the next one the value.
  std::size_t ApplyOneTouchKey(const Pair& pair) {
    if (!EndsInIndex(pair.name)) return pair.next;  // chosen: not a field of a group
    const Group group = FindFieldGroup(pair, kOneTouchFields);
    if (group.found > 0) {
      const std::string letter = UrlDecodeValue(group.values[0], 1);
      const std::string value = UrlDecodeValue(group.values[1], kOneTouchValueLength + 1);
      if (!letter.empty() && (letter == "A" || value.size() == kOneTouchValueLength)) {
        std::string text(pair.name.substr(0, pair.name.size() - 1));
        text += letter;
        text += ',';
        text += letter == "A" ? letter : value;
        ApplyKeyText(text);
      }
    }
    return group.resume;
  }

  std::size_t ApplyKeyPageKey(const Pair& pair) {
    const std::string code = UrlDecodeValue(pair.value, kKeyPageCodeLength);
    if (!code.empty()) {
      std::string text(pair.name.substr(0, pair.name.size() - 1));
      text += code;
      ApplyKeyText(text);
    }
    return pair.next;
  }

  // The group of the field of pair (its name without the index digit is the
  // prefix): the field and the fields of the prefix with the next indexes,
  // each the next pair of the prefix and an index after the one before; the
  // search stops at the first missing member. The walk goes on after the
  // first pair.
  //
  // A field of another index than the group last started is a later member
  // met again: the walk passes it, its group's later members and the pairs
  // after them that share the prefix's first five characters and start no
  // group of that index, and goes on at the next pair; nothing is found.
  // chosen: the index groups start with is that of the group last started;
  // the first field with an index in the walk starts a group.
  Group FindFieldGroup(const Pair& pair, int wanted) {
    Group group;
    wanted = std::clamp(wanted, 0, FieldFormats::kMaxDataFields);
    const std::string_view prefix = pair.name.substr(0, pair.name.size() - 1);
    const char digit = pair.name.back();

    Pair last = pair;
    int count = 1;
    if (!groupDigit_ || digit == *groupDigit_) {
      groupDigit_ = digit;
      group.values[0] = pair.value;
      while (count < wanted && NextMember(last, digit, count)) {
        group.values[static_cast<std::size_t>(count)] = last.value;
        ++count;
      }
      group.found = std::min(count, wanted);
      group.resume = pair.next;
      return group;
    }

    while (NextMember(last, digit, count)) ++count;
    const std::string_view family = prefix.substr(0, kGroupFamilyLength);
    std::size_t pos = last.next;
    while (pos < body_.size()) {
      const Pair next = PairAt(body_, pos);
      if (!next.name.starts_with(family) || StartsGroupOf(next.name, *groupDigit_)) break;
      pos = next.next;
    }
    group.resume = pos;
    return group;
  }

  // The member of index digit + k after last: the next pair of last's key set
  // (its name up to the index), when that pair has the index.
  bool NextMember(Pair& last, char digit, int k) const {
    if (digit + k > '9') return false;
    const auto found = nextOfKeySet_.find(last.start);
    if (found == nextOfKeySet_.end()) return false;
    const Pair next = PairAt(body_, found->second);
    if (next.name.back() != digit + k) return false;
    last = next;
    return true;
  }

  // For every pair whose name ends in an index, the position of the next pair
  // of the same key set: one pass over the body, so that finding the members
  // of every group takes linear time however the pairs lie.
  void IndexKeySets() {
    std::unordered_map<std::string_view, std::size_t> lastOfKeySet;
    for (std::size_t pos = 0; pos < body_.size();) {
      const Pair pair = PairAt(body_, pos);
      if (EndsInIndex(pair.name)) {
        const auto [last, fresh] = lastOfKeySet.try_emplace(pair.name.substr(0, pair.name.size() - 1), pos);
        if (!fresh) {
          nextOfKeySet_[last->second] = pos;
          last->second = pos;
        }
      }
      pos = pair.next;
    }
  }

  std::string_view body_;
  std::size_t lastEquals_;  // the walk ends where no "=" follows
  std::unordered_map<std::size_t, std::size_t> nextOfKeySet_;  // by pair position
  std::optional<std::string> programNumber_;
  FieldFormats formats_;
  std::optional<char> groupDigit_;  // the index of the group last started
};

}  // namespace

int ApplyFormPost(std::string_view body) {
  body = body.substr(0, body.find('\0'));
  for (auto& pair : g_DuplicateList) pair[0] = pair[1] = 0;
  g_DuplicateCount = 0;
  return FormWalk(body).Run();
}

FieldFormats FieldFormatsOf(const ProgramNumberRecord& record) {
  FieldFormats formats;
  formats.keyFields = record.KeyFieldCount();
  formats.dataFields = std::min(record.DataFieldCount(), FieldFormats::kMaxDataFields);
  for (int i = 0; i < formats.dataFields; ++i) {
    const int n = formats.keyFields + 1 + i;
    const int minimum = record.FieldMinimum(n);
    const int maximum = record.FieldMaximum(n);
    formats.data[i] = {minimum, maximum};
    if (formats.variableField < 0 && i + 1 < formats.dataFields && minimum < maximum) {
      formats.variableField = i;
      formats.variableMinimum = minimum;
      formats.data[i].width = maximum;
    }
  }
  return formats;
}

FieldFormats BuildFieldFormats(std::string_view programNumber) {
  return FieldFormatsOf(g_ProgramNumberTable[ProgramIndexFromText(programNumber)]);
}

std::string UrlDecodeValue(std::string_view text, std::size_t limit) {
  std::string_view encoded = text.substr(0, std::min(text.find_first_of(kValueEnds), text.size()));
  // A byte takes at most three characters: the first limit bytes come from
  // the first 3 * limit characters.
  if (limit < encoded.size() / 3) encoded = encoded.substr(0, 3 * limit);
  std::string decoded = CTextCodec::UrlDecode(encoded);
  if (decoded.size() > limit) decoded.resize(limit);
  return decoded;
}

// chosen: the lone lead byte is dropped whether the name was cut or not.
std::string UrlDecodeShort(std::string_view text) {
  const std::string name = UrlDecodeValue(text, kNameBytes);
  return std::string(platform::WithoutLoneLeadByte(name));
}

std::string FieldNameToCommand(std::string_view name) {
  std::string command = "*";
  std::string_view rest = name.substr(std::min<std::size_t>(1, name.size()));
  rest = rest.substr(0, rest.find('n'));
  std::string key;
  bool inKey = false;
  for (char c : rest) {
    if (c == '_') {
      key.clear();
      inKey = true;
    } else if (c == 's') {
      command += key;  // the range key..key; chosen: nothing before the first key
    } else {
      const char typed = IsDigit(c) ? c : ' ';
      command += typed;
      if (inKey) key += typed;
    }
  }
  return command;
}

void AppendFieldValues(std::string& command, const FieldFormats& formats,
                       std::span<const std::string_view> values) {
  const int fields = std::min(formats.dataFields, FieldFormats::kMaxDataFields);
  for (int i = 0; i < fields; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const std::string value =
        AsDataKeys(UrlDecodeValue(at < values.size() ? values[at] : std::string_view{}, kValueDigits));
    if (i == formats.variableField &&
        value.size() <= static_cast<std::size_t>(std::max(formats.variableMinimum, 0))) {
      command += value;
      return;
    }
    AppendFormatted(command, value, formats.data[i]);
    if (i == 0 && formats.variableField == 1 && formats.variableMinimum == 0 && IsZeroValue(value)) {
      return;
    }
  }
}
