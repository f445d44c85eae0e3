#include "directory/speed_dial_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "directory/dial_text.h"
#include "engine/dial_number_index.h"
#include "engine/image.h"
#include "engine/name_index.h"
#include "platform/cp932.h"

int g_DuplicateCheck = 0;
int g_DuplicateList[kDuplicateListPairs][2] = {};
int g_DuplicateCount = 0;
int g_DuplicatePort = 0;
int g_PhoneBookDataLoaded = 0;
SpeedDialEntry g_SpeedDialEditCopy[kSpeedDialPoolEntries] = {};

namespace {

constexpr unsigned kPageEntries = 50;
constexpr unsigned kNumberTextDigits = 24;
// A stored entry's number as a record carries it: the packed number and the
// zero bytes behind it, the last zero byte left out.
constexpr std::size_t kStoredNumberBytes = 24;
constexpr std::size_t kPackedNumberBytes = sizeof SpeedDialEntry::number;
static_assert(kStoredNumberBytes > kPackedNumberBytes &&
              kStoredNumberBytes - kPackedNumberBytes < sizeof SpeedDialEntry::zero);
static_assert(sizeof SpeedDialTextRecord::number == kPackedNumberBytes + sizeof SpeedDialEntry::zero);

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Bytes that would break a CSV line, an XML record or a page.
bool IsSpecial(unsigned char c) {
  return c == ',' || c == '"' || c == '<' || c == '>' || c == '\\';
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The kanji name within its 20 bytes: signs and control bytes become blanks,
// double-byte characters stay whole. A pair starts at 0x80-0x9F or 0xE0-0xFE,
// wider than the code page's lead bytes, as names have always been cleaned.
void CleanKanjiName(char (&name)[21]) {
  name[kSpeedDialNameBytes] = 0;
  unsigned i = 0;
  while (i < kSpeedDialNameBytes && name[i] != 0) {
    const unsigned char c = Byte(name[i]);
    if ((c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE)) {
      if (platform::IsCp932TrailByte(Byte(name[i + 1]))) {
        i += 2;
        continue;
      }
      // chosen: a first byte without its second (at the end of the 20 bytes,
      // or before a NUL, a control byte or a sign) becomes a blank, so that it
      // cannot swallow the separator behind the name in a file.
      name[i] = ' ';
    } else if (IsSpecial(c) || IsControl(c)) {
      name[i] = ' ';
    }
    ++i;
  }
}

// The kana name within its 20 bytes: a double-byte character (first byte
// 0x80-0xA0 or 0xE0-0xFC) becomes two blanks; signs and control bytes become
// blanks; half-width katakana stay.
void CleanKanaName(char (&kana)[21]) {
  kana[kSpeedDialNameBytes] = 0;
  for (unsigned i = 0; i < kSpeedDialNameBytes && kana[i] != 0; ++i) {
    const unsigned char c = Byte(kana[i]);
    if ((c >= 0x80 && c <= 0xA0) || (c >= 0xE0 && c <= 0xFC)) {
      kana[i] = ' ';
      if (kana[i + 1] != 0) kana[++i] = ' ';
    } else if (IsSpecial(c) || IsControl(c)) {
      kana[i] = ' ';
    }
  }
}

void CleanNames(SpeedDialTextRecord& record) {
  CleanKanjiName(record.name);
  CleanKanaName(record.kana);
}

// Up to 20 bytes up to the NUL; the rest of the field NUL.
void CopyName(char (&to)[21], const char (&from)[21]) {
  std::memset(to, 0, sizeof to);
  for (unsigned i = 0; i < kSpeedDialNameBytes && from[i] != 0; ++i) to[i] = from[i];
}

// Number, zero bytes, names and group become 0; the spare bytes stay.
void EmptyEntry(SpeedDialEntry& entry) {
  std::memset(entry.number, 0, sizeof entry.number);
  std::memset(entry.zero, 0, sizeof entry.zero);
  std::memset(entry.kana, 0, sizeof entry.kana);
  std::memset(entry.name, 0, sizeof entry.name);
  entry.group = 0;
}

// The number text packed first digit low; the first character outside the
// dial alphabet ends the number.
// chosen: nothing is packed behind the end, so the stored number holds only
// what its readers show.
void PackNumber(const char* text, SpeedDialEntry& entry) {
  std::memset(entry.number, 0, sizeof entry.number);
  std::memset(entry.zero, 0, sizeof entry.zero);
  for (unsigned i = 0; i < kNumberTextDigits; ++i) {
    const std::uint8_t code = DialCharToCode(text[i]);
    if (code == 0) break;
    entry.number[i / 2] |= i % 2 == 0 ? code : DialCharToHighCode(text[i]);
  }
}

// A live re-store takes the record as a stored entry.
void CopyStoredNumber(const SpeedDialTextRecord& record, SpeedDialEntry& entry) {
  std::memcpy(entry.number, record.number, kPackedNumberBytes);
  std::memcpy(entry.zero, record.number + kPackedNumberBytes, kStoredNumberBytes - kPackedNumberBytes);
  entry.zero[sizeof entry.zero - 1] = 0;
}

// The entry's stored number (bytes 0-23) becomes 0.
void ClearStoredNumber(SpeedDialEntry& entry) {
  std::memset(entry.number, 0, kPackedNumberBytes);
  std::memset(entry.zero, 0, kStoredNumberBytes - kPackedNumberBytes);
}

void PutNumber(const SpeedDialTextRecord& record, int target, SpeedDialEntry& entry) {
  if (target == 0) {
    PackNumber(record.number, entry);
  } else {
    CopyStoredNumber(record, entry);
  }
}

void PutNames(const SpeedDialTextRecord& record, SpeedDialEntry& entry) {
  CopyName(entry.kana, record.kana);
  CopyName(entry.name, record.name);
}

SpeedDialEntry* AreaOf(int target) { return target == 0 ? g_SpeedDialEditCopy : SpeedDialPool(); }

bool SystemEntryHeld(int n) {
  return n >= 0 && n < static_cast<int>(SpeedDialLayoutOf(SpeedDialSizeCode()).systemEntries);
}

// Entry n, just stored, has the number of entry i: the first pair is noted
// (with the extension position of a phone-book pair), after it a live store
// loses its number.
void NoteDuplicate(int n, int i, int target, SpeedDialEntry& stored, int position) {
  if (g_DuplicateCount == 0) {
    g_DuplicateList[0][0] = std::min(n, i);
    g_DuplicateList[0][1] = std::max(n, i);
    if (position != 0) g_DuplicatePort = position;
  } else if (target != 0) {
    ClearStoredNumber(stored);
  }
  ++g_DuplicateCount;
}

// Re-files a live system entry in the dial-number index and the name lists.
void ReFileSystemEntry(int n) {
  InsertDialNumberIndex(static_cast<unsigned>(n), DialIndexSelector());
  UpdateSpeedDialNameIndex(static_cast<unsigned>(n));
}

void BlankRecord(SpeedDialTextRecord& record) {
  std::memset(&record, 0, sizeof record);
  record.group = '1';
}

// Number, names and group of a held entry into a blank record.
void ReadEntry(const SpeedDialEntry& entry, char group, SpeedDialTextRecord& record) {
  // The number ends at its first code 0; the rest of the text stays NUL.
  for (unsigned i = 0; i < kNumberTextDigits; ++i) {
    const std::uint8_t byte = entry.number[i / 2];
    const char c = i % 2 == 0 ? DialCodeToChar(byte) : DialHighCodeToChar(byte);
    if (c == ' ') break;
    record.number[i] = c;
  }
  if (entry.kana[0] != 0) CopyName(record.kana, entry.kana);
  CopyName(record.name, entry.name);
  record.group = group;
}

int GetSystemEntry(const SpeedDialEntry* area, int n, SpeedDialTextRecord& record) {
  BlankRecord(record);
  if (!SystemEntryHeld(n)) return 0;
  ReadEntry(area[n], static_cast<char>('0' + area[n].group), record);
  return 1;
}

int GetPortEntry(const SpeedDialEntry* area, int position, int k, SpeedDialTextRecord& record) {
  BlankRecord(record);
  const int index = PhoneBookPoolIndex(SpeedDialSizeCode(), position, k);
  if (index < 0) return 0;
  // chosen: phone-book entries read with group "0" whatever their group byte
  // holds (a clear of the system list may have left 1 there).
  ReadEntry(area[index], '0', record);
  return 1;
}

// The held entry as a stored entry (number, zero bytes, names and group).
void RecordOfEntry(const SpeedDialEntry& entry, SpeedDialTextRecord& record) {
  std::memcpy(record.number, entry.number, kPackedNumberBytes);
  std::memcpy(record.number + kPackedNumberBytes, entry.zero, sizeof entry.zero);
  std::memcpy(record.kana, entry.kana, sizeof record.kana);
  std::memcpy(record.name, entry.name, sizeof record.name);
  record.group = static_cast<char>(entry.group);
}

}  // namespace

int StoreSystemSpeedDial(int n, SpeedDialTextRecord& record) {
  if (!SystemEntryHeld(n)) return 0;
  CleanNames(record);
  SpeedDialEntry& entry = SpeedDialPool()[n];
  PackNumber(record.number, entry);
  PutNames(record, entry);
  entry.group = static_cast<std::uint8_t>(record.group & 7);
  ReFileSystemEntry(n);
  return 1;
}

int StoreSystemSpeedDialChecked(int n, SpeedDialTextRecord& record, int target) {
  if (!SystemEntryHeld(n)) return 0;
  SpeedDialEntry* area = AreaOf(target);
  if (target != 1 && n % kPageEntries == 0) {
    for (unsigned i = 0; i < kPageEntries; ++i) EmptyEntry(area[n + i]);
  } else if (target == 1) {
    EmptyEntry(area[n]);
  }
  CleanNames(record);
  SpeedDialEntry& entry = area[n];
  PutNumber(record, target, entry);

  if (g_DuplicateCheck == 1) {
    const int slots = static_cast<int>(SpeedDialLayoutOf(SpeedDialSizeCode()).systemSlots);
    for (int i = 0; i < slots && !DialNumberIsEmpty(entry.number); ++i) {
      if (i == n || DialNumberIsEmpty(area[i].number)) continue;
      if (SameDialNumber(area[i].number, entry.number)) NoteDuplicate(n, i, target, entry, 0);
    }
  }

  PutNames(record, entry);
  entry.group = static_cast<std::uint8_t>(record.group & 7);
  if (target != 0) ReFileSystemEntry(n);
  return 1;
}

int StorePortSpeedDial(int position, int k, SpeedDialTextRecord& record) {
  const int index = PhoneBookPoolIndex(SpeedDialSizeCode(), position, k);
  if (index < 0) return 0;
  SpeedDialEntry& entry = SpeedDialPool()[index];
  EmptyEntry(entry);
  CleanNames(record);
  PackNumber(record.number, entry);
  PutNames(record, entry);
  return 1;
}

int StorePortSpeedDialChecked(int position, int k, SpeedDialTextRecord& record, int target) {
  const std::uint8_t code = SpeedDialSizeCode();
  const int index = PhoneBookPoolIndex(code, position, k);
  if (index < 0) return 0;
  const SpeedDialLayout& layout = SpeedDialLayoutOf(code);
  const int first = static_cast<int>(layout.firstBookEntry);
  SpeedDialEntry* area = AreaOf(target);
  SpeedDialEntry* book = &area[index - (k - first)];
  if (target == 0 && k == first) {
    for (unsigned i = 0; i < layout.bookLength; ++i) EmptyEntry(book[i]);
  } else {
    EmptyEntry(area[index]);
  }
  CleanNames(record);
  SpeedDialEntry& entry = area[index];
  PutNumber(record, target, entry);

  for (int i = first; i <= static_cast<int>(kLastPhoneBookEntry) && !DialNumberIsEmpty(entry.number);
       ++i) {
    const SpeedDialEntry& other = book[i - first];
    if (i == k || DialNumberIsEmpty(other.number)) continue;
    if (SameDialNumber(other.number, entry.number)) NoteDuplicate(k, i, target, entry, position);
  }

  PutNames(record, entry);
  return 1;
}

int GetSystemSpeedDial(int n, SpeedDialTextRecord& record) {
  return GetSystemEntry(SpeedDialPool(), n, record);
}

int GetSystemSpeedDialEdit(int n, SpeedDialTextRecord& record) {
  return GetSystemEntry(g_SpeedDialEditCopy, n, record);
}

int GetPortSpeedDial(int position, int k, SpeedDialTextRecord& record) {
  return GetPortEntry(SpeedDialPool(), position, k, record);
}

int GetPortSpeedDialEdit(int position, int k, SpeedDialTextRecord& record) {
  return GetPortEntry(g_SpeedDialEditCopy, position, k, record);
}

void CommitSpeedDialEdits(int direction, int page, int kind) {
  if (direction == 0) {
    std::memcpy(g_SpeedDialEditCopy, g_SystemSpeedDial, sizeof g_SpeedDialEditCopy);
    return;
  }
  if (direction != 1) return;
  const bool systemPage = kind == 1 && page >= 1 && page <= 20;
  const int first = static_cast<int>(kPageEntries) * (page - 1);
  const int last = std::min(static_cast<int>(kPageEntries) * page - 1, 989);
  auto inPage = [&](int n) { return systemPage && n >= first && n <= last; };

  // The page's system entries and every other one that the copy changes
  // leave the live indexes before the copy replaces them: filed under their
  // old numbers and names they would misplace every entry that is filed
  // again before them.
  // chosen: a commit of the whole copy files the entries it changes, so that
  // the indexes follow the live list.
  SpeedDialEntry* live = SpeedDialPool();
  std::vector<int> changed;
  for (int n = 0; SystemEntryHeld(n); ++n) {
    if (!inPage(n)) {
      if (std::memcmp(&live[n], &g_SpeedDialEditCopy[n], kSpeedDialEntryDataBytes) == 0) continue;
      changed.push_back(n);
    }
    live[n].number[0] = 0;
    live[n].kana[0] = 0;
    ReFileSystemEntry(n);
  }
  std::memcpy(g_SystemSpeedDial, g_SpeedDialEditCopy, sizeof g_SpeedDialEditCopy);
  for (int n : changed) ReFileSystemEntry(n);

  SpeedDialTextRecord record;
  if (systemPage) {
    for (int n = last; n >= first; --n) {
      RecordOfEntry(g_SpeedDialEditCopy[n], record);
      StoreSystemSpeedDialChecked(n, record, 1);
    }
  } else if (kind != 1 && page >= 1 && page <= 14) {
    const std::uint8_t code = SpeedDialSizeCode();
    for (const int position : {99 + 2 * page, 100 + 2 * page}) {
      for (int k = static_cast<int>(kLastPhoneBookEntry); k >= 980; --k) {
        const int index = PhoneBookPoolIndex(code, position, k);
        if (index < 0) continue;
        RecordOfEntry(g_SpeedDialEditCopy[index], record);
        StorePortSpeedDialChecked(position, k, record, 1);
      }
    }
  }
  // chosen: the copy takes what the re-store left, so that a number the live
  // list refused is neither shown nor committed again with a later page.
  std::memcpy(g_SpeedDialEditCopy, g_SystemSpeedDial, sizeof g_SpeedDialEditCopy);
}
