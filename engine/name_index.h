#pragma once
// Order indexes kept beside the data they order: the system speed-dial
// entries in the order of their kana names, and the ports in the order of
// their dial numbers.
//
// Name-order lists. A node is an entry number + 1 (1-1000), 0 is none. Every
// list is circular and doubly linked ({previous, next} 16-bit words per node;
// a node outside the list has both words 0) and runs in collation order from
// its first node: bucket 0 first, then by name.
//   g_NameListLinks       all entries with a kana name
//   g_GroupNameListLinks  the list of the entry's group 1-7 (group 0 has none)
//   g_NameBucketHeads     words 0-18 the first node of each bucket, word 19
//                         the number of nodes
//   g_GroupBucketHeads    row g of the same form for group g (row 0 unused)
//   g_GroupFirstEntries   word 0 the first node of the all-entries list, word
//                         g the first node of group g's list
//
// Port number-order list: g_PortNumberListLinks holds byte pairs {previous,
// next} per port code 1-128 and the first port code (0 = empty) after them;
// circular and doubly linked as above. A port's key is the dial number in
// bytes 0-1 of its g_PortDialNumbers row (four codes, first digit high).

#include <array>
#include <cstdint>

inline constexpr unsigned kNameBuckets = 19;
// Word of a bucket-head row that counts the list's nodes.
inline constexpr unsigned kNameListCount = 19;

// Collation bucket (0-18) of a name's first byte:
//  0 ｱ-ｵ and ｧ-ｫ   1 ｶ row  2 ｻ row  3 ﾀ row and ｯ  4 ﾅ row  5 ﾊ row  6 ﾏ row
//  7 ﾔ row and ｬ-ｮ  8 ﾗ row  9 ﾜ only
// 10-17 letters of either case: A-C, D-F, G-I, J-L, M-O, P-S, T-V, W-Z
// 18 every other byte (digits, signs, ｦ, ｰ, ﾝ, the sound marks, lead bytes)
extern const std::array<std::uint8_t, 256> g_NameBucketTable;
inline std::uint8_t NameBucketOf(std::uint8_t byte) { return g_NameBucketTable[byte]; }

// True when name a sorts strictly before name b (at most n bytes each,
// NUL-ended): by bucket, then letters without case (the upper-case one first
// when they differ only in case), other bytes by value, a shorter name first;
// names equal up to their ends are decided by their raw n-byte fields.
bool CompareNames(const char* a, const char* b, unsigned n);

// Rank of a dial-digit code in a port's number: end 0, "0" 1, "1"-"9" 2-10.
// chosen: the symbol codes 0xB-0xF, which port numbers never hold, rank
// 11-15.
extern const std::uint8_t g_DigitOrderTable[16];
// True when digit string a (codes, ended by 0, at most 4) sorts strictly
// before b; an empty a never does.
bool CompareDigitStrings(const std::uint8_t* a, const std::uint8_t* b);

// Re-files system entry e (0-999) in the all-entries list and in its group's
// list after it was stored: it leaves the lists it is in (also when its group
// changed since it was filed) and joins them again by its kana name and
// group. Names equal to the new one keep their place in front of it.
void UpdateSpeedDialNameIndex(unsigned e);

// Re-files port c (1-128) in the number-order list after its dial number was
// set or cleared; other codes change nothing. A port without a number goes to
// the end.
void UpdatePortNumberOrder(unsigned c);

// Before a number N (d = 1..4 digits as stored codes: first byte digits 1-2,
// second byte digits 3-4, first digit high) is assigned, zeroes every stored
// number that is a prefix of N or has N as a prefix:
//   choice 1 or 3       the 54 feature codes
//   choice 2 or 3       the 104 7xx feature numbers
//   always              the 100 8xx feature numbers (from byte 224)
//   d 3-4, or choice 2-3  the 48 6xx feature numbers (from byte 104), the
//                       port numbers and the group numbers
// A port losing its number also loses the copy in g_PortGroupRows, is flagged
// changed and re-filed in the number order; a group row is flagged changed.
inline constexpr unsigned kRemoveBut7xxNumbers = 1;      // choice 1
inline constexpr unsigned kRemoveButFeatureCodes = 2;    // choice 2
inline constexpr unsigned kRemoveFromAll = 3;            // choice 3
void RemoveNumberReferences(std::uint8_t first, std::uint8_t second, unsigned d,
                            unsigned choice);
