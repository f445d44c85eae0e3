#pragma once
// The speed-dial and phone-book entry stores: everything outside the engine
// reads and writes the system speed-dial list (entries 000-989) and the
// per-extension phone books (entries 980-999 or 990-999 of positions 101-128)
// through these, as SpeedDialTextRecord. With the duplicate check on, the
// browser edits g_SpeedDialEditCopy through the checked stores, and
// CommitSpeedDialEdits moves data between the copy and the live pool.
//
// SpeedDialTextRecord: 68 bytes; the stores clean its names in place.
//
// OFFSET SIZE DESCRIPTION
//      0   25 dial number: up to 24 characters "0"-"9" "*" "#" "P" "-" "M",
//             NUL-ended; a character outside them ends the number
//     25   21 kana name: up to 20 bytes (half-width characters), NUL-ended
//     46   21 name (kanji name): up to 20 bytes of Shift-JIS, NUL-ended
//     67    1 group: "0"-"7" from the readers ("1" in a refused read); the
//             stores take its low three bits
//
// The checked stores with a target other than 0 take the record as a stored
// entry instead: bytes 0-23 are the packed number and the zero bytes.

#include <cstddef>
#include <cstdint>

#include "engine/speed_dial.h"

struct SpeedDialTextRecord {
  char number[25];  // 0
  char kana[21];    // 25
  char name[21];    // 46
  char group;       // 67
};
static_assert(sizeof(SpeedDialTextRecord) == 68);
static_assert(offsetof(SpeedDialTextRecord, kana) == offsetof(SpeedDialEntry, kana));
static_assert(offsetof(SpeedDialTextRecord, name) == offsetof(SpeedDialEntry, name));
static_assert(offsetof(SpeedDialTextRecord, group) == offsetof(SpeedDialEntry, group));

inline constexpr int kDuplicateListPairs = 50;

// 1: duplicate numbers are refused and the browser edits the edit copy.
extern int g_DuplicateCheck;
// Pair 0 holds the first duplicate pair {lower, higher} met while the count
// was 0: system entry numbers (0-989) or phone-book entry numbers (980-999).
extern int g_DuplicateList[kDuplicateListPairs][2];
// Duplicate pairs met since it was last set to 0.
extern int g_DuplicateCount;
// Extension position (101-128) whose book held the first pair.
extern int g_DuplicatePort;
// 1 once phone-book data was read, opened or posted; never cleared.
extern int g_PhoneBookDataLoaded;
// A copy of g_SystemSpeedDial with its layout.
extern SpeedDialEntry g_SpeedDialEditCopy[kSpeedDialPoolEntries];

// Stores answer 1 when stored, 0 when the current memory size does not hold
// the entry (nothing is changed then).

// System entry n (0-599 at size code 1, 0-989 at size code 2): cleans the
// names, packs the number and re-files the entry in the dial-number index and
// the name-order lists.
int StoreSystemSpeedDial(int n, SpeedDialTextRecord& record);
// Target 0 stores into the edit copy (no indexes are kept there); any other
// target into the live pool, taking the record as a stored entry. Target 0
// (and any but 1) first empties the whole page of 50 when n starts one;
// target 1 empties entry n.
// While g_DuplicateCheck is 1 every other entry with the same number is
// counted; the first pair is noted while the count is 0, and after that a
// live store loses its number.
int StoreSystemSpeedDialChecked(int n, SpeedDialTextRecord& record, int target);
// Phone-book entry k of extension position p (101-128): 980-999 at size code
// 1, 990-999 at size code 2. Phone-book entries have no group and no index.
int StorePortSpeedDial(int position, int k, SpeedDialTextRecord& record);
// As the checked system store, within the one book: target 0 empties the
// whole book when k is its first entry. Counts whatever g_DuplicateCheck says.
int StorePortSpeedDialChecked(int position, int k, SpeedDialTextRecord& record, int target);

// Readers answer 1, or 0 with a blank record (empty number and names, group
// "1") for an entry that the current memory size does not hold. The Edit
// forms read g_SpeedDialEditCopy.
int GetSystemSpeedDial(int n, SpeedDialTextRecord& record);
int GetSystemSpeedDialEdit(int n, SpeedDialTextRecord& record);
int GetPortSpeedDial(int position, int k, SpeedDialTextRecord& record);
int GetPortSpeedDialEdit(int position, int k, SpeedDialTextRecord& record);

// Direction 0: the edit copy takes the live pool. Direction 1: the live pool
// takes the edit copy, then the page is stored again from the copy through
// the checked live stores, highest entry first, which files it in the live
// indexes and removes the numbers of its later duplicates: kind 1 with page
// 1-20 is system page 50(page-1)..50page-1 (page 20: 950-989), any other kind
// with page 1-14 the books of positions 99+2page and 100+2page. Other pages
// store nothing. Every other system entry that the copy changed is filed in
// the live indexes as it is, and the edit copy then takes the live pool, so
// that it holds no number that the re-store removed.
void CommitSpeedDialEdits(int direction, int page, int kind);
