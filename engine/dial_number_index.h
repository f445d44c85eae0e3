#pragma once
// g_DialNumberIndex: the system speed-dial entries sorted by dial number.
// 1,001 16-bit words, each an entry number + 1 or 0. With the last word index
// L (80, 600 or 1000 by the size code) the words holding entries stand at the
// end of words 0..L, in the order of CompareDialNumbers; the words in front of
// them are 0, word 0 always.

#include <cstdint>

// Flags of a search result; the word position is in the low 12 bits.
inline constexpr std::uint16_t kDialIndexPositionMask = 0x0FFF;
// Absent, and the entry at the position sorts after the number.
inline constexpr std::uint16_t kDialIndexBelow = 0x1000;
// Absent otherwise (the entry at the position sorts before, or is empty).
inline constexpr std::uint16_t kDialIndexAbove = 0x2000;
inline constexpr std::uint16_t kDialIndexNotFound = 0xFFFF;

// Last word index of the current size code.
unsigned DialIndexLastWord();

// Binary search of an unpacked dial number (UnpackDialDigits) over words
// 0..last: the position with no flag when an entry has this number, else with
// kDialIndexBelow or kDialIndexAbove.
std::uint16_t FindDialNumberSlot(const char* number, unsigned last);
// FindDialNumberSlot over the current size's words.
std::uint16_t FindDialNumberIndex(const char* number);
// Word position of another entry with this number; kDialIndexNotFound when
// none has it or the one found is entry n.
std::uint16_t FindDialNumberExcept(const char* number, unsigned n);

// Re-files entry n after its number changed: removes it, then files it at its
// sorted place unless its number is empty. Selector 0 works on words 0..80, 2
// on 0..600, 4 on 0..1000; any other selector does nothing.
void InsertDialNumberIndex(unsigned n, unsigned selector);
// The selector for the current size code (4 at code 2, else 2).
unsigned DialIndexSelector();

// Moves the filled tail of words 1..m to the end of words 0..last and zeroes
// the words in front; nothing happens when m is not below last.
void ShiftWordTableUp(unsigned last, unsigned m);
