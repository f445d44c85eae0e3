#include "engine/name_index.h"

#include <array>
#include <cstring>

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/image.h"
#include "engine/speed_dial.h"

namespace {

constexpr std::array<std::uint8_t, 256> MakeNameBucketTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& bucket : table) bucket = 18;
  struct Range {
    unsigned first, last;
    std::uint8_t bucket;
  };
  constexpr Range kRanges[] = {
      {0xB1, 0xB5, 0}, {0xA7, 0xAB, 0}, {0xB6, 0xBA, 1}, {0xBB, 0xBF, 2}, {0xC0, 0xC4, 3},
      {0xAF, 0xAF, 3}, {0xC5, 0xC9, 4}, {0xCA, 0xCE, 5}, {0xCF, 0xD3, 6}, {0xD4, 0xD6, 7},
      {0xAC, 0xAE, 7}, {0xD7, 0xDB, 8}, {0xDC, 0xDC, 9},
      {'A', 'C', 10},  {'D', 'F', 11},  {'G', 'I', 12},  {'J', 'L', 13},  {'M', 'O', 14},
      {'P', 'S', 15},  {'T', 'V', 16},  {'W', 'Z', 17},
      {'a', 'c', 10},  {'d', 'f', 11},  {'g', 'i', 12},  {'j', 'l', 13},  {'m', 'o', 14},
      {'p', 's', 15},  {'t', 'v', 16},  {'w', 'z', 17},
  };
  for (const Range& range : kRanges) {
    for (unsigned b = range.first; b <= range.last; ++b) table[b] = range.bucket;
  }
  return table;
}

bool IsUpper(unsigned c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned c) { return c >= 'a' && c <= 'z'; }

// ---- name-order lists ------------------------------------------------------

constexpr unsigned kNodes = 1001;

// One name-order list: its node links, its row of bucket heads (and count)
// and its first-entry word.
struct NameList {
  std::uint8_t (*links)[4];
  std::uint8_t (*heads)[2];
  std::uint8_t* first;
};

NameList AllEntriesList() {
  return {g_NameListLinks, g_NameBucketHeads, g_GroupFirstEntries[0]};
}

NameList GroupList(unsigned group) {
  return {g_GroupNameListLinks, g_GroupBucketHeads[group], g_GroupFirstEntries[group]};
}

unsigned Prev(const NameList& list, unsigned node) { return GetWordValue(&list.links[node][0]); }
unsigned Next(const NameList& list, unsigned node) { return GetWordValue(&list.links[node][2]); }
void SetPrev(const NameList& list, unsigned node, unsigned value) {
  SetWordValue(static_cast<std::uint16_t>(value), &list.links[node][0]);
}
void SetNext(const NameList& list, unsigned node, unsigned value) {
  SetWordValue(static_cast<std::uint16_t>(value), &list.links[node][2]);
}
unsigned Head(const NameList& list, unsigned bucket) { return GetWordValue(list.heads[bucket]); }
void SetHead(const NameList& list, unsigned bucket, unsigned node) {
  SetWordValue(static_cast<std::uint16_t>(node), list.heads[bucket]);
}

const char* NodeName(unsigned node) { return SpeedDialPool()[node - 1].kana; }
unsigned NodeBucket(unsigned node) {
  return NameBucketOf(static_cast<std::uint8_t>(NodeName(node)[0]));
}

// Head of the lowest non-empty bucket, 0 for an empty list.
unsigned FirstNode(const NameList& list) {
  for (unsigned b = 0; b < kNameBuckets; ++b) {
    if (const unsigned head = Head(list, b)) return head;
  }
  return 0;
}

void InsertBefore(const NameList& list, unsigned node, unsigned at) {
  const unsigned prev = Prev(list, at);
  SetNext(list, prev, node);
  SetPrev(list, node, prev);
  SetNext(list, node, at);
  SetPrev(list, at, node);
}

void InsertAfter(const NameList& list, unsigned node, unsigned at) {
  InsertBefore(list, node, Next(list, at));
}

