/*
 * Keeps speed dial entries sorted by dial number, so that a number can be found by binary search.
 * A word holds an entry number plus one, or 0 when unused; unused words stand at the front and the
 * used ones run up to the last word. The numbers themselves stay in the pool, so an entry whose
 * number changes must be inserted again to keep the order.
 */
#include "engine/dial_number_index.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/image.h"
#include "engine/speed_dial.h"

namespace {

std::uint16_t Word(unsigned i) { return GetWordValue(g_DialNumberIndex[i]); }

void SetWord(unsigned i, std::uint16_t value) { SetWordValue(value, g_DialNumberIndex[i]); }

// Removes entry n from words 0..last: the words in front of it move one place
// toward the end and word 0 becomes 0.
void RemoveDialNumber(unsigned n, unsigned last) {
  const std::uint16_t value = static_cast<std::uint16_t>(n + 1);
  for (unsigned i = 0; i <= last; ++i) {
    if (Word(i) == value) {
      std::memmove(g_DialNumberIndex[1], g_DialNumberIndex[0], 2 * i);
      SetWord(0, 0);
      return;
    }
  }
}

// CompareDialNumbers of the number of the entry in a non-zero word with text.
std::uint8_t CompareWordWith(std::uint16_t word, const char* number) {
  DialNumberText stored;
  UnpackDialDigits(SpeedDialPool()[word - 1].number, stored);
  return CompareDialNumbers(stored, number);
}

// The zero test must come first, since CompareWordWith would index the pool at -1.
bool WordHoldsNumber(unsigned i, const char* number) {
  const std::uint16_t word = Word(i);
  return word != 0 && CompareWordWith(word, number) == 0;
}

}  // namespace

unsigned DialIndexLastWord() { return SpeedDialLayoutOf(SpeedDialSizeCode()).systemSlots; }

unsigned DialIndexSelector() { return SpeedDialSizeCode() == 2 ? 4 : 2; }

std::uint16_t FindDialNumberSlot(const char* number, unsigned last) {
  int lo = 0;
  int hi = static_cast<int>(last);
  int mid = 0;
  std::uint16_t flag = kDialIndexAbove;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const std::uint16_t word = Word(static_cast<unsigned>(mid));
    // Empty words stand in front of the used ones, so the search goes on toward the end.
    if (word == 0) {
      lo = mid + 1;
      flag = kDialIndexAbove;
      continue;
    }
    const std::uint8_t order = CompareWordWith(word, number);
    if (order == 0) return static_cast<std::uint16_t>(mid);
    if (order == 1) {
      hi = mid - 1;
      flag = kDialIndexBelow;
    } else {
      lo = mid + 1;
      flag = kDialIndexAbove;
    }
  }
  // No match: mid is the last word probed, and flag tells on which side of it the number belongs.
  return static_cast<std::uint16_t>(mid | flag);
}

std::uint16_t FindDialNumberIndex(const char* number) {
  return FindDialNumberSlot(number, DialIndexLastWord());
}

std::uint16_t FindDialNumberExcept(const char* number, unsigned n) {
  const std::uint16_t w = FindDialNumberIndex(number);
  if ((w & ~kDialIndexPositionMask) != 0) return kDialIndexNotFound;
  if (((Word(w) - 1) & kDialIndexPositionMask) != n) return w;
  // Equal numbers stand side by side, so another entry with this number is a
  // neighbour of entry n.
  if (w > 0 && WordHoldsNumber(w - 1u, number)) return static_cast<std::uint16_t>(w - 1);
  if (w < DialIndexLastWord() && WordHoldsNumber(w + 1u, number)) {
    return static_cast<std::uint16_t>(w + 1);
  }
  return kDialIndexNotFound;
}

void InsertDialNumberIndex(unsigned n, unsigned selector) {
  unsigned last;
  switch (selector) {
    case 0: last = 80; break;
    case 2: last = 600; break;
    case 4: last = 1000; break;
    default: return;
  }
  // Looks for the entry, not its number, so it works after the pool has changed. Removal also
  // frees word 0, which the shift below overwrites.
  RemoveDialNumber(n, last);
  const SpeedDialEntry& entry = SpeedDialPool()[n];
  if (DialNumberIsEmpty(entry.number)) return;

  DialNumberText number;
  UnpackDialDigits(entry.number, number);
  const std::uint16_t found = FindDialNumberSlot(number, last);
  const unsigned w = found & kDialIndexPositionMask;
  const std::uint16_t flag = found & ~kDialIndexPositionMask;
  // Words 1..w move one place toward the front. Take 0, 0, 5, 9 and a number between the last two:
  // the search ends at w = 3 with the flag for below, the move gives 0, 5, 9, 9, and word 2 takes
  // the new value. An exact match is handled the same way, which keeps equal numbers adjacent.
  std::memmove(g_DialNumberIndex[0], g_DialNumberIndex[1], 2 * w);
  const std::uint16_t value = static_cast<std::uint16_t>(n + 1);
  if (flag == kDialIndexAbove) {
    SetWord(w, value);
  } else if (w >= 1) {
    SetWord(w - 1, value);
  }
}

// Moves words 1..m to the end and clears the rest: with last = 5 and m = 2, words 1 and 2 go to 4
// and 5, and words 0..3 become 0. The move must come first, as the clearing covers its source.
void ShiftWordTableUp(unsigned last, unsigned m) {
  if (m >= last) return;
  std::memmove(g_DialNumberIndex[last - m + 1], g_DialNumberIndex[1], 2 * m);
  std::memset(g_DialNumberIndex[0], 0, 2 * (last - m + 1));
}
