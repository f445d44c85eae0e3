#pragma once
// Helpers of the speed-dial tests: filling pool entries directly, and the
// dial-number index and name lists as plain vectors.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/image.h"
#include "engine/image_check.h"
#include "engine/name_index.h"
#include "engine/speed_dial.h"
#include "platform/cp932.h"

namespace speed_dial_test {

// Half-width katakana and other Japanese text as the image holds it.
inline std::string Cp(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// The image as start-up leaves the pool: size code 1, 600 empty system
// entries of group 1, empty books and indexes.
inline void ResetPool() {
  ResetMemoryImage();
  g_SpeedDialMemorySize = 1;
  ClearPortPhoneBooks(1);
  ClearSystemSpeedDial(1);
}

// A number in the dial alphabet, packed first digit low (the entry's form).
inline void PackNumber(const std::string& text, std::uint8_t (&number)[12]) {
  static const std::string kAlphabet = " 123456789" "0*#P-M";
  std::memset(number, 0, sizeof number);
  for (std::size_t i = 0; i < text.size() && i < 24; ++i) {
    const auto code = static_cast<std::uint8_t>(kAlphabet.find(text[i]));
    number[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? code : code << 4);
  }
}

inline std::string NumberOf(const SpeedDialEntry& entry) {
  DialNumberText text;
  UnpackDialDigits(entry.number, text);
  return text;
}

// Writes entry e of the pool: number, kana name, name and group.
inline void SetEntry(unsigned e, const std::string& number, const std::string& kana = "",
                     std::uint8_t group = 0, const std::string& name = "") {
  SpeedDialEntry& entry = SpeedDialPool()[e];
  std::memset(&entry, 0, kSpeedDialEntryDataBytes);
  PackNumber(number, entry.number);
  std::strncpy(entry.kana, kana.c_str(), kSpeedDialNameBytes);
  std::strncpy(entry.name, name.c_str(), kSpeedDialNameBytes);
  entry.group = group;
}

inline std::uint16_t IndexWord(unsigned i) { return GetWordValue(g_DialNumberIndex[i]); }

// The entry numbers in words 0..last, in word order, and the number of zero
// words in front of them; a zero word after an entry shows as -1.
struct IndexContents {
  unsigned leadingZeros = 0;
  std::vector<int> entries;
};

inline IndexContents ReadIndex(unsigned last) {
  IndexContents contents;
  unsigned i = 0;
  while (i <= last && IndexWord(i) == 0) ++i;
  contents.leadingZeros = i;
  for (; i <= last; ++i) contents.entries.push_back(static_cast<int>(IndexWord(i)) - 1);
  return contents;
}

// The index holds exactly the system entries 0..entries-1 that have a
// number, sorted and packed at the end of words 0..last.
inline void ExpectDialIndexConsistent(unsigned last, unsigned entries) {
  ASSERT_EQ("", DialIndexFault(last, entries));
}

// ---- name-order lists ------------------------------------------------------

inline std::uint16_t Word(const std::uint8_t* p) { return GetWordValue(p); }

// A view of one name list: the all-entries list (group 0) or group g's.
struct ListView {
  unsigned group;
  const std::uint8_t (*links)[4];
  const std::uint8_t (*heads)[2];
  unsigned Prev(unsigned node) const { return Word(&links[node][0]); }
  unsigned Next(unsigned node) const { return Word(&links[node][2]); }
  unsigned Head(unsigned bucket) const { return Word(heads[bucket]); }
  unsigned First() const { return Word(g_GroupFirstEntries[group]); }
};

inline ListView List(unsigned group) {
  if (group == 0) return {0, g_NameListLinks, g_NameBucketHeads};
  return {group, g_GroupNameListLinks, g_GroupBucketHeads[group]};
}

inline const char* Kana(unsigned node) { return SpeedDialPool()[node - 1].kana; }

// The entry numbers of a list in order from its first node.
inline std::vector<int> Order(const ListView& list) {
  std::vector<int> order;
  const unsigned first = list.First();
  if (first == 0) return order;
  unsigned node = first;
  do {
    order.push_back(static_cast<int>(node) - 1);
    node = list.Next(node);
  } while (node != first && order.size() <= 1000);
  return order;
}

// Checks a list against what the entries say: links both ways, count, bucket
// heads, first entry, collation order and membership.
inline void ExpectConsistent(const ListView& list, unsigned entries) {
  SCOPED_TRACE("list of group " + std::to_string(list.group));
  std::vector<unsigned> members;
  for (unsigned e = 0; e < entries; ++e) {
    const SpeedDialEntry& entry = SpeedDialPool()[e];
    const bool member = entry.kana[0] != 0 && (list.group == 0 || entry.group == list.group);
    if (member) members.push_back(e + 1);
  }
  const std::vector<int> order = Order(list);
  ASSERT_EQ(members.size(), order.size());
  ASSERT_EQ(members.size(), list.Head(kNameListCount));

  std::vector<unsigned> expectedHeads(kNameBuckets, 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const unsigned node = order[i] + 1;
    const unsigned next = order[(i + 1) % order.size()] + 1;
    ASSERT_EQ(node, list.Prev(next)) << "node " << node;
    const unsigned bucket = NameBucketOf(static_cast<std::uint8_t>(Kana(node)[0]));
    if (expectedHeads[bucket] == 0) expectedHeads[bucket] = node;
    if (i + 1 < order.size()) {
      ASSERT_FALSE(CompareNames(Kana(next), Kana(node), 20)) << Kana(next) << " after " << Kana(node);
    }
  }
  for (unsigned b = 0; b < kNameBuckets; ++b) ASSERT_EQ(expectedHeads[b], list.Head(b)) << "bucket " << b;
}

// Nodes outside a list have both link words 0.
inline void ExpectUnlinkedNodesClear(unsigned entries) {
  for (unsigned e = 0; e < entries; ++e) {
    const SpeedDialEntry& entry = SpeedDialPool()[e];
    const unsigned node = e + 1;
    if (entry.kana[0] == 0) {
      ASSERT_EQ(0u, List(0).Prev(node) | List(0).Next(node)) << "node " << node;
    }
    if (entry.kana[0] == 0 || entry.group < 1 || entry.group > 7) {
      ASSERT_EQ(0u, List(1).Prev(node) | List(1).Next(node)) << "group links of node " << node;
    }
  }
}

inline void ExpectAllConsistent(unsigned entries = 600) {
  for (unsigned g = 0; g <= 7; ++g) ExpectConsistent(List(g), entries);
  ExpectUnlinkedNodesClear(entries);
}

}  // namespace speed_dial_test