// Takes the node out of the list; false when it was not in it. Every bucket
// head that names the node moves to its next node when that one belongs to
// the same bucket, else the bucket becomes empty (also when the node was
// alone, so that no head is left naming an unlinked node).
bool Unlink(const NameList& list, unsigned node) {
  const unsigned prev = Prev(list, node);
  const unsigned next = Next(list, node);
  if (prev == 0 && next == 0) return false;
  for (unsigned b = 0; b < kNameBuckets; ++b) {
    if (Head(list, b) != node) continue;
    SetHead(list, b, next != node && NodeBucket(next) == b ? next : 0);
  }
  if (next != node) {
    SetNext(list, prev, next);
    SetPrev(list, next, prev);
  }
  SetPrev(list, node, 0);
  SetNext(list, node, 0);
  const unsigned count = Head(list, kNameListCount);
  if (count > 0) SetHead(list, kNameListCount, count - 1);
  return true;
}

// Head of the next non-empty bucket after `bucket` in circular order, 0 when
// no other bucket holds a node.
unsigned FollowingHead(const NameList& list, unsigned bucket) {
  for (unsigned step = 1; step < kNameBuckets; ++step) {
    if (const unsigned head = Head(list, (bucket + step) % kNameBuckets)) return head;
  }
  return 0;
}

// Files the node by its name: at the end of its bucket's run of names that it
// does not sort strictly before.
void Link(const NameList& list, unsigned node) {
  const char* name = NodeName(node);
  const unsigned bucket = NodeBucket(node);
  const unsigned head = Head(list, bucket);
  const unsigned following = FollowingHead(list, bucket);
  if (head == 0) {
    if (following == 0) {
      SetPrev(list, node, node);
      SetNext(list, node, node);
    } else {
      InsertBefore(list, node, following);
    }
    SetHead(list, bucket, node);
  } else if (const unsigned last = Prev(list, following != 0 ? following : head);
             !CompareNames(name, NodeName(last), kSpeedDialNameBytes)) {
    // The run is in collation order, so a name that does not sort before its
    // last node goes behind it: equal names and names filed in order take no
    // walk.
    InsertAfter(list, node, last);
  } else {
    // The walk ends at the list's last node; it never takes more steps than
    // there are nodes.
    const unsigned first = FirstNode(list);
    unsigned at = head;
    for (unsigned step = 1; step < kNodes && Next(list, at) != first; ++step) {
      if (CompareNames(name, NodeName(at), kSpeedDialNameBytes)) break;
      at = Next(list, at);
    }
    if (CompareNames(name, NodeName(at), kSpeedDialNameBytes)) {
      InsertBefore(list, node, at);
      if (at == head) SetHead(list, bucket, node);
    } else {
      InsertAfter(list, node, at);
    }
  }
  SetHead(list, kNameListCount, Head(list, kNameListCount) + 1);
}

void SetFirstEntry(const NameList& list) {
  SetWordValue(static_cast<std::uint16_t>(FirstNode(list)), list.first);
}

// The group whose list holds the node: the entry's group byte may already be
// the new one, so the list is identified by its first node, which the walk
// along the node's own cycle meets. 0 when the node is in no group list.
unsigned GroupOfLinkedNode(unsigned node) {
  const NameList anyGroup = GroupList(1);  // the groups share one link table
  if (Prev(anyGroup, node) == 0 && Next(anyGroup, node) == 0) return 0;
  unsigned at = node;
  for (unsigned step = 0; step < kNodes; ++step) {
    for (unsigned g = 1; g <= 7; ++g) {
      if (GetWordValue(g_GroupFirstEntries[g]) == at) return g;
    }
    at = Next(anyGroup, at);
  }
  return 0;
}

// ---- port number order -----------------------------------------------------

constexpr unsigned kPortListHead = 258;

std::uint8_t& PortPrev(unsigned c) { return g_PortNumberListLinks[2 * c]; }
std::uint8_t& PortNext(unsigned c) { return g_PortNumberListLinks[2 * c + 1]; }
std::uint8_t& PortListHead() { return g_PortNumberListLinks[kPortListHead]; }

