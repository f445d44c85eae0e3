/*
 * Searches the memory image for the first inconsistency and returns it as text, or an empty string
 * when none is found. ImageFault goes through the display line lengths, the dial-number index and
 * then the linked lists, and stops at the first text that is not empty. A fault found late
 * therefore means that the earlier checks passed. The lists share LinkFault, which takes accessors
 * so that it works on word links and byte links alike.
 */
#include "engine/image_check.h"

#include <vector>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dial_number_index.h"
#include "engine/image.h"
#include "engine/name_index.h"
#include "engine/speed_dial.h"

namespace {

constexpr unsigned kDialIndexWords = sizeof g_DialNumberIndex / sizeof g_DialNumberIndex[0];
constexpr unsigned kNameListNodes = sizeof g_NameListLinks / sizeof g_NameListLinks[0];
constexpr unsigned kOrderedPorts = 128;
// The links take two bytes for each node 0..128, bytes 0 to 257, so the head is byte 258.
constexpr unsigned kPortListHead = 2 * (kOrderedPorts + 1);

std::string At(const char* what, unsigned i) { return std::string(what) + " " + std::to_string(i); }

// One doubly linked list given by its previous and next accessors over nodes
// 1..last: every link names a node of the table, a node outside it has none,
// and a linked node's neighbours point back at it.
template <typename Prev, typename Next>
std::string LinkFault(const char* list, unsigned tableNodes, unsigned last, Prev prev, Next next) {
  for (unsigned n = 0; n < tableNodes; ++n) {
    const unsigned p = prev(n);
    const unsigned x = next(n);
    // Both links 0 means the node is in no list. A single 0 is a fault below, so the lists are
    // rings: a lone node 5 must have 5 as both links.
    if (p == 0 && x == 0) continue;
    if (n == 0 || n > last) return At(list, n) + ": node outside the table linked";
    // This range test must come before the next one, which uses p and x as node numbers.
    if (p == 0 || x == 0 || p > last || x > last) return At(list, n) + ": link outside the table";
    if (next(p) != n || prev(x) != n) return At(list, n) + ": neighbours do not link back";
  }
  return {};
}

std::string NameListFault(unsigned group, const std::uint8_t (*links)[4], const std::uint8_t (*heads)[2],
                          unsigned slots) {
  const std::string list = group == 0 ? "name list" : "name list of group " + std::to_string(group);
  const std::string fault = LinkFault(
      list.c_str(), kNameListNodes, slots, [&](unsigned n) -> unsigned { return GetWordValue(&links[n][0]); },
      [&](unsigned n) -> unsigned { return GetWordValue(&links[n][2]); });
  if (!fault.empty()) return fault;
  // The bound is inclusive, so heads needs kNameListCount + 1 words.
  for (unsigned b = 0; b <= kNameListCount; ++b) {
    if (GetWordValue(heads[b]) > slots) return list + ": bucket word " + std::to_string(b) + " outside the table";
  }
  if (GetWordValue(g_GroupFirstEntries[group]) > slots) return list + ": first entry outside the table";
  return {};
}

}  // namespace

std::string DisplayLineFault(const PortRecord& record, unsigned portCode) {
  if (record.length <= PortRecord::kLineCells) return {};
  return At("port", portCode) + ": line length " + std::to_string(record.length);
}

// The caller must keep last below kDialIndexWords, as the loops up to last do not test that bound.
std::string DialIndexFault(unsigned last, unsigned slots) {
  const auto word = [](unsigned i) -> unsigned { return GetWordValue(g_DialNumberIndex[i]); };
  for (unsigned i = last + 1; i < kDialIndexWords; ++i) {
    if (word(i) != 0) return At("dial-number index word", i) + ": past the last word, not 0";
  }
  // Skips the unused words in front. If all are 0, i ends at last + 1, the main loop does not run,
  // and the final loop accepts only entries without a number.
  unsigned i = 0;
  while (i <= last && word(i) == 0) ++i;
  std::vector<bool> filed(slots, false);
  DialNumberText previous{};
  for (; i <= last; ++i) {
    const unsigned w = word(i);
    if (w == 0) return At("dial-number index word", i) + ": 0 after a filed entry";
    if (w > slots) return At("dial-number index word", i) + ": entry " + std::to_string(w - 1) + " outside the table";
    // Words hold the entry number plus one, so that 0 can mean unused: word 5 files entry 4.
    const unsigned entry = w - 1;
    if (filed[entry]) return At("dial-number index: entry", entry) + " filed twice";
    filed[entry] = true;
    DialNumberText number;
    UnpackDialDigits(SpeedDialPool()[entry].number, number);
    if (number[0] == 0) return At("dial-number index: entry", entry) + " filed without a number";
    // An empty previous occurs only before the first filed entry, because entries without a number
    // were rejected above.
    if (previous[0] != 0 && CompareDialNumbers(previous, number) == 1) {
      return At("dial-number index word", i) + ": out of order";
    }
    std::copy(std::begin(number), std::end(number), std::begin(previous));
  }
  for (unsigned e = 0; e < slots; ++e) {
    if (!filed[e] && !DialNumberIsEmpty(SpeedDialPool()[e].number)) {
      return At("dial-number index: entry", e) + " has a number and is not filed";
    }
  }
  return {};
}

std::string OrderListFault() {
  const unsigned slots = SpeedDialLayoutOf(SpeedDialSizeCode()).systemSlots;
  std::string fault = NameListFault(0, g_NameListLinks, g_NameBucketHeads, slots);
  // The seven groups share one link table and differ in their heads, so a broken link there is
  // reported under group 1.
  for (unsigned g = 1; fault.empty() && g <= 7; ++g) {
    fault = NameListFault(g, g_GroupNameListLinks, g_GroupBucketHeads[g], slots);
  }
  if (!fault.empty()) return fault;
  for (unsigned b = 0; b <= kNameListCount; ++b) {
    if (GetWordValue(g_GroupBucketHeads[0][b]) != 0) return "name list of group 0: bucket word set";
  }

  fault = LinkFault(
      "port number list: port", kOrderedPorts + 1, kOrderedPorts,
      [](unsigned c) -> unsigned { return g_PortNumberListLinks[2 * c]; },
      [](unsigned c) -> unsigned { return g_PortNumberListLinks[2 * c + 1]; });
  if (!fault.empty()) return fault;
  const unsigned head = g_PortNumberListLinks[kPortListHead];
  if (head > kOrderedPorts) return "port number list: head outside the table";
  // Testing the next link is enough: LinkFault has shown that a node has both links or neither.
  // For head 5 this reads byte 11.
  if (head != 0 && g_PortNumberListLinks[2 * head + 1] == 0) return "port number list: head not linked";
  return {};
}

std::string ImageFault() {
  for (unsigned c = 1; c <= std::size(g_PortRecords); ++c) {
    std::string fault = DisplayLineFault(g_PortRecords[c - 1], c);
    if (!fault.empty()) return fault;
  }
  const unsigned slots = SpeedDialLayoutOf(SpeedDialSizeCode()).systemSlots;
  std::string fault = DialIndexFault(DialIndexLastWord(), slots);
  if (!fault.empty()) return fault;
  return OrderListFault();
}