// The port's four codes, first digit high, cut at the first code 0, and a
// closing 0.
void UnpackBcd4(const std::uint8_t* stored, std::uint8_t (&codes)[5]) {
  codes[0] = stored[0] >> 4;
  codes[1] = stored[0] & 0x0F;
  codes[2] = stored[1] >> 4;
  codes[3] = stored[1] & 0x0F;
  codes[4] = 0;
  bool ended = false;
  for (std::uint8_t& code : codes) {
    if (code == 0) ended = true;
    if (ended) code = 0;
  }
}

bool PortSortsBefore(unsigned a, unsigned b) {
  std::uint8_t keyA[5];
  std::uint8_t keyB[5];
  UnpackBcd4(g_PortDialNumbers[a - 1], keyA);
  UnpackBcd4(g_PortDialNumbers[b - 1], keyB);
  return CompareDigitStrings(keyA, keyB);
}

// ---- number clean-up -------------------------------------------------------

// A stored number of up to `width` digits (first digit high).
unsigned StoredDigits(const std::uint8_t* stored, unsigned width, std::uint8_t* digits) {
  unsigned length = 0;
  for (unsigned i = 0; i < width; ++i) {
    const std::uint8_t code = i % 2 == 0 ? stored[i / 2] >> 4 : stored[i / 2] & 0x0F;
    if (code == 0) break;
    digits[length++] = code;
  }
  return length;
}

// True when the stored number and N are equal or one is a prefix of the other.
bool Clashes(const std::uint8_t* stored, unsigned width, const std::uint8_t* n, unsigned d) {
  std::uint8_t digits[4];
  const unsigned length = StoredDigits(stored, width, digits);
  if (length == 0) return false;
  const unsigned common = length < d ? length : d;
  return std::memcmp(digits, n, common) == 0;
}

// Zeroes a clashing entry of 1 or 2 bytes; true when it did.
bool RemoveIfClashing(std::uint8_t* stored, unsigned bytes, const std::uint8_t* n, unsigned d) {
  if (!Clashes(stored, 2 * bytes, n, d)) return false;
  std::memset(stored, 0, bytes);
  return true;
}

}  // namespace

const std::array<std::uint8_t, 256> g_NameBucketTable = MakeNameBucketTable();

const std::uint8_t g_DigitOrderTable[16] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 11, 12, 13, 14, 15};

bool CompareNames(const char* a, const char* b, unsigned n) {
  for (unsigned i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca == 0 && cb == 0) return std::memcmp(a, b, n) < 0;
    if (cb == 0) return false;
    if (ca == 0) return true;
    const unsigned bucketA = NameBucketOf(ca);
    const unsigned bucketB = NameBucketOf(cb);
    if (bucketA != bucketB) return bucketA < bucketB;
    if ((IsUpper(ca) && IsLower(cb)) || (IsLower(ca) && IsUpper(cb))) {
      const unsigned foldedA = ca | 0x20;
      const unsigned foldedB = cb | 0x20;
      if (foldedA != foldedB) return foldedA < foldedB;
      return IsUpper(ca);
    }
    if (ca != cb) return ca < cb;
  }
  return false;
}

bool CompareDigitStrings(const std::uint8_t* a, const std::uint8_t* b) {
  if (g_DigitOrderTable[a[0]] == 0) return false;
  for (unsigned i = 0; i < 4; ++i) {
    const std::uint8_t rankA = g_DigitOrderTable[a[i]];
    const std::uint8_t rankB = g_DigitOrderTable[b[i]];
    if (rankA < rankB) return true;
    if (rankB < rankA) return false;
    if (g_DigitOrderTable[b[i + 1]] == 0) return false;
    if (g_DigitOrderTable[a[i + 1]] == 0) return true;
  }
  return false;
}

void UpdateSpeedDialNameIndex(unsigned e) {
  if (e >= kNodes - 1) return;
  const unsigned node = e + 1;
  const NameList all = AllEntriesList();
  Unlink(all, node);
  const unsigned oldGroup = GroupOfLinkedNode(node);
  if (oldGroup != 0) Unlink(GroupList(oldGroup), node);

  const SpeedDialEntry& entry = SpeedDialPool()[e];
  const unsigned newGroup = entry.group & 0x0F;
  const bool named = entry.kana[0] != 0;
  if (named) Link(all, node);
  if (named && newGroup >= 1 && newGroup <= 7) Link(GroupList(newGroup), node);

  SetFirstEntry(all);
  if (oldGroup != 0) SetFirstEntry(GroupList(oldGroup));
  if (newGroup >= 1 && newGroup <= 7) SetFirstEntry(GroupList(newGroup));
}

void UpdatePortNumberOrder(unsigned c) {
  if (c < 1 || c > 128) return;
  if (PortPrev(c) != 0 && PortNext(c) != 0) {
    const unsigned prev = PortPrev(c);
    const unsigned next = PortNext(c);
    if (next == c) {
      PortListHead() = 0;
    } else {
      if (PortListHead() == c) PortListHead() = static_cast<std::uint8_t>(next);
      PortNext(prev) = static_cast<std::uint8_t>(next);
      PortPrev(next) = static_cast<std::uint8_t>(prev);
    }
    PortPrev(c) = 0;
    PortNext(c) = 0;
  }

  const unsigned head = PortListHead();
  const auto code = static_cast<std::uint8_t>(c);
  if (head == 0) {
    PortPrev(c) = code;
    PortNext(c) = code;
    PortListHead() = code;
    return;
  }
  unsigned at = head;
  while (!PortSortsBefore(c, at) && PortNext(at) != head) at = PortNext(at);
  const bool before = PortSortsBefore(c, at);
  const unsigned next = before ? at : PortNext(at);
  const unsigned prev = PortPrev(next);
  PortNext(prev) = code;
  PortPrev(c) = static_cast<std::uint8_t>(prev);
  PortNext(c) = static_cast<std::uint8_t>(next);
  PortPrev(next) = code;
  if (before && at == head) PortListHead() = code;
}

void RemoveNumberReferences(std::uint8_t first, std::uint8_t second, unsigned d,
                            unsigned choice) {
  if (d < 1 || d > 4) return;
  const std::uint8_t n[4] = {static_cast<std::uint8_t>(first >> 4),
                             static_cast<std::uint8_t>(first & 0x0F),
                             static_cast<std::uint8_t>(second >> 4),
                             static_cast<std::uint8_t>(second & 0x0F)};

  if (choice == kRemoveBut7xxNumbers || choice == kRemoveFromAll) {
    for (unsigned i = 0; i < 54; ++i) RemoveIfClashing(&g_FeatureCodes[i], 1, n, d);
  }
  if (choice == kRemoveButFeatureCodes || choice == kRemoveFromAll) {
    for (unsigned i = 0; i < 104; ++i) RemoveIfClashing(&g_FeatureNumbers[i], 1, n, d);
  }
  for (unsigned i = 0; i < 100; ++i) RemoveIfClashing(&g_FeatureNumbers[224 + i], 1, n, d);

  if (d >= 3 || choice == kRemoveButFeatureCodes || choice == kRemoveFromAll) {
    for (unsigned i = 0; i < 48; ++i) RemoveIfClashing(&g_FeatureNumbers[104 + 2 * i], 2, n, d);
    for (unsigned c = 1; c <= 128; ++c) {
      if (!RemoveIfClashing(g_PortDialNumbers[c - 1], 2, n, d)) continue;
      g_PortGroupRows[c - 1][0] = 0;
      g_PortGroupRows[c - 1][1] = 0;
      MarkChangedBlock(c);
      UpdatePortNumberOrder(c);
    }
    for (unsigned row = 129; row <= 144; ++row) {
      if (RemoveIfClashing(g_PortGroupRows[row - 1], 2, n, d)) MarkChangedBlock(row);
    }
  }
}
